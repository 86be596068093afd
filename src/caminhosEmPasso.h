// The warming walk of a batch insertion: the paths of a batch's words walked down the tree in
// step, one level a round for all of them, so that their waits for memory overlap and the
// insertions that follow find their paths in the caches.
#ifndef CAMINHOSEMPASSO_H
#define CAMINHOSEMPASSO_H

#include "arvoreAVL.h"

#include <cstdint>

struct Chave;

// Walks the paths of the quantas words whose keys are chaves (1 <= quantas <= LOTE_MAXIMO) from
// raiz, a tree that is not empty, all in step. A walk ends at the node that holds its word or at
// the node under which its word would hang: it is the search of insereAVL, and for each word
// nos[i] takes that node and custos[i] the comparisons the search counts (1 for a node passed on
// the left, 2 on the right, 2 at the node that holds the word). Returns the words found, word i
// as bit i. Changes nothing, counts nothing.
uint64_t aqueceCaminhos(NoArvore *raiz, const Chave chaves[], int quantas, NoArvore *nos[],
                        int custos[]);

#endif
