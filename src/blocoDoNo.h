// The block of a word: a node of the tree, its record and the record's text laid out in one block
// of the tree's storage (reservaBlocos).
//
// The node comes first, the record right behind it, then the text as the word key keeps it
// (chavePalavra). The node therefore always holds the record of its own block, and releasing the
// block releases all three. A word of up to 15 letters fits a block of 64 bytes, so a node visit
// of a descent costs one cache line. Every block of a tree is in the reserve of its first block:
// the tree carries its storage with it and nothing outside the tree holds any of it.
#ifndef BLOCODONO_H
#define BLOCODONO_H

#include "arvoreAVL.h"

#include <cstddef>

// Returns the node of a new block whose record holds a copy of palavra, of letras letters, with
// repeticoes 0; the node's verbete is that record, its other fields are left to the caller. The
// block joins the storage of the tree that holds the node vizinho, or, when vizinho is NULL,
// starts the storage of a tree of its own. NULL, with nothing changed, when memory runs out.
NoArvore *novoBloco(const char *palavra, size_t letras, const NoArvore *vizinho);

// Releases the block of no alone (node, record and text); the other blocks of its tree stay.
void liberaBlocoDoNo(NoArvore *no);

// Releases the blocks of the whole tree that holds no, at once, in time proportional to the
// storage taken, not to the nodes.
void liberaBlocosDaArvore(NoArvore *no);

// Nodes of the tree that holds no.
long nosDaArvore(const NoArvore *no);

// The attachment of the tree that holds no: bytes bytes of state of the tree, kept in its storage
// and released with it, or by a removal that gives back the storage it lies in (criaAnexo);
// criaAnexoDaArvore makes it (contents undefined; NULL when memory runs out), anexoDaArvore
// finds it (NULL before it is made, or once a removal has taken it).
void *criaAnexoDaArvore(const NoArvore *no, size_t bytes);
void *anexoDaArvore(const NoArvore *no);

// The record of the node's own block: the same as no->verbete, found without loading it.
inline Verbete *verbeteDoBloco(NoArvore *no)
{
    return reinterpret_cast<Verbete *>(no + 1);
}

// The text of the node's own record, read at its fixed place in the block: the same bytes as
// no->verbete->termo, without the two loads that lead there (they dominate a descent).
inline const char *textoDoBloco(const NoArvore *no)
{
    return reinterpret_cast<const char *>(reinterpret_cast<const Verbete *>(no + 1) + 1);
}

#endif
