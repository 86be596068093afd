#include "processaTexto.h"

#include "palavra.h"

#include <cstdio>
#include <cstdlib>

void consome(Lotes *lotes, NoArvore **raiz, Cronometro *cronometro, int *comparacoes)
{
    marcaRelogio(&cronometro->inicio);
    insereLote(lotes, raiz, comparacoes);
    marcaRelogio(&cronometro->fim);
    atualizaTempo(cronometro);
    anotaLote(lotes, cronometro);
}

// The letters of the POSIX locale: A-Z and a-z, nothing else.
static bool ehLetra(unsigned char c)
{
    return static_cast<unsigned char>((c | 0x20) - 'a') < 26;
}

int processaTexto(const char *texto, NoArvore **raiz, Cronometro *cronometro, int *comparacoes)
{
    if (texto == NULL) {
        printf("\nErro.: Texto a ser processado eh nulo\n");
        exit(1);
    }

    // A word is a run of letters, lower-cased, of which the first TAMANHO_MAXIMO_PALAVRA are
    // kept; every other byte ends it, and so does the text's zero byte. It waits in its row of
    // the batch until the batch is full or the text ends.
    Lotes lotes;
    iniciaLotes(&lotes);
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
            if (guardaPalavra(&lotes))
                consome(&lotes, raiz, cronometro, comparacoes);
            palavra = linhaLivre(&lotes);
        }
        if (*p == '\0') {
            if (lotes.guardadas > 0)
                consome(&lotes, raiz, cronometro, comparacoes);
            return palavras;
        }
    }
}
