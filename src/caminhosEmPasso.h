// The warming walk of a batch insertion: the paths of a batch's words walked down the tree in
// step, one level a round for all of them, so that their waits for memory overlap and the
// descents that follow find their paths in the caches.
#ifndef CAMINHOSEMPASSO_H
#define CAMINHOSEMPASSO_H

#include "arvoreAVL.h"

#include <cstdint>

struct Chave;

// Where the walk pays: in a tree of NOS_DA_ARVORE_AQUECIDA nodes or more (2 MiB of nodes, beyond
// a core's own cache), for a batch of which the cache did not answer FALTAS_AQUECIDAS words or
// more. Measured on the family: a few words' walks in step overlap too little to pay for the
// rounds, and in a smaller tree the paths are in the core's cache.
constexpr long NOS_DA_ARVORE_AQUECIDA = 1L << 15;
constexpr int FALTAS_AQUECIDAS = 8;

// Where the walk of one word ended: at its node, or at the node under which it would hang, with
// the ways taken down to it as a descent keeps them (descida.h): bit k of esquerdas is 1 where the
// word went left k nodes above the last one passed, over passos nodes passed (the word's own node
// not among them). So a word found costs custoDoCaminho(passos, esquerdas) + CUSTO_DO_ACHADO.
// The nodes passed are nos[0] (the top) to nos[passos - 1], where passos <= NOS_MAXIMOS_NO_CAMINHO;
// a longer path, which no insertion takes, keeps its first nodes only.
struct FimDoCaminho {
    NoArvore *no;
    uint64_t esquerdas;
    int passos;
    bool achada;                               // no holds the word
    NoArvore *nos[NOS_MAXIMOS_NO_CAMINHO + 1]; // the path; the last place takes what is past it
};

// Walks the paths of the quantas words whose keys are chaves (1 <= quantas <= LOTE_MAXIMO) from
// raiz, a tree that is not empty, all in step, each asking the memory for the next node of its
// path as soon as it knows it; fins[i] takes where the walk of word i ended: the search of
// insereAVL. Changes nothing, counts nothing.
void aqueceCaminhos(NoArvore *raiz, const Chave chaves[], int quantas, FimDoCaminho fins[]);

#endif
