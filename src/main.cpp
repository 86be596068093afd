// contavoc: a word-frequency index of text files in an AVL tree, driven from a console menu.
#include "main.h"

#include "arvoreAVL.h"
#include "carregaArquivo.h"
#include "console.h"
#include "entrada.h"
#include "falhas.h"
#include "grafico.h"
#include "marcaRelogio.h"
#include "processaTexto.h"

#include <cinttypes>
#include <cstdint>
#include <cstdlib>

Verbete leDado(Console *console)
{
    escreveTexto(&console->saida, "\tEntre com a chave: ");
    Verbete chave = {NULL, 0};
    if (leEntrada(&console->entrada, &chave.termo, NULL) == ResultadoEntrada::SEM_MEMORIA)
        semMemoria(console);
    return chave;
}

int leMaxRows(Console *console)
{
    escreveTexto(&console->saida, "\n\t>> Quantidade de linhas exibidas por vez: ");
    int linhas = 0;
    ResultadoNumero lido = leNumero(&console->entrada, &linhas);
    if (lido == ResultadoNumero::INVALIDO || lido == ResultadoNumero::FIM)
        linhas = 0;
    return linhas;
}

// Option 1: loads a file, inserts its words and reports the comparisons and the time they took.
static void insereArquivo(Console *console, NoArvore **raiz, int64_t *totalElementos,
                          int64_t *arquivosInseridos, Cronometro *cronometro, int *comparacoes)
{
    resetTempo(cronometro);
    *comparacoes = 0;
    char *texto = carregaArquivo(console);
    int palavras = processaTexto(texto, raiz, cronometro, comparacoes);
    free(texto);
    if (palavras == PALAVRAS_SEM_MEMORIA)
        semMemoria(console);
    if (palavras == TEXTO_AUSENTE)
        semTexto(console);
    *totalElementos += palavras;
    *arquivosInseridos += 1;
    Msg(console, "Insercao Concluida");
    double segundos = convert2sec(cronometro);
    Saida *saida = &console->saida;
    escreveFormato(saida, "\t>> Numero total de comparacoes: %d\n", *comparacoes);
    if (segundos < 0.001)
        escreveFormato(saida, "\t>> Tempo de CPU gasto: %.6fs", segundos);
    else
        escreveFormato(saida, "\t>> Tempo de CPU gasto: %.3fs", segundos);
}

// Option 2: looks a key up and shows its repetitions. Ended input finds nothing.
static void buscaPalavra(Console *console, NoArvore *raiz)
{
    if (raiz == NULL) {
        Erro(console, "Arvore Vazia!");
        return;
    }
    Verbete chave = leDado(console);
    Verbete *achado = chave.termo == NULL ? NULL : buscaAVL(raiz, &chave);
    if (achado != NULL) {
        Msg(console, "Sucesso na busca:");
        escreveFormato(&console->saida, "\n\tPalavra: %s\n\tRepeticoes: %" PRId64 "\n",
                       achado->termo, achado->repeticoes);
    } else {
        Erro(console, "Palavra nao encontrada.");
    }
    free(chave.termo);
}

// Option 3: removes a key's word with all its occurrences. Ended input removes nothing.
static void removePalavra(Console *console, NoArvore **raiz, int64_t *totalElementos)
{
    if (*raiz == NULL) {
        Erro(console, "Arvore Vazia!");
        return;
    }
    Verbete chave = leDado(console);
    int mudouAltura = 0;
    int64_t removidas = chave.termo == NULL ? 0 : removeAVL(raiz, &chave, &mudouAltura);
    if (removidas > 0) {
        Msg(console, "Elemento removido com sucesso.");
        *totalElementos -= removidas;
    } else {
        Erro(console, "Elemento nao encontrado!");
    }
    free(chave.termo);
}

// Option 4: empties the index and both counters, then erases the display.
static void limpaArvore(Console *console, NoArvore **raiz, int64_t *totalElementos,
                        int64_t *arquivosInseridos)
{
    desalocaAVL(*raiz);
    criaArvoreAVL(raiz);
    *totalElementos = 0;
    *arquivosInseridos = 0;
    apagaTela(console);
}

// Option 5: lists the index in order, a page of the size asked for at a time.
static void imprimeDados(Console *console, const NoArvore *raiz)
{
    if (raiz == NULL) {
        Erro(console, "Arvore Vazia!");
        return;
    }
    int nivel = 0;                                                // markers in prefixo
    int linhasUsadas = 0;                                         // lines on the current page
    char *prefixo = static_cast<char *>(malloc(TAMANHO_PREFIXO)); // no walk to size it
    if (prefixo == NULL)
        semMemoria(console);
    apagaTela(console);
    int linhasPorVez = leMaxRows(console);
    imprimeAVL(console, raiz, prefixo, &nivel, &linhasUsadas, linhasPorVez);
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

    Console console; // standard input and output, for every command
    if (!preparaConsole(&console))
        semMemoria(&console);
    atributosNormais(&console);
    apagaTela(&console);
    for (;;) {
        switch (Menu(&console, totalElementos, arquivosInseridos)) {
        case 0:
            desalocaAVL(raiz);
            encerraConsole(&console, 0);
        case 1:
            insereArquivo(&console, &raiz, &totalElementos, &arquivosInseridos, &cronometro,
                          &comparacoes);
            break;
        case 2:
            buscaPalavra(&console, raiz);
            break;
        case 3:
            removePalavra(&console, &raiz, &totalElementos);
            break;
        case 4:
            limpaArvore(&console, &raiz, &totalElementos, &arquivosInseridos);
            break;
        case 5:
            imprimeDados(&console, raiz);
            break;
        default:
            Erro(&console, "Opcao Invalida!!");
            break;
        }
    }
}
