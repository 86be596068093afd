// The cache of found words: a small table from a word to its node and to the comparisons that a
// descent to it books, so that a word the tree already holds, nearly every word of a real text,
// is counted with one probe instead of a descent, and with the same comparisons.
//
// Why it stays exact: a found word's effect is its count raised by one and its path's cost added;
// both depend only on its node and on the path to it. A node keeps its word for its whole life
// (the block holds both), and a path changes only when a rotation moves the nodes above it: a new
// leaf changes no other node's path, and a rotation changes only the paths of the subtree it
// rotated, whose top and whose path from the root the insertion has in hand. So after every
// rotation the insertion hands that subtree over (achadosAposRotacao), and every entry of its
// nodes takes the cost of its new path, worked out from the tree as it now stands; a subtree too
// tall to walk empties the table instead. A removal, which moves and releases nodes, empties the
// table (achadosAposRemocao), and may even release it with the storage it lies in (a new one is
// then made); a clear releases it with the tree's storage. An entry is only ever
// made from a descent that just found its word.
//
// The table belongs to its tree: it hangs on the tree's storage (blocoDoNo.h) and is found from
// the root, so no state lives outside the tree. Its size is fixed, so is its memory.
//
// Where it does not pay, a text whose words are nearly all new, it stands aside by itself: after
// each window of JANELA_ACHADOS words looked up, if fewer than one in FRACAO_MINIMA was found in
// it, it empties itself and lets PALAVRAS_DE_FOLGA words go by unlooked (their descents and
// rotations cost it nothing), then tries again; each time in a row that it stands aside again,
// it lets twice as many go by, up to FOLGA_MAXIMA, so that a text of new words pays for a
// window now and then only.
#ifndef ACHADOS_H
#define ACHADOS_H

#include "arvoreAVL.h"
#include "chavePalavra.h"

struct Achados;

// Words looked up between two looks at the share found; the share below which it stands aside;
// the words it then lets go by.
constexpr int JANELA_ACHADOS = 8192;
constexpr int FRACAO_MINIMA = 8;
constexpr int PALAVRAS_DE_FOLGA = 8 * JANELA_ACHADOS;
constexpr int FOLGA_MAXIMA = 64 * JANELA_ACHADOS;

// Tallest subtree whose nodes a rotation's update walks (at most 2^ALTURA_PERCORRIDA - 1 of
// them); a rotation of a taller one, rare, empties the table. An emptied table costs a descent
// for every word it held, the most frequent first, so the walk goes as far as a subtree of some
// as many nodes as the table has entries (at 10 levels, the emptying took an eighth to a sixth
// of the insertion's time on texts of 3*10^4 to 10^6 distinct words).
constexpr int ALTURA_PERCORRIDA = 16;

// The cache of the tree whose root is raiz (not NULL), to be used for the insertion of palavras
// words (one, or a batch): made on the tree's first insertion; NULL while it stands aside (the
// words then count towards its return), where the build leaves it out (CONTAVOC_SEM_ACHADOS), or
// when no storage could be had for it (the insertion goes on without it, and the next one tries
// again). Should it stand aside within the batch, it answers no more and learns nothing.
Achados *achadosParaInsercao(NoArvore *raiz, int palavras);

// An entry of the table: a word's node and its cost.
struct Achado;

// Whether the word of chave (fewer than 24 letters; a longer one is never held) is in the table:
// if so, returns its node, sets *custo to the comparisons a descent to it books (node and word's
// own included) and *entrada to its entry. Otherwise NULL. Counts the look-up towards the window.
NoArvore *procuraAchado(Achados *achados, const Chave *chave, int *custo, const Achado **entrada);

// Where entrada, an entry procuraAchado gave of the same table, still holds no: sets *custo to
// its cost as the tree now stands, whatever has rotated since, and returns true. False where the
// entry has since gone to another word (or the table was emptied).
bool custoAinda(const Achado *entrada, const NoArvore *no, int *custo);

// procuraAchado without counting the look-up.
NoArvore *achadoDe(const Achados *achados, const Chave *chave, int *custo);

// Notes that a descent found the word of chave at no, for custo comparisons. A word of 24
// letters or more is not kept, nor any word while the cache stands aside.
void guardaAchado(Achados *achados, const Chave *chave, NoArvore *no, int custo);

// After a rotation whose subtree, of height altura, now has topo at its top, reached from the
// root at custoAcima comparisons: every entry of the subtree's nodes takes its new cost, those of
// the subtree under parado (within it, or NULL), whose paths kept their cost, left as they are;
// or the table is emptied when the subtree is taller than ALTURA_PERCORRIDA.
void achadosAposRotacao(Achados *achados, NoArvore *topo, const NoArvore *parado, int custoAcima,
                        int altura);

// Before a removal changes the tree whose root is raiz (not NULL): empties its table, if any.
void achadosAposRemocao(const NoArvore *raiz);

#endif
