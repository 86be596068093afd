// Batches of words for the tree: the rows where the scanner gathers words until the tree takes
// them together.
//
// Every word goes to the tree in a batch of up to PALAVRAS_POR_LOTE words, and the stopwatch's
// two marks bracket a whole batch (consome, processaTexto.h): the clock is read twice a batch,
// not twice a word, and what it sums is still the time of all the tree's work on the words. The
// tree takes a batch's words together (insereFileiras, arvoreAVL.h), so that their looks into the
// cache of found words, and the walks of the paths it does not answer, overlap their waits for
// memory; the tree, the counts and the comparisons are those of inserting the words one by one.
#ifndef LOTES_H
#define LOTES_H

#include "arvoreAVL.h"
#include "fileira.h"
#include "palavra.h"

// The benchmarks' build with batching off (CONTAVOC_SEM_LOTES) hands every word to the tree on
// its own, between marks of its own.
#ifdef CONTAVOC_SEM_LOTES
constexpr bool LOTES_LIGADOS = false;
#else
constexpr bool LOTES_LIGADOS = true;
#endif

// Most words of a batch, and the words of a full one: as many as the tree takes at once, or one
// where batching is off.
constexpr int PALAVRAS_POR_LOTE = LOTES_LIGADOS ? LOTE_MAXIMO : 1;
static_assert(PALAVRAS_POR_LOTE <= LOTE_MAXIMO, "the tree takes a whole batch at once");

// A row holds a word of TAMANHO_MAXIMO_PALAVRA letters and zero bytes behind it, with room for
// the scanner to write whole 16-byte vectors.
static_assert(LARGURA_FILEIRA > TAMANHO_MAXIMO_PALAVRA, "a row holds a word and its zero byte");

// The batch of one text.
struct Lotes {
    char fileiras[PALAVRAS_POR_LOTE][LARGURA_FILEIRA]; // the batch's words, a row each
    int letras[PALAVRAS_POR_LOTE];                     // the letters of each row's word
    int guardadas;                                     // words of the batch gathered so far
};

// Starts *lotes for a new text: an empty batch.
void iniciaLotes(Lotes *lotes);

// The row where the scanner writes the next word: up to TAMANHO_MAXIMO_PALAVRA letters and zero
// bytes behind them up to the row's end, LARGURA_FILEIRA bytes.
inline char *fileiraLivre(Lotes *lotes)
{
    return lotes->fileiras[lotes->guardadas];
}

// Takes the word of letras letters just written in fileiraLivre's row into the batch; returns
// whether the batch is now full, and must go to the tree (consome) before the scanner writes the
// next word.
inline bool guardaPalavra(Lotes *lotes, int letras)
{
    lotes->letras[lotes->guardadas] = letras;
    return ++lotes->guardadas == PALAVRAS_POR_LOTE;
}

// Inserts the batch's words into the tree at *raiz, in order (insereFileiras), and empties the
// batch: the tree, its counts and the comparisons added to *comparacoes are exactly those of
// insereAVL on each word in turn. Returns false when memory runs out at a new word: the words
// before it are in the tree, it and those after it are not.
bool insereLote(Lotes *lotes, NoArvore **raiz, int *comparacoes);

#endif
