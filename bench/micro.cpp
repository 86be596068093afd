// Micro-benchmarks of the two hot paths of loading a file: insertion into the word tree
// (repeats of known words, as in prose, and a stream of new words) and the scanner with its
// batches.
#include "arvoreAVL.h"
#include "arvoreDe.h"
#include "marcaRelogio.h"
#include "processaTexto.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Deterministic random words of 5 to 10 lower-case letters (splitmix64 from a fixed seed).
std::vector<std::string> palavrasAleatorias(size_t quantas)
{
    uint64_t estado = 7;
    auto proximo = [&estado] {
        uint64_t z = (estado += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    };
    std::vector<std::string> palavras(quantas);
    for (std::string &p : palavras) {
        size_t letras = 5 + proximo() % 6;
        for (size_t i = 0; i < letras; ++i)
            p += static_cast<char>('a' + proximo() % 26);
    }
    return palavras;
}

// Repeats: a tree of range(0) distinct words, then every insertion finds its word.
void BM_InsereRepetida(benchmark::State &state)
{
    std::vector<std::string> palavras = palavrasAleatorias(static_cast<size_t>(state.range(0)));
    int mudouAltura = 0;
    int comparacoes = 0;
    NoArvore *raiz = arvoreDe(palavras, &comparacoes);
    size_t i = 0;
    while (state.KeepRunning()) {
        insereAVL(&raiz, palavras[i].c_str(), &mudouAltura, &comparacoes);
        i = i + 1 == palavras.size() ? 0 : i + 1;
    }
    benchmark::DoNotOptimize(comparacoes);
    state.SetItemsProcessed(state.iterations());
    desalocaAVL(raiz);
}
BENCHMARK(BM_InsereRepetida)->Arg(1 << 10)->Arg(1 << 14)->Arg(1 << 20);

// New words: range(0) distinct words into an empty tree; the release is not timed.
void BM_InsereNovas(benchmark::State &state)
{
    std::vector<std::string> palavras = palavrasAleatorias(static_cast<size_t>(state.range(0)));
    while (state.KeepRunning()) {
        int comparacoes = 0;
        NoArvore *raiz = arvoreDe(palavras, &comparacoes);
        benchmark::DoNotOptimize(comparacoes);
        state.PauseTiming();
        desalocaAVL(raiz);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_InsereNovas)->Arg(1 << 14)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// The scanner over 1 MiB of one kind of text; bytes per second is the figure to read.
void escaneia(benchmark::State &state, const std::string &texto)
{
    Cronometro cronometro = {};
    NoArvore *raiz;
    criaArvoreAVL(&raiz);
    while (state.KeepRunning()) {
        int comparacoes = 0;
        resetTempo(&cronometro);
        benchmark::DoNotOptimize(processaTexto(texto.c_str(), &raiz, &cronometro, &comparacoes));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(texto.size()));
    desalocaAVL(raiz);
}

std::string repete(const std::string &pedaco, size_t tamanho)
{
    std::string texto;
    while (texto.size() < tamanho)
        texto += pedaco;
    return texto;
}

constexpr size_t MEGA = 1 << 20;

// No letters at all: the text's length and the search for a first letter alone, which classifies
// every byte (sixteen at a time where SSE2 is there) and finds none; no word is copied or inserted.
void BM_ScannerSeparadores(benchmark::State &state)
{
    escaneia(state, repete(" ,.;:!?0123456789\n\t-'\"()", MEGA));
}
BENCHMARK(BM_ScannerSeparadores);

// Runs far past 20 letters: mostly dropped letters, one word per 100 bytes.
void BM_ScannerPalavrasLongas(benchmark::State &state)
{
    escaneia(state, repete(std::string(99, 'X') + " " + std::string(99, 'y') + "\n", MEGA));
}
BENCHMARK(BM_ScannerPalavrasLongas);

// Prose-like: short words of a small vocabulary, in batches of LOTE_MAXIMO between two clock marks.
void BM_ScannerPalavrasCurtas(benchmark::State &state)
{
    escaneia(state, repete("And God said, Let there be light: and there was light.\n", MEGA));
}
BENCHMARK(BM_ScannerPalavrasCurtas);

} // namespace

BENCHMARK_MAIN();
