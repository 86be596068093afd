// Word key: a word prepared once for a descent, then compared with stored texts as big-endian
// integers, eight bytes a step, in exactly the order strcmp gives.
//
// A stored text must be kept as guardaTexto writes it: zero-padded to a whole number of 8-byte
// words (espacoDoTexto bytes), so that a comparison may read it eight bytes at a time.
//
// The descent calls comparaChave at every node it passes, so the functions are defined here, to
// be inlined into it; the declarations with their contracts come first.
#ifndef CHAVEPALAVRA_H
#define CHAVEPALAVRA_H

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// A word prepared for comparisons: its first 24 bytes, zero-padded, as three big-endian
// integers. A scanner word (at most 20 letters) is decided within them.
struct Chave {
    const char *texto;  // the word; must outlive the key
    uint64_t pedaco[3]; // bytes 0-7, 8-15, 16-23 of the padded word, big-endian
    size_t tamanho;     // letters of the word; from 24 on, the rest is compared with strcmp
};

// Bytes that the stored text of a word of letras letters takes: the word, its zero and the
// padding up to a whole number of 8-byte words.
inline size_t espacoDoTexto(size_t letras);

// Writes the word palavra, of letras letters, at destino as a stored text (espacoDoTexto bytes).
inline void guardaTexto(char *destino, const char *palavra, size_t letras);

// The key of the zero-terminated palavra. Reads no byte past its zero.
inline Chave preparaChave(const char *palavra);

// The same key for a word held in a batch's row (fileira.h): tamanho letters, then zero bytes up
// to the row's 24th byte at least, so that the key's three integers are read whole, with no
// length counted and no branch on it.
inline Chave chaveDaFileira(const char *fileira, size_t tamanho);

// strcmp(chave->texto, termo) in sign, for a termo that guardaTexto wrote. Reads the i-th 8 bytes
// of termo only when the bytes before them are letters equal to the key's, so never beyond its
// padding.
inline int comparaChave(const Chave *chave, const char *termo);

// The first eight bytes of the key's word and of a stored text as integers of the same order,
// for a walk that only needs to guess a descent cheaply: where inicioDaChave(chave) is less than
// inicioDoTexto(termo), the key sorts before termo; where it is greater, after; where the two
// are equal, the bytes from the ninth on decide (comparaChave). inicioDoTexto reads the first 8
// bytes of termo, a text that guardaTexto wrote.
inline uint64_t inicioDaChave(const Chave *chave);
inline uint64_t inicioDoTexto(const char *termo);

/*
 * Definitions. The key integers are read straight from the word, never past its zero byte, and
 * without a copy: a copy made with stores of other sizes than the loads that follow it stalls
 * every one of them. A part of fewer than 8 letters is read with loads that overlap inside the
 * word. The helpers of the namespace serve these definitions alone and are no part of the offer.
 * The integers are the same on a machine of either byte order: a little-endian one swaps its
 * loads, a big-endian one takes them as they are.
 */
