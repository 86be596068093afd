// Text loader: asks for a file name and reads the whole file into one zero-terminated text.
#ifndef CARREGAARQUIVO_H
#define CARREGAARQUIVO_H

#include <cstddef>

// Largest file that is loaded, in bytes.
constexpr long TAMANHO_MAXIMO_ARQUIVO = 8388608;

// Outcomes of leEntrada.
enum { ENTRADA_LIDA = 1, ENTRADA_FIM = 0, ENTRADA_SEM_MEMORIA = -1 };

// Reads one white-space-delimited entry of any length from standard input, skipping the white
// space before it and leaving the one after it unread. ENTRADA_LIDA: *entrada is new storage
// holding the entry, owned by the caller, zero-terminated; its length goes to *tamanho unless
// that is NULL (a zero byte inside makes it longer than the text). ENTRADA_FIM: input ended
// before any entry. ENTRADA_SEM_MEMORIA: no storage for it (nothing is kept, the entry's rest
// stays unread).
int leEntrada(char **entrada, size_t *tamanho);

// Prompts for a file name and returns the file's bytes followed by a zero byte; the caller owns
// the text. Never returns on failure: a name that cannot be opened as a regular file (one with
// a zero byte inside names none) or whose reading fails, a file over TAMANHO_MAXIMO_ARQUIVO,
// missing storage or ended input print a message and end the process with status 1.
char *carregaArquivo(void);

#endif
