// contavoc: a word-frequency index of text files in an AVL tree, driven from a console menu.
#include "main.h"

#include "arvoreAVL.h"
#include "carregaArquivo.h"
#include "grafico.h"
#include "marcaRelogio.h"
#include "processaTexto.h"

#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

constexpr int ESC = 27; // escape character of the control sequences

[[noreturn]] static void semMemoria(void)
{
    printf("\n\tErro: memoria insuficiente!\n");
    exit(1);
}

// Read function of the console stream: flushes standard output, since the program is about to
// wait, then delivers at most one line of file descriptor 0, as a terminal in line mode does.
static ssize_t leLinha(void *, char *destino, size_t tamanho)
{
    fflush(stdout);
    size_t lidos = 0;
    while (lidos < tamanho) {
        ssize_t n = read(STDIN_FILENO, destino + lidos, 1);
        if (n == 1) {
            if (destino[lidos++] == '\n')
                break;
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    return static_cast<ssize_t>(lidos);
}

// The console stream cannot move: like a terminal's, what it read ahead can only be dropped.
static int naoPosiciona(void *, off64_t *, int)
{
    errno = ESPIPE;
    return -1;
}

static void fechaEntrada(void)
{
    static_cast<void>(fclose(stdin)); // nothing is written through it: nothing to lose
}

// Replaces standard input by the console stream, so that a pipe or a file is read as the same
// lines typed at a terminal would be: the pause's switch to unbuffered drops only the rest of
// the current line. The stream is released when the process ends.
static void preparaEntrada(void)
{
    cookie_io_functions_t funcoes = {leLinha, NULL, naoPosiciona, NULL};
    FILE *entrada = fopencookie(NULL, "r", funcoes);
    if (entrada == NULL)
        semMemoria();
    stdin = entrada;
    // Without the handler the stream would only be left to the system at exit.
    static_cast<void>(atexit(fechaEntrada));
}

Verbete leDado(void)
{
    printf("\tEntre com a chave: ");
    Verbete chave = {NULL, 0};
    if (leEntrada(&chave.termo) == ENTRADA_SEM_MEMORIA)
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
static void insereArquivo(NoArvore **raiz, int64_t *totalElementos, int *arquivosInseridos,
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
static void limpaArvore(NoArvore **raiz, int64_t *totalElementos, int *arquivosInseridos)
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
    int nivel = 0;        // markers in prefixo
    int linhasUsadas = 0; // lines on the current page
    char *prefixo = static_cast<char *>(malloc(static_cast<size_t>(alturaAVL(raiz)) + 1));
    if (prefixo == NULL)
        semMemoria();
    printf("%c[2J", ESC);
    int linhasPorVez = leMaxRows();
    imprimeAVL(raiz, prefixo, &nivel, &linhasUsadas, linhasPorVez);
    free(prefixo);
}

int main()
{
    // Word occurrences in the index: 64 bits, since 512 files at the size limit already hold
    // 2^31 of them. The file count and a file's comparisons cannot come near 2^31.
    int64_t totalElementos = 0;
    int arquivosInseridos = 0; // files inserted since start-up or the last clear
    NoArvore *raiz;            // the index
    criaArvoreAVL(&raiz);
    Cronometro cronometro = {}; // sums the insertion time of one file
    int comparacoes = 0;        // word comparisons of one file's insertions

    preparaEntrada();
    // A listing of a large index is tens of megabytes: to a file or a pipe it goes out in large
    // writes, while a terminal keeps its line buffering. Output is flushed before every read
    // all the same (leLinha). The buffer lives in this frame, which lasts as long as the
    // process: the program ends only through exit.
    char saida[1 << 16];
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
            break;
        default:
            Erro("Opcao Invalida!!");
            break;
        }
    }
}
