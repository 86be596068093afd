// Word scanner: splits a text into lower-case words and hands each to a timed insertion.
#ifndef PROCESSATEXTO_H
#define PROCESSATEXTO_H

#include "arvoreAVL.h"
#include "marcaRelogio.h"

// Longest word kept: letters of a run beyond this many are dropped.
constexpr int TAMANHO_MAXIMO_PALAVRA = 20;

// Inserts palavra into the tree at *raiz between two marks of the stopwatch and adds the
// interval to it; the insertion raises *comparacoes.
void consome(const char *palavra, NoArvore **raiz, Cronometro *cronometro, int *comparacoes);

// Inserts every word of texto (runs of A-Z a-z up to the first zero byte, lower-cased, first 20
// letters kept) into the tree, in order, and returns how many there were. A word goes either on
// its own through consome or in a batch of words (see lotes.h) that is inserted, after a walk
// warming its paths where that pays, between one pair of marks of the stopwatch; either way the
// stopwatch sums all the tree's work on the words. A NULL texto prints the message and ends the
// process with status 1.
int processaTexto(const char *texto, NoArvore **raiz, Cronometro *cronometro, int *comparacoes);

#endif
