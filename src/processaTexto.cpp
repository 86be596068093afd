#include "processaTexto.h"

#include "palavra.h"
#include "varredura.h"

#include <cstdint>
#include <cstring>

bool consome(Lotes *lotes, NoArvore **raiz, Cronometro *cronometro, int *comparacoes)
{
    marcaRelogio(&cronometro->inicio);
    bool inseridas = insereLote(lotes, raiz, comparacoes);
    marcaRelogio(&cronometro->fim);
    atualizaTempo(cronometro);
    return inseridas;
}

/*
 * The scanner holds the letters of a 64-byte window of the text as the bits of one word
 * (varredura.h): the next letter, or the next byte that is not one, is then the lowest bit of
 * that word from a place on, found with no branch on any byte and no wait for memory, so that
 * one word's search does not hang on the loads of the one before. The last bytes of a text, too
 * few for a window, go a byte at a time. Both ways read no byte past the end.
 */
using varredura::JANELA;

// The bytes of the text whose letters the scanner holds.
struct Janela {
    const unsigned char *inicio; // the window's first byte
    long tamanho;                // JANELA, or 0 before the first window
    uint64_t letras;             // bit i set where inicio[i] is a letter
};

// Holds in *janela the letters of the JANELA bytes from p on, which the text has.
static void carregaJanela(Janela *janela, const unsigned char *p)
{
    janela->inicio = p;
    janela->tamanho = JANELA;
    janela->letras = varredura::letrasDaJanela(p);
}

// The first byte from p on, before fim, whose bit in a window's letters xor procurados is set:
// a letter where procurados is 0, a byte that is not one where it is all ones; fim when there is
// none. *janela holds a window that starts at p or before it, or none; it is moved on as the
// search goes.
static const unsigned char *procura(Janela *janela, const unsigned char *p,
                                    const unsigned char *fim, uint64_t procurados)
{
    for (;;) {
        long desde = p - janela->inicio; // p's place in the window held
        if (desde < janela->tamanho) {
            uint64_t achados = (janela->letras ^ procurados) >> desde;
            if (achados != 0)
                return p + __builtin_ctzll(achados);
            p = janela->inicio + JANELA;
        }
        if (fim - p < JANELA)
            break;
        carregaJanela(janela, p);
    }
    const bool letra = procurados == 0;
    while (p < fim && varredura::ehLetra(*p) != letra)
        ++p;
    return p;
}

// The first letter from p on, before fim, or fim; *janela as for procura.
static const unsigned char *proximaLetra(Janela *janela, const unsigned char *p,
                                         const unsigned char *fim)
{
    return procura(janela, p, fim, 0);
}

// The first byte from p on, before fim, that is not a letter, or fim; *janela as for procura.
static const unsigned char *fimDaPalavra(Janela *janela, const unsigned char *p,
                                         const unsigned char *fim)
{
    return procura(janela, p, fim, ~uint64_t{0});
}

int processaTexto(const char *texto, NoArvore **raiz, Cronometro *cronometro, int *comparacoes)
{
    if (texto == NULL)
        return TEXTO_AUSENTE;

    // A word is a run of letters, lower-cased, of which the first TAMANHO_MAXIMO_PALAVRA are
    // kept; every other byte ends it, and so does the text's zero byte. It waits in its row of
    // the batch until the batch is full or the text ends.
    const unsigned char *p = reinterpret_cast<const unsigned char *>(texto);
    const unsigned char *fim = p + strlen(texto);
    Lotes lotes;
    iniciaLotes(&lotes);
    Janela janela = {p, 0, 0}; // none held yet
    int palavras = 0;          // words finished
    for (;;) {
        p = proximaLetra(&janela, p, fim);
        if (p == fim)
            break;
        const unsigned char *depois = fimDaPalavra(&janela, p + 1, fim); // the byte ending it
        int letras = depois - p < TAMANHO_MAXIMO_PALAVRA ? static_cast<int>(depois - p)
                                                         : TAMANHO_MAXIMO_PALAVRA;
        varredura::copiaFileira(fileiraLivre(&lotes), p, letras, fim);
        ++palavras;
        if (guardaPalavra(&lotes, letras) && !consome(&lotes, raiz, cronometro, comparacoes))
            return PALAVRAS_SEM_MEMORIA;
        p = depois;
    }
    if (lotes.guardadas > 0 && !consome(&lotes, raiz, cronometro, comparacoes))
        return PALAVRAS_SEM_MEMORIA;
    return palavras;
}
