// The scanner's devices: the letters of a 64-byte window of the text as the bits of one word, and
// a word's copy into its row of a batch. Each fast path (SSE2, the base of x86-64) sits beside
// its byte-wise twin, and one place chooses between them: SSE2 where the machine has it, the
// byte-wise code otherwise, and everywhere where the build defines CONTAVOC_PORTATIL (the twin is
// then built and tested on every machine). Both ways read no byte past the text's end, and give
// the same bits and bytes on a machine of either byte order.
#ifndef VARREDURA_H
#define VARREDURA_H

#include "fileira.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__) && !defined(CONTAVOC_PORTATIL)
#define CONTAVOC_VARREDURA_SSE2 1
#include <emmintrin.h>
#else
#define CONTAVOC_VARREDURA_SSE2 0
#endif

namespace varredura {

constexpr long JANELA = 64; // bytes of a window: as many as a word has bits

// The letters of the POSIX locale: A-Z and a-z, nothing else.
inline bool ehLetra(unsigned char c)
{
    return static_cast<unsigned char>((c | 0x20) - 'a') < 26;
}

// letrasDaJanela(p): bit i set where p[i] is a letter, for i below JANELA; reads the JANELA bytes
// from p on, which the text must have.

// The byte-wise twin.
inline uint64_t letrasDaJanelaPortatil(const unsigned char *p)
{
    uint64_t letras = 0;
    for (int i = 0; i < JANELA; ++i)
        letras |= static_cast<uint64_t>(ehLetra(p[i])) << i;
    return letras;
}

// copiaFileira(fileira, p, letras, fim): writes the first letras letters at p (fewer than
// LARGURA_FILEIRA, so that a zero byte follows them) into the batch row fileira, lower-cased, and
// zero bytes behind them up to the row's end (LARGURA_FILEIRA bytes); fim ends the text.

// The byte-wise twin: reads the word's own letters only.
inline void copiaFileiraPortatil(char *fileira, const unsigned char *p, int letras)
{
    memset(fileira, 0, LARGURA_FILEIRA);
    for (int i = 0; i < letras; ++i)
        fileira[i] = static_cast<char>(p[i] | 0x20);
}

#if CONTAVOC_VARREDURA_SSE2
// Bit i set where the byte i of the 16 at p is a letter.
inline uint64_t letrasDoVetorSse2(const unsigned char *p)
{
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    // (byte | 0x20) - 'a' below 26, unsigned, is a letter; shifted by -128 the test is signed.
    __m128i desde = _mm_sub_epi8(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
    __m128i letras = _mm_cmplt_epi8(_mm_xor_si128(desde, _mm_set1_epi8(static_cast<char>(0x80))),
                                    _mm_set1_epi8(static_cast<char>(26 - 128)));
    return static_cast<uint16_t>(_mm_movemask_epi8(letras));
}

// Sixteen bytes a step.
inline uint64_t letrasDaJanelaSse2(const unsigned char *p)
{
    uint64_t letras = 0;
    for (int i = 0; i < JANELA; i += 16)
        letras |= letrasDoVetorSse2(p + i) << i;
    return letras;
}

// Two 16-byte vectors, where the text has the 32 bytes from p on: every byte takes the lower-case
// bit (only letters are kept) and a mask from a table clears those past the word.
inline void copiaFileiraSse2(char *fileira, const unsigned char *p, int letras,
                             const unsigned char *fim)
{
    static_assert(LARGURA_FILEIRA == 32, "a row takes two vectors");
    // 32 bytes that keep a byte and 32 that clear it: the 32 from 32 - letras on keep the first
    // letras bytes of a row and clear the others.
    static const unsigned char mantem[64] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                             0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                             0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                             0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    if (fim - p < 32) {
        copiaFileiraPortatil(fileira, p, letras);
        return;
    }
    const unsigned char *mascara = mantem + 32 - letras;
    __m128i caixa = _mm_set1_epi8(0x20);
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16));
    a = _mm_and_si128(_mm_or_si128(a, caixa),
                      _mm_loadu_si128(reinterpret_cast<const __m128i *>(mascara)));
    b = _mm_and_si128(_mm_or_si128(b, caixa),
                      _mm_loadu_si128(reinterpret_cast<const __m128i *>(mascara + 16)));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(fileira), a);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(fileira + 16), b);
}
#endif

// The one place that chooses.
inline uint64_t letrasDaJanela(const unsigned char *p)
{
#if CONTAVOC_VARREDURA_SSE2
    return letrasDaJanelaSse2(p);
#else
    return letrasDaJanelaPortatil(p);
#endif
}

inline void copiaFileira(char *fileira, const unsigned char *p, int letras,
                         const unsigned char *fim)
{
#if CONTAVOC_VARREDURA_SSE2
    copiaFileiraSse2(fileira, p, letras, fim);
#else
    static_cast<void>(fim);
    copiaFileiraPortatil(fileira, p, letras);
#endif
}

} // namespace varredura

#endif
