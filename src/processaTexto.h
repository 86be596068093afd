// Word scanner: splits a text into lower-case words and hands them, a batch at a time, to a timed
// insertion.
#ifndef PROCESSATEXTO_H
#define PROCESSATEXTO_H

#include "arvoreAVL.h"
#include "lotes.h"
#include "marcaRelogio.h"

// Inserts the batch of *lotes into the tree at *raiz (insereLote) between two marks of the
// stopwatch, which bracket all the tree's work on the batch (the cache's looks, the walk of the
// paths, the descents), adds the interval to the stopwatch and empties the batch; the
// insertions raise *comparacoes. In the build with batching off a batch is one word. Returns false when memory ran
// out at a word of the batch (insereLote): the words before it are in the tree.
bool consome(Lotes *lotes, NoArvore **raiz, Cronometro *cronometro, int *comparacoes);

// Inserts every word of texto (runs of A-Z a-z up to the first zero byte, lower-cased, first
// TAMANHO_MAXIMO_PALAVRA letters kept) into the tree, in order, and returns how many there were.
// The words go in batches of up to PALAVRAS_POR_LOTE, each through consome, so the stopwatch sums
// all the tree's work on the words and none of the scanning. Nothing here ends the process: a NULL
// texto returns TEXTO_AUSENTE and changes nothing; memory that runs out at a new word returns
// PALAVRAS_SEM_MEMORIA at once, the tree valid and holding the words before that one.
constexpr int TEXTO_AUSENTE = -2;
constexpr int PALAVRAS_SEM_MEMORIA = -1;
int processaTexto(const char *texto, NoArvore **raiz, Cronometro *cronometro, int *comparacoes);

#endif
