// The devices of an insertion's descent, the tree's hot loop: the choice of a child from the
// first eight bytes without a branch, the ways taken kept as the bits of one word, and what the
// tree reads back from those bits (the path's cost, the slot of each node passed).
//
// Each fast path sits beside its portable twin, and one place chooses between them: the x86-64
// inline assembly where the machine has it, the C otherwise, and the C everywhere where the build
// defines CONTAVOC_PORTATIL (the twin is then built and tested on every machine).
#ifndef DESCIDA_H
#define DESCIDA_H

#include "arvoreAVL.h"
#include "regraDoCusto.h"

#include <cstdint>

#if defined(__x86_64__) && !defined(CONTAVOC_PORTATIL)
#define CONTAVOC_DESCIDA_X86_64 1
#else
#define CONTAVOC_DESCIDA_X86_64 0
#endif

namespace descida {

// a where escolheA, else b, chosen by a mask rather than by a branch that the compiler could
// bring back for a ternary.
template <typename T> inline T *escolhe(bool escolheA, T *a, T *b)
{
    uintptr_t mascara = -static_cast<uintptr_t>(escolheA);
    uintptr_t x = reinterpret_cast<uintptr_t>(a);
    uintptr_t y = reinterpret_cast<uintptr_t>(b);
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the point is a choice the compiler keeps
    return reinterpret_cast<T *>(y ^ ((x ^ y) & mascara));
}

/*
 * The ways of a descent, one bit per node passed, in one word: bit k is 1 where the word went
 * left at the node k levels above the last one, 0 where it went right. A level shifts its way
 * into the low bit.
 *
 * desce(inicio, outro, esq, dir, &esquerdas): one level of a descent by the first eight bytes,
 * for a word whose first eight bytes are inicio at a node whose text begins with outro (both of
 * one order, chavePalavra.h). Returns dir where inicio > outro, else esq; shifts into *esquerdas
 * 1 where inicio < outro, else 0. So at a tie (inicio == outro), where neither way is known yet,
 * it returns esq and shifts in 0: the caller, which decides there by the full comparison, only
 * sets the low bit for a left turn, and a word found there has passed a 0 that counts nothing.
 */

// The portable twin: a shift and a mask.
inline NoArvore *descePortatil(uint64_t inicio, uint64_t outro, NoArvore *esq, NoArvore *dir,
                               uint64_t *esquerdas)
{
    *esquerdas = *esquerdas << 1 | static_cast<uint64_t>(inicio < outro);
    return escolhe(inicio > outro, dir, esq);
}

#if CONTAVOC_DESCIDA_X86_64
// On x86-64 a conditional move and an add with carry on the comparison's own flags: from the
// node's bytes to the next node's address, the wait that each level adds to the path, it is the
// shortest, and no branch waits on a way that a text's words make a coin toss.
inline NoArvore *desceX86_64(uint64_t inicio, uint64_t outro, NoArvore *esq, NoArvore *dir,
                             uint64_t *esquerdas)
{
    __asm__("cmp %[outro], %[inicio]\n\t"
            "cmova %[dir], %[esq]\n\t"
            "adc %[vias], %[vias]"
            : [esq] "+r"(esq), [vias] "+r"(*esquerdas)
            : [outro] "r"(outro), [inicio] "r"(inicio), [dir] "r"(dir)
            : "cc");
    return esq;
}
#endif

// The one place that chooses.
inline NoArvore *desce(uint64_t inicio, uint64_t outro, NoArvore *esq, NoArvore *dir,
                       uint64_t *esquerdas)
{
#if CONTAVOC_DESCIDA_X86_64
    return desceX86_64(inicio, outro, esq, dir, esquerdas);
#else
    return descePortatil(inicio, outro, esq, dir, esquerdas);
#endif
}

// Comparisons of a descent that passed passos nodes and went left at as many of them as esquerdas
// has bits set (custoDosPassos).
inline int custoDoCaminho(int passos, uint64_t esquerdas)
{
    // The set bits counted in place, as the base x86-64 has no instruction for it.
    esquerdas -= (esquerdas >> 1) & 0x5555555555555555ULL;
    esquerdas = (esquerdas & 0x3333333333333333ULL) + ((esquerdas >> 2) & 0x3333333333333333ULL);
    esquerdas = (esquerdas + (esquerdas >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    int aEsquerda = static_cast<int>((esquerdas * 0x0101010101010101ULL) >> 56);
    return custoDosPassos(passos, aEsquerda);
}

// Comparisons of the first i nodes of a descent of passos nodes whose ways are the bits of
// esquerdas (0 <= i <= passos): the cost of the path down to the i-th node.
inline int custoDoInicio(int passos, uint64_t esquerdas, int i)
{
    return i == 0 ? 0 : custoDoCaminho(i, esquerdas >> (passos - i));
}

// Whether a descent whose ways are the bits of esquerdas, over passos nodes, went left at the
// i-th node from the top (0 <= i < passos).
inline bool foiAEsquerda(uint64_t esquerdas, int passos, int i)
{
    return (esquerdas >> (passos - 1 - i) & 1) != 0;
}

// The slot that holds the node nos[i] of a descent from raiz, whose ways are the bits of
// esquerdas (the last node's the lowest) over passos nodes: the child field of the node above it
// on the side it went, or raiz for the top (i == 0). 0 <= i <= passos.
inline NoArvore **vagaNoCaminho(NoArvore **raiz, NoArvore *const nos[], uint64_t esquerdas,
                                int passos, int i)
{
    if (i == 0)
        return raiz;
    return foiAEsquerda(esquerdas, passos, i - 1) ? &nos[i - 1]->esq : &nos[i - 1]->dir;
}

} // namespace descida

#endif
