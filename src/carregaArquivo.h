// Text loader: asks for a file name and reads the whole file into one zero-terminated text.
#ifndef CARREGAARQUIVO_H
#define CARREGAARQUIVO_H

#include "console.h"

// Largest file that is loaded, in bytes.
constexpr long TAMANHO_MAXIMO_ARQUIVO = 8388608;

// Prompts for a file name and returns the file's bytes followed by a zero byte; the caller owns
// the text. Never returns on failure: a name that cannot be opened as a regular file (one with
// a zero byte inside names none) or whose reading fails, a file over TAMANHO_MAXIMO_ARQUIVO,
// missing storage or ended input print a message and end the process with status 1 through the
// console (encerraConsole).
char *carregaArquivo(Console *console);

#endif
