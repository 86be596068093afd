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

// Hands every word of texto (runs of A-Z a-z up to the first zero byte, lower-cased, first 20
// letters kept) to consome, in order, and returns how many it handed over. Into a large tree the
// words go a batch at a time, after the tree has warmed their paths (aqueceCaminhos). A NULL
// texto prints the message and ends the process with status 1.
int processaTexto(const char *texto, NoArvore **raiz, Cronometro *cronometro, int *comparacoes);

#endif
