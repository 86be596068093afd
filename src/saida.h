// Standard output of the program's own: bytes gathered in a buffer and written in full to
// descriptor 1, whatever it is, the first failure kept for the end.
//
// A terminal gets its output line by line (the buffer is written as soon as it holds a line feed),
// a file or a pipe in large writes; whoever waits for input writes the buffer first (esvaziaSaida),
// so everything written is visible by then. A descriptor left non-blocking is waited for until it
// takes more, a write interrupted by a signal is made again. A write that fails loses its bytes
// and the later ones are still written: the first failure's errno is kept, for the console to
// report when the process ends (console.h). A reader gone away ends the process at the write by
// SIGPIPE, unless the signal is ignored: then the write fails with EPIPE like any other.
//
// A header alone: the loader, a deliverable object compiled from its own source, takes its copy
// of these operations from here and so needs nothing of the program's other modules.
#ifndef SAIDA_H
#define SAIDA_H

#include <cerrno>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <unistd.h>

// Bytes of standard output gathered before a write to a file or a pipe.
constexpr size_t TAMANHO_BUFFER_SAIDA = 1 << 16;

// Standard output under way. The buffer is the console's (console.h); with none (capacidade 0)
// every operation writes straight through, so that a start without storage can still say so.
struct Saida {
    char *buffer;      // capacidade bytes, the first usados of them not written yet
    size_t capacidade; // bytes at buffer
    size_t usados;     // bytes gathered and not written yet
    bool terminal;     // descriptor 1 is a terminal: written at every line feed
    int erro;          // errno of the first failed write or close; 0: none
};

// Writes whatever is gathered, in full. Nothing is left gathered afterwards, written or lost.
inline void esvaziaSaida(Saida *saida);

// Adds the n bytes at bytes to the output.
inline void escreveBytes(Saida *saida, const char *bytes, size_t n);

// Adds the zero-terminated texto to the output.
inline void escreveTexto(Saida *saida, const char *texto);

// Adds what vsnprintf makes of formato and argumentos to the output, of any length; the compiler
// checks the format of the variadic function that passes on its arguments.
[[gnu::format(printf, 2, 0)]] inline void escreveFormatoLista(Saida *saida, const char *formato,
                                                              va_list argumentos);

// Adds what printf would print of formato and what follows it; the compiler checks each call's
// literal format against its arguments.
// NOLINTNEXTLINE(cert-dcl50-cpp): a parameter pack would pass the format on as no literal
[[gnu::format(printf, 2, 3)]] inline void escreveFormato(Saida *saida, const char *formato, ...);

// Writes whatever is gathered and closes descriptor 1, keeping a failure of either.
inline void fechaSaida(Saida *saida);

/*
 * Definitions. The helpers of the namespace serve them alone and are no part of the offer.
 */
namespace saidaInterna {

// Keeps erro as the reason output was lost, unless an earlier failure already gave one.
inline void guardaErro(Saida *saida, int erro)
{
    if (saida->erro == 0)
        saida->erro = erro;
}

// Waits until descriptor fd, left non-blocking by whoever started the program, is ready for
// evento (or has ended or failed, which the next read or write then tells). False when not even
// that can be waited for.
inline bool esperaDescritor(int fd, short evento)
{
    pollfd descritor = {fd, evento, 0};
    for (;;) {
        if (poll(&descritor, 1, -1) >= 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

// Writes all n bytes at bytes to descriptor 1, waiting whenever it cannot take more yet. On a
// failure the bytes not written yet are lost and its reason is kept.
inline void escreveTudo(Saida *saida, const char *bytes, size_t n)
{
    size_t escritos = 0;
    while (escritos < n) {
        ssize_t r = write(STDOUT_FILENO, bytes + escritos, n - escritos);
        if (r > 0) {
            escritos += static_cast<size_t>(r);
            continue;
        }
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
            esperaDescritor(STDOUT_FILENO, POLLOUT))
            continue; // full for now, not failed
        guardaErro(saida, r < 0 ? errno : EIO);
        return;
    }
}

// What a terminal's output asks once n bytes at bytes were added: written at a line feed.
inline void fimDeLinha(Saida *saida, const char *bytes, size_t n)
{
    if (saida->terminal && memchr(bytes, '\n', n) != NULL)
        esvaziaSaida(saida);
}

} // namespace saidaInterna

inline void esvaziaSaida(Saida *saida)
{
    size_t n = saida->usados;
    saida->usados = 0;
    if (n > 0)
        saidaInterna::escreveTudo(saida, saida->buffer, n);
}

inline void escreveBytes(Saida *saida, const char *bytes, size_t n)
{
    if (n > saida->capacidade - saida->usados)
        esvaziaSaida(saida);
    if (n >= saida->capacidade) { // no gain in a copy: written as it is
        saidaInterna::escreveTudo(saida, bytes, n);
        return;
    }
    memcpy(saida->buffer + saida->usados, bytes, n);
    saida->usados += n;
    saidaInterna::fimDeLinha(saida, bytes, n);
}

inline void escreveTexto(Saida *saida, const char *texto)
{
    escreveBytes(saida, texto, strlen(texto));
}

[[gnu::format(printf, 2, 0)]] inline void escreveFormatoLista(Saida *saida, const char *formato,
                                                              va_list argumentos)
{
    // Formatted straight into the buffer's free room; when it does not fit, once more into the
    // whole buffer, emptied first, or into storage of its own when even that is too small.
    size_t tamanho = 0; // the text's bytes, as the last formatting found
    for (int vez = 0; vez < 2; ++vez) {
        va_list copia;
        va_copy(copia, argumentos);
        size_t livres = saida->capacidade - saida->usados;
        char *destino = livres > 0 ? saida->buffer + saida->usados : NULL;
        int n = vsnprintf(destino, livres, formato, copia);
        va_end(copia);
        if (n < 0) {
            saidaInterna::guardaErro(saida, EOVERFLOW); // a text printf cannot make
            return;
        }
        tamanho = static_cast<size_t>(n);
        if (tamanho < livres) { // it fits with its zero, which is no part of the output
            const char *inicio = saida->buffer + saida->usados;
            saida->usados += tamanho;
            saidaInterna::fimDeLinha(saida, inicio, tamanho);
            return;
        }
        if (tamanho >= saida->capacidade)
            break;
        esvaziaSaida(saida);
    }
    char *texto = static_cast<char *>(malloc(tamanho + 1));
    if (texto == NULL) {
        saidaInterna::guardaErro(saida, ENOMEM); // this much of the output is lost
        return;
    }
    static_cast<void>(vsnprintf(texto, tamanho + 1, formato, argumentos));
    escreveBytes(saida, texto, tamanho);
    free(texto);
}

// NOLINTNEXTLINE(cert-dcl50-cpp): as at its declaration
inline void escreveFormato(Saida *saida, const char *formato, ...)
{
    va_list argumentos;
    va_start(argumentos, formato);
    escreveFormatoLista(saida, formato, argumentos);
    va_end(argumentos);
}

inline void fechaSaida(Saida *saida)
{
    esvaziaSaida(saida);
    if (close(STDOUT_FILENO) != 0)
        saidaInterna::guardaErro(saida, errno);
}

#endif
