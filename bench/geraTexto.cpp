// Writes the benchmark's synthetic text: random lower-case words of 5 to 10 letters, blank
// separated, ten to a line, until the next word would pass the size asked for. The generator is
// a fixed splitmix64, so a seed gives the same bytes on every machine; with the defaults
// (8388608 bytes, seed 20240917) the text holds about 987000 words, nearly all distinct.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// splitmix64: the next value of the sequence; advances *estado.
uint64_t proximo(uint64_t *estado)
{
    uint64_t z = (*estado += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: geraTexto OUT [BYTES [SEED]]\n");
        return 2;
    }
    const size_t limite = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 8388608;
    uint64_t estado = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 20240917;

    std::string texto;
    texto.reserve(limite);
    for (int n = 0;; ++n) {
        uint64_t r = proximo(&estado);
        size_t letras = 5 + r % 6; // 5 to 10
        if (texto.size() + letras + 1 > limite)
            break;
        for (size_t i = 0; i < letras; ++i)
            texto += static_cast<char>('a' + proximo(&estado) % 26);
        texto += n % 10 == 9 ? '\n' : ' ';
    }
    FILE *saida = std::fopen(argv[1], "wb");
    if (saida == nullptr || std::fwrite(texto.data(), 1, texto.size(), saida) != texto.size() ||
        std::fclose(saida) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