namespace chaveInterna {

// Whether the machine is little-endian (lowest byte first); otherwise it is big-endian.
constexpr bool PEQUENA = std::endian::native == std::endian::little;

// The value of the sizeof(T) bytes at texto, in the machine's order.
template <typename T> inline uint64_t carregaBytes(const char *texto)
{
    T valor;
    memcpy(&valor, texto, sizeof valor);
    return valor;
}

// The big-endian value of 8 bytes whose value in the machine's order is valor: the same on a
// big-endian machine, swapped on a little-endian one.
inline uint64_t emGrandeFinal(uint64_t valor)
{
    if constexpr (PEQUENA)
        return __builtin_bswap64(valor);
    else
        return valor;
}

// Big-endian value of 8 bytes.
inline uint64_t oitoBytes(const char *texto)
{
    return emGrandeFinal(carregaBytes<uint64_t>(texto));
}

// Big-endian value of the word's first tamanho < 8 bytes, zero-padded to 8: bytes 0-3 and
// tamanho-3..tamanho (its zero byte last) cover a word of 3 or more, bytes 0-1 (the zero byte
// among them for a single letter) a shorter one. The loads overlap on equal bytes, so an or
// joins them.
inline uint64_t inicioCurto(const char *texto, size_t tamanho)
{
    uint64_t valor = 0; // the bytes in the machine's order, as 8 bytes from texto would load
    if (tamanho >= 3) {
        uint64_t inicio = carregaBytes<uint32_t>(texto);
        uint64_t final = carregaBytes<uint32_t>(texto + tamanho - 3);
        size_t desloca = 8 * (tamanho - 3); // bits of the bytes before the final four
        if constexpr (PEQUENA)
            valor = inicio | final << desloca;
        else
            valor = inicio << 32 | final << (32 - desloca);
    } else if (tamanho >= 1) {
        uint64_t inicio = carregaBytes<uint16_t>(texto);
        valor = PEQUENA ? inicio : inicio << 48;
    }
    return emGrandeFinal(valor);
}

// Big-endian value of the bytes from desde to the end of a word of tamanho bytes, fewer than 8
// of them, zero-padded to 8; the word has at least 8 bytes. They are the last of the word's last
// 8 bytes, moved to the front.
inline uint64_t finalCurto(const char *texto, size_t desde, size_t tamanho)
{
    size_t faltam = tamanho - desde;
    if (faltam == 0)
        return 0;
    uint64_t ultimos = carregaBytes<uint64_t>(texto + tamanho - 8); // the word's last 8 bytes
    size_t antes = 8 * (8 - faltam); // bits of the bytes before desde among them
    return emGrandeFinal(PEQUENA ? ultimos >> antes : ultimos << antes);
}

// Length of palavra: counted a byte at a time over the key's bytes, where a word of the scanner
// always ends (the steps then repeat those the scanner has just taken over the same word and are
// well predicted, where a call of strlen costs more than the whole count), and by strlen beyond.
inline size_t tamanhoDaPalavra(const char *palavra)
{
    size_t tamanho = 0;
    while (tamanho < sizeof(Chave::pedaco) && palavra[tamanho] != '\0')
        ++tamanho;
    if (tamanho == sizeof(Chave::pedaco))
        tamanho += strlen(palavra + tamanho);
    return tamanho;
}

} // namespace chaveInterna

inline size_t espacoDoTexto(size_t letras)
{
    return (letras + 1 + 7) & ~size_t{7};
}

inline void guardaTexto(char *destino, const char *palavra, size_t letras)
{
    memset(destino, 0, espacoDoTexto(letras)); // the padding behind the word is zero
    memcpy(destino, palavra, letras);
}

inline Chave preparaChave(const char *palavra)
{
    using namespace chaveInterna;
    size_t tamanho = tamanhoDaPalavra(palavra);
    Chave chave = {palavra, {0, 0, 0}, tamanho};
    if (tamanho < 8) {
        chave.pedaco[0] = inicioCurto(palavra, tamanho);
    } else if (tamanho < 16) {
        chave.pedaco[0] = oitoBytes(palavra);
        chave.pedaco[1] = finalCurto(palavra, 8, tamanho);
    } else {
        chave.pedaco[0] = oitoBytes(palavra);
        chave.pedaco[1] = oitoBytes(palavra + 8);
        chave.pedaco[2] = tamanho < 24 ? finalCurto(palavra, 16, tamanho) : oitoBytes(palavra + 16);
    }
    return chave;
}

inline Chave chaveDaFileira(const char *fileira, size_t tamanho)
{
    using chaveInterna::oitoBytes;
    return {fileira,
            {oitoBytes(fileira), oitoBytes(fileira + 8), oitoBytes(fileira + 16)},
            tamanho};
}

inline int comparaChave(const Chave *chave, const char *termo)
{
    using chaveInterna::oitoBytes;
    for (size_t i = 0; i < 3; ++i) {
        uint64_t outro = oitoBytes(termo + 8 * i);
        if (chave->pedaco[i] != outro)
            return chave->pedaco[i] < outro ? -1 : 1;
        if (((outro - 0x0101010101010101ULL) & ~outro & 0x8080808080808080ULL) != 0)
            return 0; // both end in these 8 bytes
    }
    // 24 equal bytes and no zero among them: both words have 24 letters or more.
    return strcmp(chave->texto + 24, termo + 24);
}

inline uint64_t inicioDaChave(const Chave *chave)
{
    return chave->pedaco[0];
}

inline uint64_t inicioDoTexto(const char *termo)
{
    return chaveInterna::oitoBytes(termo);
}

#endif
