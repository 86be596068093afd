// The rows of a batch of words: where the scanner writes each word for the tree to read, in the
// form the tree's keys are read from with no length counted (chaveDaFileira, chavePalavra.h).
#ifndef FILEIRA_H
#define FILEIRA_H

// Most words of one batch (insereFileiras, arvoreAVL.h).
constexpr int LOTE_MAXIMO = 64;

// Bytes of a row: a word of fewer than LARGURA_FILEIRA letters, then zero bytes up to the row's
// end, at least one of them.
constexpr int LARGURA_FILEIRA = 32;

#endif
