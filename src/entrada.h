// Standard input of the program's own, read from descriptor 0 in large reads and taken through
// three operations: an entry (the white-space-delimited reply of every prompt: a token of any
// length, leEntrada, or a decimal int, leNumero), the listing's pause (pausa), and at the end the
// give-back of the bytes read and never taken to a seekable input (devolveNaoLidos). Each
// operation takes what a terminal in line mode would have let the program take, so the screen is
// the same whether the input arrives whole, a line at a time or a byte at a time:
//
// - An entry: the white space before it is skipped, the entry taken up to the next white space
//   or the end of input, and that white-space byte is left unread, so whatever follows an entry
//   on its line is what the next prompt reads. White space is isspace's in the POSIX locale.
// - The listing's first pause drops that byte and the rest of its line: through the line feed,
//   reading on if need be, or, at a terminal, through the end of what its last read returned
//   (a terminal is read only when nothing read is left: each read ends a line). Then it waits
//   for one byte, any, and input goes a byte at a time for good: every later pause drops only
//   the white-space byte that ended the reply before it, if it is still there, and takes the
//   next byte, so a letter typed before Enter at one pause lets the next pass on the line feed.
// - At the end, before the first pause the rest of the current line counts as taken, as a
//   terminal's would; after it, the white-space byte that ended the last entry. The bytes after
//   them go back to a seekable input (a file), so whatever reads it next starts there.
//
// The end of input is final: once a read has found it (or failed, which counts as the end), no
// read is made again, and each prompt takes it as the answer that ends its command at once.
// Whatever the program wrote is written out before every read of descriptor 0, which may wait.
//
//   prompt                           at the end of input
//   the menu (Menu)                  option 0: the program leaves
//   the page size (leMaxRows)        0 lines: every pause of the listing passes at once
//   the key (leDado)                 no key: nothing is found or removed
//   the file name (carregaArquivo)   "Nome do arquivo nao informado", status 1
//
// A header alone: the loader, a deliverable object compiled from its own source, takes its copy
// of these operations from here and so needs nothing of the program's other modules.
#ifndef ENTRADA_H
#define ENTRADA_H

#include "saida.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <poll.h>
#include <sys/types.h>
#include <unistd.h>

// Room for the bytes read from descriptor 0 and not taken yet: the most one read asks for.
constexpr size_t TAMANHO_LIDOS = 1 << 16;

// Standard input under way. The room for its bytes is the console's (console.h).
struct Entrada {
    Saida *saida;      // written out before every read of descriptor 0
    char *lidos;       // TAMANHO_LIDOS bytes: those read, from inicio on not taken yet
    size_t inicio;     // the first byte not taken
    size_t fim;        // the end of those read
    bool terminal;     // descriptor 0 is a terminal: each read ends a line
    bool acabou;       // a read found the end of input (or failed): none is made again
    bool porByte;      // a pause has been: input goes a byte at a time
    bool fimDaEntrada; // lidos[inicio] is the white-space byte that ended the last entry
    bool meioDaLinha;  // the last byte taken was no line feed
};

// Outcomes of leEntrada.
enum class ResultadoEntrada {
    LIDA,        // an entry was read
    FIM,         // input ended before any entry
    SEM_MEMORIA, // no storage for the entry
};

// Reads one entry of any length. LIDA: *entrada is new storage holding the entry, owned by the
// caller, zero-terminated; its length goes to *tamanho unless that is NULL (a zero byte inside
// makes it longer than the text). SEM_MEMORIA: nothing is kept and the entry's rest stays unread.
inline ResultadoEntrada leEntrada(Entrada *entrada, char **texto, size_t *tamanho);

// Outcomes of leNumero.
enum class ResultadoNumero {
    LIDO,          // an optional sign and decimal digits, whose value is in *valor
    FORA_DE_FAIXA, // such a number beyond int: *valor is INT_MAX or INT_MIN
    INVALIDO,      // anything else
    FIM,           // input ended before any entry
};

// Reads one entry and consumes it whole, whatever it holds; says what it was.
inline ResultadoNumero leNumero(Entrada *entrada, int *valor);

// The listing's pause: drops what a pause drops (above) and waits for one byte, which it takes,
// or for the end of input.
inline void pausa(Entrada *entrada);

// Gives a seekable input back the bytes read and never taken (above); any other keeps them.
inline void devolveNaoLidos(Entrada *entrada);

/*
 * Definitions. The helpers of the namespace serve them alone and are no part of the offer.
 */
