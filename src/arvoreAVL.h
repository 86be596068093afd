// Word tree: a height-balanced (AVL) binary search tree of words with their repetition counts.
#ifndef ARVOREAVL_H
#define ARVOREAVL_H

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

// Most nodes an insertion passes on its way down: a word that would sit deeper is refused as
// memory that has run out. An AVL tree of height 64 holds more than 10^13 nodes, far beyond any
// memory at 64 bytes a node; no path from the root holds more than ALTURA_MAXIMA + 1 nodes.
constexpr int ALTURA_MAXIMA = 64;

// The text of the node's own record, at its fixed place in the node's block, right behind the
// node and the record, as the word key stores it (guardaTexto, chavePalavra.h): the same bytes as
// no->verbete->termo, without the two loads that lead there (they dominate a descent).
inline const char *textoDoBloco(const NoArvore *no)
{
    return reinterpret_cast<const char *>(reinterpret_cast<const Verbete *>(no + 1) + 1);
}

// Prints the tree's message for exhausted storage and ends the process with status 1.
[[noreturn]] void semMemoria(void);

// Returns a new EQUILIBRADO leaf whose record holds a copy of palavra, of letras letters, with
// repeticoes 0. Node, record and text are one block: in the storage reserve of vizinho (a node of
// the tree the leaf joins), or, when vizinho is NULL, the first of a reserve of its own that the
// nodes inserted under it share. Out of memory: semMemoria.
NoArvore *criaNo(const char *palavra, size_t letras, const NoArvore *vizinho);

// Makes *raiz the empty tree.
void criaArvoreAVL(NoArvore **raiz);

// Releases the whole tree under raiz, its root (every node, record and text), at once: its
// reserve goes, in time proportional to the storage taken, not to the nodes.
void desalocaAVL(NoArvore *raiz);

// Returns the tree's record whose termo equals chave->termo, or NULL. Changes nothing.
Verbete *buscaAVL(NoArvore *no, const Verbete *chave);

// Number of nodes on the longest path down from no (0 for an empty tree).
int alturaAVL(const NoArvore *no);

// Single rotations: return the new top of the subtree; balance states are left untouched.
NoArvore *rotacaoEsquerda(NoArvore *no);
NoArvore *rotacaoDireita(NoArvore *no);

// Adds one occurrence of palavra to the subtree in *raiz, rebalancing on the way up.
// *mudouAltura: 1 if the subtree grew one level. *comparacoes: raised by 1 for each node where
// the word goes left, by 2 where it goes right or is found. Out of memory: semMemoria.
void insereAVL(NoArvore **raiz, const char *palavra, int *mudouAltura, int *comparacoes);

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
