// Writes one of the benchmark's synthetic texts: lower-case words, blank separated, ten to a
// line, until the next word would pass the size asked for. The generator is a fixed splitmix64,
// so the same arguments give the same bytes on every machine.
//
// Without a vocabulary: random words of 5 to 10 letters, each letter drawn anew, so nearly every
// word is distinct; with the defaults (8388608 bytes, seed 20240917) about 987000 words.
//
// With a vocabulary of N words: first N distinct words of 3 to 10 random letters, always the same
// ones in the same ranks for the same N (their seed is N's own); then the text draws each word
// from them with Zipf frequencies of exponent 1 (the word of rank k with weight 1/k), from SEED.
// Texts of different seeds over one vocabulary share its words and their frequencies.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// splitmix64: the next value of the sequence; advances *estado.
uint64_t proximo(uint64_t *estado)
{
    uint64_t z = (*estado += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// A uniform double in [0, 1) from the next value of *estado.
double uniforme(uint64_t *estado)
{
    return static_cast<double>(proximo(estado) >> 11) * 0x1.0p-53;
}

// quantas distinct words of 3 to 10 random letters, from a seed of their own.
std::vector<std::string> vocabulario(size_t quantas)
{
    uint64_t estado = 0x5EEDULL * quantas + 1;
    std::unordered_set<std::string> vistas;
    std::vector<std::string> palavras;
    palavras.reserve(quantas);
    while (palavras.size() < quantas) {
        std::string palavra;
        for (size_t letras = 3 + proximo(&estado) % 8; letras > 0; --letras)
            palavra += static_cast<char>('a' + proximo(&estado) % 26);
        if (vistas.insert(palavra).second)
            palavras.push_back(palavra);
    }
    return palavras;
}

// The text of random words of 5 to 10 letters, each letter drawn anew.
std::string aleatorio(size_t limite, uint64_t estado)
{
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
    return texto;
}

// The text of words drawn with Zipf frequencies from the vocabulary of quantas words.
std::string zipf(size_t limite, uint64_t estado, size_t quantas)
{
    std::vector<std::string> palavras = vocabulario(quantas);
    std::vector<double> acumulado(quantas); // sum of the weights 1/k of ranks 1..k+1
    double soma = 0;
    for (size_t k = 0; k < quantas; ++k)
        acumulado[k] = soma += 1.0 / static_cast<double>(k + 1);
    std::string texto;
    texto.reserve(limite);
    for (int n = 0;; ++n) {
        double alvo = uniforme(&estado) * soma;
        size_t k = static_cast<size_t>(std::upper_bound(acumulado.begin(), acumulado.end(), alvo) -
                                       acumulado.begin());
        const std::string &palavra = palavras[std::min(k, quantas - 1)];
        if (texto.size() + palavra.size() + 1 > limite)
            break;
        texto += palavra;
        texto += n % 10 == 9 ? '\n' : ' ';
    }
    return texto;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 5) {
        std::fprintf(stderr, "usage: geraTexto OUT [BYTES [SEED [VOCABULARY]]]\n");
        return 2;
    }
    const size_t limite = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 8388608;
    const uint64_t semente = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 20240917;
    const size_t quantas = argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 0;

    std::string texto = quantas > 0 ? zipf(limite, semente, quantas) : aleatorio(limite, semente);
    FILE *saida = std::fopen(argv[1], "wb");
    if (saida == nullptr || std::fwrite(texto.data(), 1, texto.size(), saida) != texto.size() ||
        std::fclose(saida) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
