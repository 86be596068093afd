// contavoc: a word-frequency index of text files in an AVL tree, driven from a console menu.
#include "main.h"

#include "arvoreAVL.h"
#include "carregaArquivo.h"
#include "grafico.h"
#include "marcaRelogio.h"
#include "processaTexto.h"

#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <unistd.h>

constexpr int ESC = 27; // escape character of the control sequences

/*
 * The console: standard input read through a stream of the program's own, and the watch on
 * standard output. Its record lives in main's frame, which lasts as long as the process, and
 * reaches the stream's read function as its cookie and the exit handler as its argument.
 *
 * Input is read from descriptor 0 in large blocks, but stdio receives no more than an
 * unbuffered read of a terminal in line mode would have consumed by the time the program stops
 * reading: at most one line per call, as a terminal delivers it, so the pause's switch to
 * unbuffered drops only the rest of the current line; and once stdio has read unbuffered (one
 * byte per call: the pause), at most one entry per call, the white space before it, the entry
 * and the one white-space byte that ends it, which is the one a prompt puts back. Standard
 * input can then be buffered again after a listing (retomaBuffer) without any prompt or pause
 * seeing a difference, and a long entry no longer costs a call per byte.
 */
struct Console {
    char bloco[1 << 16];      // bytes read from descriptor 0
    size_t inicio;            // the first of them not yet handed to stdio
    size_t fim;               // the end of those read
    bool porEntrada;          // stdio has read unbuffered: hand over one entry at a time
    bool semBuffer;           // stdio reads unbuffered now
    char bufferStdio[BUFSIZ]; // standard input's buffer once it is buffered again
    int erroSaida;            // errno of the first failed write of standard output; 0: none
};

// Flushes standard output, keeping the reason of its first failure in *console.
static void despejaSaida(Console *console)
{
    if (fflush(stdout) != 0 && console->erroSaida == 0)
        console->erroSaida = errno;
}

