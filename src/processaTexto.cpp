#include "processaTexto.h"

#include "falhas.h"
#include "palavra.h"

#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

/*
 * The scanner takes the text sixteen bytes at a time where the machine can (SSE2, the base of
 * x86-64): a piece's letters become the bits of a mask, and the next letter, or the next byte
 * that is not one, is the mask's lowest bit, found without a branch on any byte. Elsewhere, and
 * for the last bytes of a text, it goes a byte at a time. Both ways read no byte past the end.
 */
#ifdef __SSE2__
// Bit i set where the byte i of the 16 at p is a letter.
static unsigned letrasDoPedaco(const unsigned char *p)
{
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    // (byte | 0x20) - 'a' below 26, unsigned, is a letter; shifted by -128 the test is signed.
    __m128i desde = _mm_sub_epi8(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
    __m128i letras = _mm_cmplt_epi8(_mm_xor_si128(desde, _mm_set1_epi8(static_cast<char>(0x80))),
                                    _mm_set1_epi8(static_cast<char>(26 - 128)));
    return static_cast<unsigned>(_mm_movemask_epi8(letras));
}
#endif

// The first byte from p on, before fim, that is a letter (letra) or not; fim when there is none.
static const unsigned char *procura(const unsigned char *p, const unsigned char *fim, bool letra)
{
#ifdef __SSE2__
    for (; fim - p >= 16; p += 16) {
        unsigned achados = letrasDoPedaco(p) ^ (letra ? 0u : 0xFFFFu);
        if (achados != 0)
            return p + __builtin_ctz(achados);
    }
#endif
    while (p < fim && ehLetra(*p) != letra)
        ++p;
    return p;
}

// Writes the first letras letters at p into linha, lower-cased, and zero bytes behind them up to
// the row's end (LARGURA_LINHA bytes); fim ends the text.
static void copiaPalavra(char *linha, const unsigned char *p, int letras, const unsigned char *fim)
{
#ifdef __SSE2__
    static_assert(LARGURA_LINHA == 32, "a row takes two pieces");
    if (fim - p >= 32) { // letters only are kept, so every byte may take the lower-case bit
        __m128i caixa = _mm_set1_epi8(0x20);
        __m128i quantas = _mm_set1_epi8(static_cast<char>(letras));
        __m128i posicao = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        __m128i depois = _mm_add_epi8(posicao, _mm_set1_epi8(16)); // bytes 16-31
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16));
        a = _mm_and_si128(_mm_or_si128(a, caixa), _mm_cmplt_epi8(posicao, quantas));
        b = _mm_and_si128(_mm_or_si128(b, caixa), _mm_cmplt_epi8(depois, quantas));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(linha), a);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(linha + 16), b);
        return;
    }
#endif
    memset(linha, 0, LARGURA_LINHA);
    for (int i = 0; i < letras; ++i)
        linha[i] = static_cast<char>(p[i] | 0x20);
}

int processaTexto(const char *texto, NoArvore **raiz, Cronometro *cronometro, int *comparacoes)
{
    if (texto == NULL)
        semTexto();

    // A word is a run of letters, lower-cased, of which the first TAMANHO_MAXIMO_PALAVRA are
    // kept; every other byte ends it, and so does the text's zero byte. It waits in its row of
    // the batch until the batch is full or the text ends.
    const unsigned char *p = reinterpret_cast<const unsigned char *>(texto);
    const unsigned char *fim = p + strlen(texto);
    Lotes lotes;
    iniciaLotes(&lotes);
    int palavras = 0; // words finished
    for (;;) {
        p = procura(p, fim, true);
        if (p == fim)
            break;
        const unsigned char *depois = procura(p + 1, fim, false); // the byte that ends the run
        int letras = depois - p < TAMANHO_MAXIMO_PALAVRA ? static_cast<int>(depois - p)
                                                         : TAMANHO_MAXIMO_PALAVRA;
        copiaPalavra(linhaLivre(&lotes), p, letras, fim);
        ++palavras;
        if (guardaPalavra(&lotes, letras))
            consome(&lotes, raiz, cronometro, comparacoes);
        p = depois;
    }
    if (lotes.guardadas > 0)
        consome(&lotes, raiz, cronometro, comparacoes);
    return palavras;
}
