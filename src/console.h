// The console: standard input (entrada.h) and output (saida.h) of the program's own, and the one
// way the process ends (encerraConsole), which leaves both as the next program expects them.
//
// A header alone: the loader, a deliverable object compiled from its own source, ends the process
// on its failures through the copy of encerraConsole it takes from here.
#ifndef CONSOLE_H
#define CONSOLE_H

#include "entrada.h"
#include "saida.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

// The console's state: one record in main's frame for the life of the process, passed by address
// to whatever prints or reads. Its two buffers are too large for a small stack: they take one
// allocation, released when the process ends.
struct Console {
    Saida saida;
    Entrada entrada;
};

// Makes the console of descriptors 0 and 1 in *console. False when there is no storage for its
// buffers: output then goes straight to descriptor 1, enough to say so and end (encerraConsole);
// nothing is read.
inline bool preparaConsole(Console *console);

// Ends the process with status, through the console: gives a seekable input back the bytes read
// and never taken (devolveNaoLidos), so whatever reads it next starts where the program stopped;
// writes out and closes standard output, and releases the buffers. When anything written to
// standard output was lost, the first failure's reason goes to standard error (the only channel
// left) and the status is 1 whatever it was.
[[noreturn]] inline void encerraConsole(Console *console, int status);

/*
 * Definitions. The helpers of the namespace serve them alone and are no part of the offer.
 */
namespace consoleInterno {

// The reason a write or close of standard output failed, for the failure line: the failures
// that output meets (a full or a failing device, a reader gone with SIGPIPE ignored, a closed
// descriptor) in the program's own words, ASCII as the dialogue is; the system's text for the
// rest.
inline const char *motivoDaFalha(int erro)
{
    switch (erro) {
    case ENOSPC:
        return "sem espaco no dispositivo";
    case EDQUOT:
        return "cota de disco esgotada";
    case EFBIG:
        return "arquivo maior que o permitido";
    case EIO:
        return "erro de entrada e saida no dispositivo";
    case EPIPE:
        return "pipe fechado pelo leitor";
    case ECONNRESET:
        return "conexao encerrada pelo outro lado";
    case EBADF:
        return "descritor fechado ou so de leitura";
    case EINVAL:
        return "destino que nao aceita escrita";
    default:
        return strerror(erro);
    }
}

// Writes the line that says why standard output lost bytes to descriptor 2, as one write.
inline void relataFalha(int erro)
{
    char linha[512];
    int n =
        snprintf(linha, sizeof linha, "contavoc: nao foi possivel escrever a saida padrao: %s\n",
                 motivoDaFalha(erro));
    if (n <= 0)
        return;
    size_t tamanho =
        static_cast<size_t>(n) < sizeof linha ? static_cast<size_t>(n) : sizeof linha - 1;
    size_t escritos = 0;
    while (escritos < tamanho) {
        ssize_t r = write(STDERR_FILENO, linha + escritos, tamanho - escritos);
        if (r > 0)
            escritos += static_cast<size_t>(r);
        else if (r == 0 || errno != EINTR)
            return; // no channel is left to say even that
    }
}

} // namespace consoleInterno

inline bool preparaConsole(Console *console)
{
    char *buffers = static_cast<char *>(malloc(TAMANHO_LIDOS + TAMANHO_BUFFER_SAIDA));
    // Touched whole now: the pages, filled further and further by later reads and writes, would
    // otherwise join the process one at a time, as if it grew.
    if (buffers != NULL)
        memset(buffers, 0, TAMANHO_LIDOS + TAMANHO_BUFFER_SAIDA);
    console->saida.buffer = buffers == NULL ? NULL : buffers + TAMANHO_LIDOS;
    console->saida.capacidade = buffers == NULL ? 0 : TAMANHO_BUFFER_SAIDA;
    console->saida.usados = 0;
    console->saida.terminal = isatty(STDOUT_FILENO) != 0;
    console->saida.erro = 0;
    console->entrada.saida = &console->saida;
    console->entrada.lidos = buffers;
    console->entrada.inicio = 0;
    console->entrada.fim = 0;
    console->entrada.terminal = isatty(STDIN_FILENO) != 0;
    console->entrada.acabou = buffers == NULL; // with no room, nothing is ever read
    console->entrada.porByte = false;
    console->entrada.fimDaEntrada = false;
    console->entrada.meioDaLinha = false;
    return buffers != NULL;
}

inline void encerraConsole(Console *console, int status)
{
    devolveNaoLidos(&console->entrada);
    fechaSaida(&console->saida);
    free(console->entrada.lidos); // the start of the one block of both buffers
    if (console->saida.erro != 0) {
        consoleInterno::relataFalha(console->saida.erro);
        status = 1;
    }
    exit(status);
}

#endif