// Waits until descriptor 0, left non-blocking by whoever started the program, has input or has
// ended. False when not even that can be waited for.
static bool esperaEntrada(void)
{
    pollfd entrada = {STDIN_FILENO, POLLIN, 0};
    for (;;) {
        if (poll(&entrada, 1, -1) >= 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

// Refills the console's block from descriptor 0, waiting as long as it takes. False at the end
// of input, or on an error that is taken as its end.
static bool recarrega(Console *console)
{
    for (;;) {
        ssize_t n = read(STDIN_FILENO, console->bloco, sizeof console->bloco);
        if (n > 0) {
            console->inicio = 0;
            console->fim = static_cast<size_t>(n);
            return true;
        }
        if (n == 0)
            return false;
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && esperaEntrada())
            continue; // empty for now, not ended
        if (errno != EINTR)
            return false;
    }
}

// Bytes of the n at bytes that make up at most one line.
static size_t umaLinha(const char *bytes, size_t n)
{
    const void *quebra = memchr(bytes, '\n', n);
    return quebra == NULL ? n : static_cast<size_t>(static_cast<const char *>(quebra) - bytes) + 1;
}

// Bytes of the n at bytes that make up at most one entry: white space, the entry, one byte of
// white space after it (the prompts' own test of white space).
static size_t umaEntrada(const char *bytes, size_t n)
{
    size_t i = 0;
    while (i < n && isspace(static_cast<unsigned char>(bytes[i])) != 0)
        ++i;
    while (i < n && isspace(static_cast<unsigned char>(bytes[i])) == 0)
        ++i;
    return i < n ? i + 1 : n;
}

// Read function of the console stream: hands over at most tamanho bytes, at most one line or,
// once stdio reads unbuffered, one entry. Before it waits for descriptor 0 it flushes standard
// output: all written so far is visible.
static ssize_t leLinha(void *cookie, char *destino, size_t tamanho)
{
    Console *console = static_cast<Console *>(cookie);
    if (tamanho == 1) {
        console->porEntrada = true; // unbuffered: from now on as if it always were
        console->semBuffer = true;
    }
    if (console->inicio == console->fim) {
        despejaSaida(console);
        if (!recarrega(console))
            return 0;
    }
    const char *linha = console->bloco + console->inicio; // what stdio receives
    size_t n = console->fim - console->inicio;
    if (n > tamanho)
        n = tamanho;
    n = console->porEntrada ? umaEntrada(linha, n) : umaLinha(linha, n);
    memcpy(destino, linha, n);
    console->inicio += n;
    return static_cast<ssize_t>(n);
}

// Buffers standard input again when a pause left it unbuffered. Run after a listing, when the
// pause has consumed its key and nothing is read ahead, so nothing is dropped.
static void retomaBuffer(Console *console)
{
    if (!console->semBuffer)
        return;
    console->semBuffer = false;
    // No storage is asked for: on failure it simply stays unbuffered, as correct and slower.
    static_cast<void>(setvbuf(stdin, console->bufferStdio, _IOFBF, sizeof console->bufferStdio));
}

// The console stream cannot move: like a terminal's, what it read ahead can only be dropped.
static int naoPosiciona(void *, off64_t *, int)
{
    errno = ESPIPE;
    return -1;
}

// Exit handler: releases the console stream and gives a seekable input the bytes read ahead and
// never handed over, so whatever reads it next starts where the program stopped. Then flushes
// and closes standard output: when anything written to it was lost, says why on standard error
// (the only channel left) and ends with status 1 whatever the status was.
static void encerraConsole(int, void *cookie)
{
    Console *console = static_cast<Console *>(cookie);
    static_cast<void>(fclose(stdin)); // nothing is written through it: nothing to lose
    off_t devolver = static_cast<off_t>(console->fim - console->inicio);
    if (devolver > 0)
        static_cast<void>(lseek(STDIN_FILENO, -devolver, SEEK_CUR)); // fails on a pipe: no matter

    despejaSaida(console);
    if (ferror(stdout) != 0 && console->erroSaida == 0)
        console->erroSaida = EIO; // an earlier failure whose reason is gone
    if (fclose(stdout) != 0 && console->erroSaida == 0)
        console->erroSaida = errno;
    if (console->erroSaida != 0) {
        fprintf(stderr, "contavoc: nao foi possivel escrever a saida padrao: %s\n",
                strerror(console->erroSaida));
        _exit(1);
    }
}

// Replaces standard input by the console stream, so that a pipe or a file is read as the same
// lines typed at a terminal would be, and has the console closed when the process ends.
static void preparaConsole(Console *console)
{
    // Touched whole now: the pages of a block filled further and further by later reads would
    // otherwise join the process one at a time, as if it grew.
    memset(console->bloco, 0, sizeof console->bloco);
    console->inicio = 0;
    console->fim = 0;
    console->porEntrada = false;
    console->semBuffer = false;
    console->erroSaida = 0;
    cookie_io_functions_t funcoes = {leLinha, NULL, naoPosiciona, NULL};
    FILE *entrada = fopencookie(console, "r", funcoes);
    if (entrada == NULL)
        semMemoria();
    stdin = entrada;
    if (on_exit(encerraConsole, console) != 0)
        semMemoria();
}

Verbete leDado(void)
{
    printf("\tEntre com a chave: ");
    Verbete chave = {NULL, 0};
    if (leEntrada(&chave.termo, NULL) == ENTRADA_SEM_MEMORIA)
        semMemoria();
    return chave;
}

int leMaxRows(void)
{
    printf("\n\t>> Quantidade de linhas exibidas por vez: ");
    int linhas = 0;
    int lido = leNumero(&linhas);
    if (lido == NUMERO_INVALIDO || lido == NUMERO_FIM)
        linhas = 0;
    return linhas;
}

// Option 1: loads a file, inserts its words and reports the comparisons and the time they took.
static void insereArquivo(NoArvore **raiz, int64_t *totalElementos, int64_t *arquivosInseridos,
                          Cronometro *cronometro, int *comparacoes)
{
    resetTempo(cronometro);
    *comparacoes = 0;
    char *texto = carregaArquivo();
    int palavras = processaTexto(texto, raiz, cronometro, comparacoes);
    free(texto);
    *totalElementos += palavras;
    *arquivosInseridos += 1;
    Msg("Insercao Concluida");
    double segundos = convert2sec(cronometro);
    printf("\t>> Numero total de comparacoes: %d\n", *comparacoes);
    if (segundos < 0.001)
        printf("\t>> Tempo de CPU gasto: %.6fs", segundos);
    else
        printf("\t>> Tempo de CPU gasto: %.3fs", segundos);
}

// Option 2: looks a key up and shows its repetitions. Ended input finds nothing.
static void buscaPalavra(NoArvore *raiz)
{
    if (raiz == NULL) {
        Erro("Arvore Vazia!");
        return;
    }
    Verbete chave = leDado();
    Verbete *achado = chave.termo == NULL ? NULL : buscaAVL(raiz, &chave);
    if (achado != NULL) {
        Msg("Sucesso na busca:");
        printf("\n\tPalavra: %s\n\tRepeticoes: %" PRId64 "\n", achado->termo, achado->repeticoes);
    } else {
        Erro("Palavra nao encontrada.");
    }
    free(chave.termo);
}

// Option 3: removes a key's word with all its occurrences. Ended input removes nothing.
static void removePalavra(NoArvore **raiz, int64_t *totalElementos)
{
    if (*raiz == NULL) {
        Erro("Arvore Vazia!");
        return;
    }
    Verbete chave = leDado();
    int mudouAltura = 0;
    int64_t removidas = chave.termo == NULL ? 0 : removeAVL(raiz, &chave, &mudouAltura);
    if (removidas > 0) {
        Msg("Elemento removido com sucesso.");
        *totalElementos -= removidas;
    } else {
        Erro("Elemento nao encontrado!");
    }
    free(chave.termo);
}

// Option 4: empties the index and both counters, then erases the display.
static void limpaArvore(NoArvore **raiz, int64_t *totalElementos, int64_t *arquivosInseridos)
{
    desalocaAVL(*raiz);
    criaArvoreAVL(raiz);
    *totalElementos = 0;
    *arquivosInseridos = 0;
    printf("%c[2J", ESC);
}

// Option 5: lists the index in order, a page of the size asked for at a time.
static void imprimeDados(const NoArvore *raiz)
{
    if (raiz == NULL) {
        Erro("Arvore Vazia!");
        return;
    }
    int nivel = 0;                                                // markers in prefixo
    int linhasUsadas = 0;                                         // lines on the current page
    char *prefixo = static_cast<char *>(malloc(TAMANHO_PREFIXO)); // no walk to size it
    if (prefixo == NULL)
        semMemoria();
    printf("%c[2J", ESC);
    int linhasPorVez = leMaxRows();
    imprimeAVL(raiz, prefixo, &nivel, &linhasUsadas, linhasPorVez);
    free(prefixo);
}

int main()
{
    // Both counters in 64 bits: 512 files at the size limit already hold 2^31 words, and a
    // script can load an empty file 2^31 times in a few hours. A file's comparisons stay far
    // below 2^31: at most 4194304 words, each at most 130 on a path of at most 64 nodes.
    int64_t totalElementos = 0;    // word occurrences in the index
    int64_t arquivosInseridos = 0; // files inserted since start-up or the last clear
    NoArvore *raiz;                // the index
    criaArvoreAVL(&raiz);
    Cronometro cronometro = {}; // sums the insertion time of one file
    int comparacoes = 0;        // word comparisons of one file's insertions

    // The console and the output buffer live in this frame, which lasts as long as the process:
    // the program ends only through exit.
    Console console;
    preparaConsole(&console);
    // A listing of a large index is tens of megabytes: to a file or a pipe it goes out in large
    // writes, while a terminal keeps its line buffering. Output is flushed before every wait
    // for input all the same (leLinha).
    char saida[1 << 16];
    memset(saida, 0, sizeof saida); // touched whole now, like the console's block
    if (isatty(STDOUT_FILENO) == 0)
        static_cast<void>(setvbuf(stdout, saida, _IOFBF, sizeof saida)); // else stays as it was
    printf("%c[0m", ESC);
    printf("%c[2J", ESC);
    for (;;) {
        switch (Menu(totalElementos, arquivosInseridos)) {
        case 0:
            desalocaAVL(raiz);
            exit(0);
        case 1:
            insereArquivo(&raiz, &totalElementos, &arquivosInseridos, &cronometro, &comparacoes);
            break;
        case 2:
            buscaPalavra(raiz);
            break;
        case 3:
            removePalavra(&raiz, &totalElementos);
            break;
        case 4:
            limpaArvore(&raiz, &totalElementos, &arquivosInseridos);
            break;
        case 5:
            imprimeDados(raiz);
            retomaBuffer(&console);
            break;
        default:
            Erro("Opcao Invalida!!");
            break;
        }
    }
}