namespace entradaInterna {

// What proximoByte gives when input has ended.
constexpr int ACABOU = -1;

// Reads more of descriptor 0 into lidos, which holds nothing not taken, waiting as long as it
// takes; all output so far is written first. Sets acabou at the end of input, or on an error
// that is taken as its end.
inline void leMais(Entrada *entrada)
{
    entrada->inicio = 0;
    entrada->fim = 0;
    esvaziaSaida(entrada->saida);
    for (;;) {
        ssize_t n = read(STDIN_FILENO, entrada->lidos, TAMANHO_LIDOS);
        if (n > 0) {
            entrada->fim = static_cast<size_t>(n);
            return;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
            saidaInterna::esperaDescritor(STDIN_FILENO, POLLIN))
            continue; // empty for now, not ended
        entrada->acabou = true;
        return;
    }
}

// The next byte not taken, as an unsigned char, read first when none is left; ACABOU when input
// has ended. Takes nothing.
inline int proximoByte(Entrada *entrada)
{
    if (entrada->inicio == entrada->fim) {
        if (entrada->acabou)
            return ACABOU;
        leMais(entrada);
        if (entrada->acabou)
            return ACABOU;
    }
    return static_cast<unsigned char>(entrada->lidos[entrada->inicio]);
}

// Takes the byte c that proximoByte just gave.
inline void tomaByte(Entrada *entrada, int c)
{
    entrada->inicio += 1;
    entrada->meioDaLinha = c != '\n';
    entrada->fimDaEntrada = false;
}

// Drops the rest of the current line, the byte that ended the last entry included, when any of
// it has been looked at: through its line feed, reading on if need be, or, at a terminal,
// through the end of what was read of it (it is read again only when nothing read is left).
inline void descartaLinha(Entrada *entrada)
{
    if (!entrada->fimDaEntrada && !entrada->meioDaLinha)
        return; // the last line taken ended with its line feed
    for (;;) {
        if (entrada->terminal && entrada->inicio == entrada->fim)
            return;
        int c = proximoByte(entrada);
        if (c == ACABOU)
            return;
        tomaByte(entrada, c);
        if (c == '\n')
            return;
    }
}

// The one reading of an entry that both readers share: skips the white space before it, takes
// each of its bytes in turn and hands it to toma (a callable bool toma(int c), c as an unsigned
// char), and leaves the white space that ends it unread. When toma returns false the reading
// stops there, the rest of the entry unread. False, with nothing handed over, when input ends
// before an entry.
template <typename Toma> inline bool percorreEntrada(Entrada *entrada, Toma toma)
{
    int c = proximoByte(entrada);
    for (; c != ACABOU && isspace(c); c = proximoByte(entrada))
        tomaByte(entrada, c);
    if (c == ACABOU)
        return false;
    for (; c != ACABOU && !isspace(c); c = proximoByte(entrada)) {
        tomaByte(entrada, c);
        if (!toma(c))
            return true;
    }
    entrada->fimDaEntrada = c != ACABOU;
    return true;
}

} // namespace entradaInterna

inline ResultadoEntrada leEntrada(Entrada *entrada, char **entradaLida, size_t *tamanhoLido)
{
    char *texto = NULL;    // the entry so far
    size_t capacidade = 0; // bytes at texto: 32, then doubled whenever full, so it is never cut
    size_t tamanho = 0;    // bytes of the entry in texto
    bool lida = entradaInterna::percorreEntrada(entrada, [&](int c) {
        if (tamanho + 1 >= capacidade) { // room for c and the zero byte behind it
            size_t maior = capacidade == 0 ? 32 : 2 * capacidade;
            char *novo =
                static_cast<char *>(capacidade == 0 ? malloc(maior) : realloc(texto, maior));
            if (novo == NULL) {
                free(texto);
                texto = NULL; // no storage: the entry is dropped
                return false;
            }
            texto = novo;
            capacidade = maior;
        }
        texto[tamanho++] = static_cast<char>(c);
        return true;
    });
    if (!lida)
        return ResultadoEntrada::FIM;
    if (texto == NULL) // every entry has a byte, and texto holds it unless storage ran out
        return ResultadoEntrada::SEM_MEMORIA;
    texto[tamanho] = '\0';
    *entradaLida = texto;
    if (tamanhoLido != NULL)
        *tamanhoLido = tamanho;
    return ResultadoEntrada::LIDA;
}

inline ResultadoNumero leNumero(Entrada *entrada, int *valor)
{
    bool primeiro = true;    // the next byte is the entry's first, where a sign may stand
    bool negativo = false;   // the entry began with '-'
    long long magnitude = 0; // stops growing once past any int, so it cannot overflow
    int digitos = 0;
    bool outros = false; // a byte that belongs to no number
    bool lida = entradaInterna::percorreEntrada(entrada, [&](int c) {
        bool sinal = primeiro && (c == '-' || c == '+');
        primeiro = false;
        if (sinal) {
            negativo = c == '-';
        } else if (isdigit(c) == 0) {
            outros = true;
        } else {
            ++digitos;
            if (magnitude <= static_cast<long long>(INT_MAX) + 1)
                magnitude = magnitude * 10 + (c - '0');
        }
        return true; // a number's entry is consumed whole
    });
    if (!lida)
        return ResultadoNumero::FIM;
    if (outros || digitos == 0)
        return ResultadoNumero::INVALIDO;
    long long numero = negativo ? -magnitude : magnitude;
    if (numero > INT_MAX || numero < INT_MIN) {
        *valor = negativo ? INT_MIN : INT_MAX;
        return ResultadoNumero::FORA_DE_FAIXA;
    }
    *valor = static_cast<int>(numero);
    return ResultadoNumero::LIDO;
}

inline void pausa(Entrada *entrada)
{
    if (!entrada->porByte) {
        entradaInterna::descartaLinha(entrada);
        entrada->porByte = true;
    } else if (entrada->fimDaEntrada) {
        entradaInterna::tomaByte(entrada, entrada->lidos[entrada->inicio]);
    }
    int c = entradaInterna::proximoByte(entrada); // the key itself means nothing
    if (c != entradaInterna::ACABOU)
        entradaInterna::tomaByte(entrada, c);
}

inline void devolveNaoLidos(Entrada *entrada)
{
    // Only a seekable input takes bytes back, and reading it on to the line's end never waits.
    if (lseek(STDIN_FILENO, 0, SEEK_CUR) < 0)
        return;
    if (!entrada->porByte)
        entradaInterna::descartaLinha(entrada);
    else if (entrada->fimDaEntrada)
        entradaInterna::tomaByte(entrada, entrada->lidos[entrada->inicio]);
    off_t devolver = static_cast<off_t>(entrada->fim - entrada->inicio);
    if (devolver > 0)
        static_cast<void>(lseek(STDIN_FILENO, -devolver, SEEK_CUR));
}

#endif
