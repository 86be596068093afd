// Word tree: a height-balanced (AVL) binary search tree of words with their repetition counts.
#ifndef ARVOREAVL_H
#define ARVOREAVL_H

#include "fileira.h"

#include <cstddef>
#include <cstdint>

// The record of one word. As a search or removal key only termo is read.
struct Verbete {
    char *termo;        // the word, zero-terminated
    int64_t repeticoes; // occurrences beyond the first: 64 bits, as the index's total
};

// Balance states: which subtree of a node is one level taller.
enum { PENDE_ESQ = 0, PENDE_DIR = 1, EQUILIBRADO = 2 };

// One node of the tree. Words in esq sort before the node's word, words in dir after it
// (byte-wise, as strcmp orders them).
struct NoArvore {
    Verbete *verbete;
    NoArvore *esq;
    NoArvore *dir;
    int equilibrio; // PENDE_ESQ, PENDE_DIR or EQUILIBRADO
};

// Most nodes on the path (caminho) that an insertion passes on its way down to the empty slot of
// a new word: a word that would sit deeper is refused as memory that has run out. An AVL tree of
// height 64 holds more than 10^13 nodes, far beyond any memory at 64 bytes a node; no path from
// the root holds more than NOS_MAXIMOS_NO_CAMINHO + 1 nodes, the new word's included.
constexpr int NOS_MAXIMOS_NO_CAMINHO = 64;

// Returns a new EQUILIBRADO leaf whose record holds a copy of palavra, of letras letters, with
// repeticoes 0, for the tree that holds the node membro (the leaf's parent, say), or, when membro
// is NULL, as the first node of a tree of its own. The leaf's storage is its tree's (blocoDoNo.h):
// removal releases it alone, desalocaAVL with the rest. NULL, with nothing changed, when memory
// runs out.
NoArvore *criaNo(const char *palavra, size_t letras, const NoArvore *membro);

// Makes *raiz the empty tree.
void criaArvoreAVL(NoArvore **raiz);

// Releases the whole tree under raiz, its root (every node, record and text), at once, in time
// proportional to the storage taken, not to the nodes (blocoDoNo.h).
void desalocaAVL(NoArvore *raiz);

// Returns the tree's record whose termo equals chave->termo, or NULL. Changes nothing.
Verbete *buscaAVL(NoArvore *no, const Verbete *chave);

// Single rotations: return the new top of the subtree; balance states are left untouched.
NoArvore *rotacaoEsquerda(NoArvore *no);
NoArvore *rotacaoDireita(NoArvore *no);

// Adds one occurrence of palavra to the subtree in *raiz, rebalancing on the way up; a word the
// tree's cache of found words holds (achados.h) is counted there, for the same comparisons.
// *mudouAltura: 1 if the subtree grew one level. *comparacoes: raised by 1 for each node where
// the word goes left, by 2 where it goes right or is found. Returns false, with the tree, its
// counts and *comparacoes as they were and *mudouAltura 0, when the word is new and memory has
// run out (no storage for its node, or a path deeper than NOS_MAXIMOS_NO_CAMINHO); else true.
bool insereAVL(NoArvore **raiz, const char *palavra, int *mudouAltura, int *comparacoes);

// Inserts the words of the rows fileiras[0] to fileiras[quantas - 1], of letras[i] letters
// each (0 <= quantas <= LOTE_MAXIMO), into the tree at *raiz, in order, each word's key built
// once: the tree, its counts and the comparisons added to *comparacoes are exactly those of
// insereAVL on each word in turn. Returns false when memory runs out at a new word (as
// insereAVL): the words before it are in the tree, it and those after it are not.
bool insereFileiras(NoArvore **raiz, const char fileiras[][LARGURA_FILEIRA], const int letras[],
                    int quantas, int *comparacoes);

// Rebalance a node that already leaned to the side that has just grown; both set *mudouAltura
// to 0 and return the new top of the subtree.
NoArvore *BalancearEsquerda(NoArvore *no, int *mudouAltura);
NoArvore *BalancearDireita(NoArvore *no, int *mudouAltura);

// Removes chave's word with all its occurrences from the subtree in *raiz, rebalancing on the
// way up. Returns the occurrences removed (repeticoes + 1), or 0 when the word is absent.
// *mudouAltura: 1 if the subtree lost one level.
int64_t removeAVL(NoArvore **raiz, const Verbete *chave, int *mudouAltura);

// Rebalance a node that leaned away from the side that has just shrunk; return the new top.
// *mudouAltura stays 1 when the subtree ends one level shorter, else becomes 0.
NoArvore *BalancearDireita_RM(NoArvore *no, int *mudouAltura);
NoArvore *BalancearEsquerda_RM(NoArvore *no, int *mudouAltura);

#endif
