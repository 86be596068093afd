#include "processaTexto.h"

#include <cstdio>
#include <cstdlib>

void consome(const char *palavra, NoArvore **raiz, Cronometro *cronometro, int *comparacoes)
{
    int mudouAltura = 0;
    marcaRelogio(&cronometro->inicio);
    insereAVL(raiz, palavra, &mudouAltura, comparacoes);
    marcaRelogio(&cronometro->fim);
    atualizaTempo(cronometro);
}

// Words handed over one by one between two questions of whether the tree is large enough for
// batches.
constexpr int PERGUNTA_TAMANHO = 1024;

// The letters of the POSIX locale: A-Z and a-z, nothing else.
static bool ehLetra(unsigned char c)
{
    return static_cast<unsigned char>((c | 0x20) - 'a') < 26;
}

// Hands the quantas words of palavras to consome, in order, after the tree has warmed the paths
// of a batch of several.
static void entregaLote(const char *const palavras[], int quantas, NoArvore **raiz,
                        Cronometro *cronometro, int *comparacoes)
{
    if (quantas > 1)
        aqueceCaminhos(*raiz, palavras, quantas);
    for (int i = 0; i < quantas; ++i)
        consome(palavras[i], raiz, cronometro, comparacoes);
}

int processaTexto(const char *texto, NoArvore **raiz, Cronometro *cronometro, int *comparacoes)
{
    if (texto == NULL) {
        printf("\nErro.: Texto a ser processado eh nulo\n");
        exit(1);
    }

    // While the tree is small each word is handed over as soon as it ends. Once the tree is
    // large, words are gathered in batches, each in a row of its own, so that the tree can warm
    // the paths of a whole batch before its words go in one by one. The tree only grows here, so
    // its size is asked once every PERGUNTA_TAMANHO words (the question costs more than a word's
    // scan) and batching, once on, stays on. The tree keeps its own copy of a new word, so the
    // rows serve every batch.
    char lote[LOTE_CAMINHOS][TAMANHO_MAXIMO_PALAVRA + 1];
    const char *linhas[LOTE_CAMINHOS]; // the rows, as the tree takes them
    for (int i = 0; i < LOTE_CAMINHOS; ++i)
        linhas[i] = lote[i];
    bool emLotes = false;    // words are gathered in batches
    int guardadas = 0;       // words of the batch being gathered
    char *palavra = lote[0]; // the row of the word being gathered
    int letras = 0;          // letters collected for it
    int palavras = 0;        // words handed over
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(texto);; ++p) {
        if (ehLetra(*p)) {
            if (letras < TAMANHO_MAXIMO_PALAVRA)
                palavra[letras++] = static_cast<char>(*p | 0x20);
            continue;
        }
        if (letras > 0) {
            palavra[letras] = '\0';
            letras = 0;
            if (!emLotes) {
                consome(palavra, raiz, cronometro, comparacoes);
                ++palavras;
                emLotes = palavras % PERGUNTA_TAMANHO == 0 && caminhosAquecem(*raiz);
            } else if (++guardadas < LOTE_CAMINHOS) {
                palavra = lote[guardadas];
            } else {
                entregaLote(linhas, guardadas, raiz, cronometro, comparacoes);
                palavras += guardadas;
                guardadas = 0;
                palavra = lote[0];
            }
        }
        if (*p == '\0') {
            entregaLote(linhas, guardadas, raiz, cronometro, comparacoes);
            return palavras + guardadas;
        }
    }
}
