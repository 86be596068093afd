// Console screen: the menu, the banners and the paged in-order listing.
#ifndef GRAFICO_H
#define GRAFICO_H

#include "arvoreAVL.h"
#include "console.h"

#include <cstddef>
#include <cstdint>

// Escape character, the argument of every control sequence's format.
constexpr int ESC = 27;

// Level marker of the listing: the single raw byte 0xBB.
constexpr char MARCA_NIVEL = static_cast<char>(0xBB);

// What Menu returns for an entry that is no option number (any value outside 0 to 5 is one).
constexpr int OPCAO_INVALIDA = -1;

// Draws the menu with the two counters and reads the reply. Returns the option as typed,
// OPCAO_INVALIDA for an entry that is no int, and 0 (leave) when input has ended (entrada.h).
int Menu(Console *console, int64_t totalElementos, int64_t arquivosInseridos);

// Turns the display's attributes (highlight, colour) off.
void atributosNormais(Console *console);

// Erases the display.
void apagaTela(Console *console);

// Information banner: texto highlighted on a line of its own.
void Msg(Console *console, const char *texto);

// Error banner: texto on red after the bell.
void Erro(Console *console, const char *texto);

// Screen lines of one listed entry: an empty line, the word's and the count's.
constexpr int LINHAS_POR_VERBETE = 3;

// Counts the LINHAS_POR_VERBETE lines of the entry about to be listed in *linhasUsadas; when the
// page of linhasPorVez lines is full, shows the pause banner and waits for one key (or the end of
// input) through the console's pause, which drops what a terminal's switch to unbuffered input
// would (entrada.h), then starts a new page with that entry.
void trataImpressao(Console *console, int *linhasUsadas, int linhasPorVez);

// Bytes of a listing prefix that serves any tree: one marker for each node on the longest path
// there can be, and the zero.
constexpr size_t TAMANHO_PREFIXO = static_cast<size_t>(NOS_MAXIMOS_NO_CAMINHO) + 2;

// Lists the subtree under no in order, each entry behind one MARCA_NIVEL per level above it.
// prefixo must hold the tree's height plus one bytes (TAMANHO_PREFIXO bytes serve any tree);
// *nivel is its current length (0 at the root) and is left one lower than found. Pages through
// trataImpressao.
void imprimeAVL(Console *console, const NoArvore *no, char *prefixo, int *nivel, int *linhasUsadas,
                int linhasPorVez);

#endif
