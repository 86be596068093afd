// The word as the scanner makes it and the batches hold it.
#ifndef PALAVRA_H
#define PALAVRA_H

// Longest word kept: letters of a run beyond this many are dropped.
constexpr int TAMANHO_MAXIMO_PALAVRA = 20;

#endif
