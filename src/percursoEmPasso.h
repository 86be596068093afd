// The in-order walk of a large tree in step: the listing's walk where the tree is beyond the
// processor's caches. An in-order walk waits on the memory for each node in turn, since only a
// node tells where the next one is; but the subtrees below some depth are walks of their own, so
// several of them are walked side by side, one step each a round, and their waits overlap.
//
// The tree is cut at the depth below which no subtree is taller than ALTURA_DO_PEDACO: the
// subtrees there are its pieces. The nodes above the cut are walked in order as usual; on the
// way, each piece's top is noted, and every PEDACOS_EM_PASSO pieces the pieces are walked in step,
// each into a list of its nodes in order with their depths. Then the nodes above the cut and the
// pieces' lists are handed over in order, from the caches, where the walk has just brought them.
#ifndef PERCURSOEMPASSO_H
#define PERCURSOEMPASSO_H

#include "arvoreAVL.h"

// Tallest piece: a piece's list holds at most 2^ALTURA_DO_PEDACO - 1 nodes.
constexpr int ALTURA_DO_PEDACO = 8;

// Pieces walked side by side: as many waits for the memory overlap.
constexpr int PEDACOS_EM_PASSO = 32;

// Height from which a tree is listed in step: that of a tree of some 2^17 nodes, 8 MiB and more,
// beyond what the processor's caches hold (a smaller tree's walk finds its nodes there). The
// height, not the nodes, so that any tree can be walked, its nodes stored anywhere.
constexpr int ALTURA_DO_PERCURSO_EM_PASSO = 19;

// What the walk hands over: a node of the tree and its depth (0 at the top), in order.
using EntregaDoPercurso = void (*)(void *contexto, const NoArvore *no, int nivel);

// Whether the tree whose root is raiz (not NULL) is tall enough to be walked in step.
bool valePercorrerEmPasso(const NoArvore *raiz);

// Calls entrega(contexto, no, nivel) for every node of the tree under raiz (not NULL), in order,
// nivel being the node's depth below raiz: what an in-order recursion visits, in its order, for
// a tree of any height and shape whose balance states tell its taller side. Where the walk's
// storage (some 77 KiB) cannot be had, returns false having called it for none.
bool percorreEmPasso(const NoArvore *raiz, EntregaDoPercurso entrega, void *contexto);

#endif
