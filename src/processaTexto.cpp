#include "processaTexto.h"

#include "falhas.h"
#include "palavra.h"

#include <cstdint>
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
 * The scanner classifies the text sixteen bytes at a time where the machine can (SSE2, the base
 * of x86-64), and holds the letters of 64 bytes as the bits of one word: the next letter, or the
 * next byte that is not one, is then the lowest bit of that word from a place on, found with no
 * branch on any byte and no wait for memory, so that one word's search does not hang on the
 * loads of the one before. Elsewhere, and for the last bytes of a text, it goes a byte at a time.
 * Both ways read no byte past the end.
 */
constexpr long BLOCO = 64; // bytes whose letters the scanner holds at once

// The bytes of the text whose letters the scanner holds.
struct Bloco {
    const unsigned char *inicio; // the block's first byte
    long tamanho;                // BLOCO, or 0 before the first block
    uint64_t letras;             // bit i set where inicio[i] is a letter
};

#ifdef __SSE2__
// Bit i set where the byte i of the 16 at p is a letter.
static uint64_t letrasDoPedaco(const unsigned char *p)
{
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    // (byte | 0x20) - 'a' below 26, unsigned, is a letter; shifted by -128 the test is signed.
    __m128i desde = _mm_sub_epi8(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
    __m128i letras = _mm_cmplt_epi8(_mm_xor_si128(desde, _mm_set1_epi8(static_cast<char>(0x80))),
                                    _mm_set1_epi8(static_cast<char>(26 - 128)));
    return static_cast<uint16_t>(_mm_movemask_epi8(letras));
}
#endif

// Holds in *bloco the letters of the BLOCO bytes from p on, which the text has.
static void carregaBloco(Bloco *bloco, const unsigned char *p)
{
    uint64_t letras = 0;
#ifdef __SSE2__
    for (int i = 0; i < BLOCO; i += 16)
        letras |= letrasDoPedaco(p + i) << i;
#else
    for (int i = 0; i < BLOCO; ++i)
        letras |= static_cast<uint64_t>(ehLetra(p[i])) << i;
#endif
    bloco->inicio = p;
    bloco->tamanho = BLOCO;
    bloco->letras = letras;
}

// The first byte from p on, before fim, that is a letter (letra) or not; fim when there is none.
// *bloco holds a block that starts at p or before it, or none; it is moved on as the search goes.
static const unsigned char *procura(Bloco *bloco, const unsigned char *p, const unsigned char *fim,
                                    bool letra)
{
    const uint64_t procurados = letra ? 0 : ~uint64_t{0}; // xor: the bits sought become ones
    for (;;) {
        long desde = p - bloco->inicio; // p's place in the block held
        if (desde < bloco->tamanho) {
            uint64_t achados = (bloco->letras ^ procurados) >> desde;
            if (achados != 0)
                return p + __builtin_ctzll(achados);
            p = bloco->inicio + BLOCO;
        }
        if (fim - p < BLOCO)
            break;
        carregaBloco(bloco, p);
    }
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
    // 32 bytes that keep a byte and 32 that clear it: the 32 from 32 - letras on keep the first
    // letras bytes of a row and clear the others.
    static const unsigned char mantem[64] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                             0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                             0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                             0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    if (fim - p >= 32) { // letters only are kept, so every byte may take the lower-case bit
        const unsigned char *mascara = mantem + 32 - letras;
        __m128i caixa = _mm_set1_epi8(0x20);
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16));
        a = _mm_and_si128(_mm_or_si128(a, caixa),
                          _mm_loadu_si128(reinterpret_cast<const __m128i *>(mascara)));
        b = _mm_and_si128(_mm_or_si128(b, caixa),
                          _mm_loadu_si128(reinterpret_cast<const __m128i *>(mascara + 16)));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(linha), a);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(linha + 16), b);
        return;
    }
#else
    static_cast<void>(fim); // a byte at a time reads only the word's own letters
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
    Bloco bloco = {p, 0, 0}; // none held yet
    int palavras = 0;        // words finished
    for (;;) {
        p = procura(&bloco, p, fim, true);
        if (p == fim)
            break;
        const unsigned char *depois = procura(&bloco, p + 1, fim, false); // the byte ending it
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
