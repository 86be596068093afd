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

    // The tree keeps its own copy of a new word, so one buffer serves every word.
    char palavra[TAMANHO_MAXIMO_PALAVRA + 1];
    int letras = 0;   // letters collected for the current word
    int palavras = 0; // words handed over
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(texto);; ++p) {
        if (ehLetra(*p)) {
            if (letras < TAMANHO_MAXIMO_PALAVRA)
                palavra[letras++] = static_cast<char>(*p | 0x20);
            continue;
        }
        if (letras > 0) {
            palavra[letras] = '\0';
            consome(palavra, raiz, cronometro, comparacoes);
            ++palavras;
            letras = 0;
        }
        if (*p == '\0')
            return palavras;
    }
}
