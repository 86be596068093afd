#include "processaTexto.h"

#include "falhas.h"
#include "lotes.h"

void consome(const char *palavra, NoArvore **raiz, Cronometro *cronometro, int *comparacoes)
{
    int mudouAltura = 0;
    marcaRelogio(&cronometro->inicio);
    insereAVL(raiz, palavra, &mudouAltura, comparacoes);
    marcaRelogio(&cronometro->fim);
    atualizaTempo(cronometro);
}

// The letters of the POSIX locale: A-Z and a-z, nothing else.
static bool ehLetra(unsigned char c)
{
    return static_cast<unsigned char>((c | 0x20) - 'a') < 26;
}

// Inserts the words of the batch in *lotes, in order, between one pair of marks of the
// stopwatch that also brackets the walk warming their paths where the batch is warmed; adds the
// interval to the stopwatch and notes it in *lotes, which it leaves empty. *mudouAltura takes
// the insertions' height reports, which nothing reads: a flag of the caller's, so that this
// frame, taken once a batch, holds nothing whose address is taken (a sanitizer's check of the
// stack would otherwise give it fresh storage at every call).
static void entregaLote(Lotes *lotes, NoArvore **raiz, Cronometro *cronometro, int *comparacoes,
                        int *mudouAltura)
{
    bool aquece = aqueceLote(lotes) && *raiz != NULL; // a walk needs a tree
    marcaRelogio(&cronometro->inicio);
    if (aquece)
        aqueceCaminhos(*raiz, lotes->palavras, lotes->guardadas);
    for (int i = 0; i < lotes->guardadas; ++i)
        insereAVL(raiz, lotes->palavras[i], mudouAltura, comparacoes);
    marcaRelogio(&cronometro->fim);
    atualizaTempo(cronometro);
    anotaLote(lotes, cronometro);
}

int processaTexto(const char *texto, NoArvore **raiz, Cronometro *cronometro, int *comparacoes)
{
    if (texto == NULL)
        semTexto();

    // A word is a run of letters, lower-cased, of which the first TAMANHO_MAXIMO_PALAVRA are
    // kept; every other byte ends it, and so does the text's zero byte. Where the finished word
    // goes, now on its own or later in a batch, lotes decides.
    Lotes lotes;
    iniciaLotes(&lotes);
    int mudouAltura = 0;                // the height reports of the batches' insertions
    char *palavra = linhaLivre(&lotes); // the word being collected
    int letras = 0;                     // letters collected for it
    int palavras = 0;                   // words finished
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(texto);; ++p) {
        if (ehLetra(*p)) {
            if (letras < TAMANHO_MAXIMO_PALAVRA)
                palavra[letras++] = static_cast<char>(*p | 0x20);
            continue;
        }
        if (letras > 0) {
            palavra[letras] = '\0';
            letras = 0;
            ++palavras;
            Destino destino = guardaPalavra(&lotes);
            if (destino == ENTREGA_AVULSA)
                consome(palavra, raiz, cronometro, comparacoes);
            else if (destino == ENTREGA_LOTE)
                entregaLote(&lotes, raiz, cronometro, comparacoes, &mudouAltura);
            palavra = linhaLivre(&lotes);
        }
        if (*p == '\0') {
            if (lotes.guardadas > 0)
                entregaLote(&lotes, raiz, cronometro, comparacoes, &mudouAltura);
            return palavras;
        }
    }
}
