#include "console.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <unistd.h>

// Keeps erro as the reason output was lost, unless an earlier failure already gave one.
static void guardaErro(Console *console, int erro)
{
    if (console->erroSaida == 0)
        console->erroSaida = erro;
}

// Waits until descriptor fd, left non-blocking by whoever started the program, is ready for
// evento (or has ended or failed, which the next read or write then tells). False when not even
// that can be waited for.
static bool esperaDescritor(int fd, short evento)
{
    pollfd descritor = {fd, evento, 0};
    for (;;) {
        if (poll(&descritor, 1, -1) >= 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

// Write function of the output stream: writes all n bytes to descriptor 1, waiting whenever it
// cannot take more yet. Returns n, or 0 when a write fails, whose reason it keeps.
static ssize_t escreveSaida(void *cookie, const char *bytes, size_t n)
{
    Console *console = static_cast<Console *>(cookie);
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
        guardaErro(console, r < 0 ? errno : EIO);
        return 0;
    }
    return static_cast<ssize_t>(n);
}

// Close function of the output stream: closes descriptor 1, keeping the reason of a failure.
static int fechaSaida(void *cookie)
{
    if (close(STDOUT_FILENO) == 0)
        return 0;
    guardaErro(static_cast<Console *>(cookie), errno);
    return -1;
}

// Reads more of descriptor 0 after the bytes waiting in lidos, which are moved to its start first,
// waiting as long as it takes; all output so far is flushed before. False at the end of input,
// on an error that is taken as its end, or when lidos is full.
static bool leMais(Console *console)
{
    size_t guardados = console->fim - console->inicio;
    memmove(console->lidos, console->lidos + console->inicio, guardados);
    console->inicio = 0;
    console->fim = guardados;
    if (guardados == sizeof console->lidos)
        return false;
    static_cast<void>(fflush(stdout)); // a failure's reason is kept by the write function
    for (;;) {
        ssize_t n =
            read(STDIN_FILENO, console->lidos + guardados, sizeof console->lidos - guardados);
        if (n > 0) {
            console->fim += static_cast<size_t>(n);
            return true;
        }
        if (n == 0)
            return false;
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && esperaDescritor(STDIN_FILENO, POLLIN))
            continue; // empty for now, not ended
        if (errno != EINTR)
            return false;
    }
}

// Bytes of the n at bytes up to and including the first line feed; 0 when there is none.
static size_t fimDaLinha(const char *bytes, size_t n)
{
    const void *quebra = memchr(bytes, '\n', n);
    return quebra == NULL ? 0 : static_cast<size_t>(static_cast<const char *>(quebra) - bytes) + 1;
}

// Bytes of the n at bytes that go on with an entry (white space, the entry, one byte of white
// space after it: the prompts' own test of white space) up to its end, or all n when it does not
// end within them. *dentro tells whether the entry has begun, before and after the walk.
static size_t avancaEntrada(const char *bytes, size_t n, bool *dentro)
{
    for (size_t i = 0; i < n; ++i) {
        bool branco = isspace(static_cast<unsigned char>(bytes[i])) != 0;
        if (branco && *dentro) {
            *dentro = false;
            return i + 1;
        }
        if (!branco)
            *dentro = true;
    }
    return n;
}

// Drops the rest of a line handed over only in part: through its line feed, through what the
// same read of a terminal returned, or to the end of input.
static void descartaRestoDaLinha(Console *console)
{
    for (;;) {
        size_t n = console->fim - console->inicio;
        size_t linha = fimDaLinha(console->lidos + console->inicio, n);
        if (linha > 0 || (console->terminal && n > 0)) {
            console->inicio += linha > 0 ? linha : n;
            return;
        }
        console->inicio = console->fim;
        if (!leMais(console))
            return;
    }
}

// Of the n bytes waiting in lidos (n > 0), those that may go to stdio now when it asks for at
// most limite: a whole line, or the first limite bytes of a longer one; once stdio has read
// unbuffered, the rest of the current entry, as much of it as there is. 0 when a line has not
// ended yet and more input could end it; with acabou no more input comes, and the line's
// beginning goes as it is. Updates what the console knows of the pieces handed over.
static size_t pecaPronta(Console *console, size_t n, size_t limite, bool acabou)
{
    const char *bytes = console->lidos + console->inicio;
    size_t vistos = n < limite ? n : limite;
    if (console->porEntrada)
        return avancaEntrada(bytes, vistos, &console->dentroDaEntrada);
    size_t entrega = fimDaLinha(bytes, vistos);
    bool completa = entrega > 0 || (console->terminal && vistos == n);
    if (!completa && vistos < limite && !acabou)
        return 0;
    if (entrega == 0)
        entrega = vistos;
    console->meioDaLinha = !completa;
    return entrega;
}

// Read function of the input stream: hands over at most tamanho bytes, a piece as pecaPronta
// tells, waiting for more input until there is one. Its first call for one byte is the
// pause's switch to unbuffered: a line handed over only in part is dropped whole, as stdio drops
// the part it holds, and entries go one at a time from then on.
static ssize_t leConsole(void *cookie, char *destino, size_t tamanho)
{
    Console *console = static_cast<Console *>(cookie);
    if (tamanho == 0)
        return 0;
    if (tamanho == 1 && !console->semBuffer) {
        if (!console->porEntrada && console->meioDaLinha)
            descartaRestoDaLinha(console);
        console->porEntrada = true; // as if it had always been read unbuffered
        console->semBuffer = true;
    }
    size_t limite = tamanho < sizeof console->lidos ? tamanho : sizeof console->lidos;
    bool acabou = false;
    for (;;) {
        size_t n = console->fim - console->inicio;
        if (n > 0 || acabou) {
            size_t entrega = n > 0 ? pecaPronta(console, n, limite, acabou) : 0;
            if (entrega > 0 || acabou) {
                memcpy(destino, console->lidos + console->inicio, entrega);
                console->inicio += entrega;
                return static_cast<ssize_t>(entrega);
            }
        }
        acabou = !leMais(console);
    }
}

void retomaBuffer(Console *console)
{
    if (!console->semBuffer)
        return;
    console->semBuffer = false;
    // No storage is asked for: on failure it simply stays unbuffered, as correct and slower.
    static_cast<void>(
        setvbuf(stdin, console->bufferEntrada, _IOFBF, sizeof console->bufferEntrada));
}

// The input stream cannot move: like a terminal's, what it read ahead can only be dropped.
static int naoPosiciona(void *, off64_t *, int)
{
    errno = ESPIPE;
    return -1;
}

// The reason a write or close of standard output failed, for the failure line: the failures
// that output meets (a full or a failing device, a reader gone with SIGPIPE ignored, a closed
// descriptor) in the program's own words, ASCII as the dialogue is; the system's text for the
// rest.
static const char *motivoDaFalha(int erro)
{
    struct Motivo {
        int erro;
        const char *texto;
    };
    static const Motivo motivos[] = {
        {ENOSPC, "sem espaco no dispositivo"},
        {EDQUOT, "cota de disco esgotada"},
        {EFBIG, "arquivo maior que o permitido"},
        {EIO, "erro de entrada e saida no dispositivo"},
        {EPIPE, "pipe fechado pelo leitor"},
        {ECONNRESET, "conexao encerrada pelo outro lado"},
        {EBADF, "descritor fechado ou so de leitura"},
        {EINVAL, "destino que nao aceita escrita"},
    };
    for (const Motivo &motivo : motivos)
        if (motivo.erro == erro)
            return motivo.texto;
    return strerror(erro);
}

// Exit handler: releases the input stream and gives a seekable input the bytes read ahead and
// never handed over. Then flushes and closes standard output and releases the console's record:
// when anything written to it was lost, says why on standard error (the only channel left) and
// ends with status 1.
static void encerraConsole(int, void *cookie)
{
    Console *console = static_cast<Console *>(cookie);
    static_cast<void>(fclose(stdin)); // nothing is written through it: nothing to lose
    // A line handed over only in part was consumed whole, as a terminal's would have been: the
    // bytes given back start after it. Only a seekable input gets any back, and reading it on
    // to the line's end never waits.
    if (!console->porEntrada && console->meioDaLinha && lseek(STDIN_FILENO, 0, SEEK_CUR) >= 0)
        descartaRestoDaLinha(console);
    off_t devolver = static_cast<off_t>(console->fim - console->inicio);
    if (devolver > 0)
        static_cast<void>(lseek(STDIN_FILENO, -devolver, SEEK_CUR)); // fails on a pipe: no matter

    static_cast<void>(fclose(stdout)); // its write and close functions keep any failure
    int erroSaida = console->erroSaida;
    free(console); // nothing uses it now
    if (erroSaida != 0) {
        fprintf(stderr, "contavoc: nao foi possivel escrever a saida padrao: %s\n",
                motivoDaFalha(erroSaida));
        _exit(1);
    }
}

Console *preparaConsole(void)
{
    Console *console = static_cast<Console *>(malloc(sizeof(Console)));
    if (console == NULL)
        return NULL;
    // Touched whole now: the pages of lidos, filled further and further by later reads, would
    // otherwise join the process one at a time, as if it grew. The same for the output buffer.
    memset(console->lidos, 0, sizeof console->lidos);
    memset(console->bufferSaida, 0, sizeof console->bufferSaida);
    console->inicio = 0;
    console->fim = 0;
    console->terminal = isatty(STDIN_FILENO) != 0;
    console->porEntrada = false;
    console->semBuffer = false;
    console->meioDaLinha = false;
    console->dentroDaEntrada = false;
    console->erroSaida = 0;
    cookie_io_functions_t leitura = {leConsole, NULL, naoPosiciona, NULL};
    FILE *entrada = fopencookie(console, "r", leitura);
    if (entrada == NULL) {
        free(console);
        return NULL;
    }
    cookie_io_functions_t escrita = {NULL, escreveSaida, NULL, fechaSaida};
    FILE *saida = fopencookie(console, "w", escrita);
    if (saida == NULL) {
        static_cast<void>(fclose(entrada));
        free(console);
        return NULL;
    }
    // A listing of a large index is tens of megabytes: to a file or a pipe it goes out in large
    // writes, while a terminal keeps its line buffering. No storage is asked for.
    int modo = isatty(STDOUT_FILENO) != 0 ? _IOLBF : _IOFBF;
    static_cast<void>(setvbuf(saida, console->bufferSaida, modo, sizeof console->bufferSaida));
    stdin = entrada;
    stdout = saida;
    // Without the handler the caller ends the process at once; the streams keep the record.
    return on_exit(encerraConsole, console) == 0 ? console : NULL;
}
