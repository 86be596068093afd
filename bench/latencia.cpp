// The host's state beside a benchmark table: the time of one load that misses every cache (a
// chase through a random cycle of 64-byte lines over 128 MiB, so each load waits on the one
// before) and the time of one gettimeofday call, the clock contavoc's stopwatch reads. Prints
// "latency NS clock NS", nanoseconds each. Every contender waits on memory in its own measure, so
// the first figure tells how loaded the memory system was while the table was taken.
#include <sys/time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr size_t LINHA = 64;                    // bytes a cache line
constexpr size_t LINHAS = (128u << 20) / LINHA; // lines of the chase
constexpr long PASSOS = 20000000;               // loads timed
constexpr long CHAMADAS = 10000000;             // gettimeofday calls timed

// One cache line of the chase: the index of the next line, padding.
struct Linha {
    size_t proxima;
    unsigned char resto[LINHA - sizeof(size_t)];
};

double agora()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// xorshift64: a fixed sequence, so every run chases the same cycle.
uint64_t sorteia(uint64_t *estado)
{
    *estado ^= *estado << 13;
    *estado ^= *estado >> 7;
    *estado ^= *estado << 17;
    return *estado;
}

// Links linhas into one cycle through all of them in a random order (Sattolo's shuffle).
void encadeia(Linha *linhas)
{
    size_t *ordem = static_cast<size_t *>(std::malloc(LINHAS * sizeof(size_t)));
    if (ordem == nullptr) {
        std::fprintf(stderr, "latencia: out of memory\n");
        std::exit(1);
    }
    for (size_t i = 0; i < LINHAS; ++i)
        ordem[i] = i;
    uint64_t estado = 88172645463325252u;
    for (size_t i = LINHAS - 1; i > 0; --i) {
        size_t j = sorteia(&estado) % i;
        size_t t = ordem[i];
        ordem[i] = ordem[j];
        ordem[j] = t;
    }
    for (size_t i = 0; i < LINHAS; ++i)
        linhas[ordem[i]].proxima = ordem[(i + 1) % LINHAS];
    std::free(ordem);
}

// Nanoseconds a load, each waiting on the one before.
double latencia(const Linha *linhas)
{
    size_t i = 0;
    double inicio = agora();
    for (long n = 0; n < PASSOS; ++n)
        i = linhas[i].proxima;
    double fim = agora();
    if (i == LINHAS) // never true: keeps the chase from being optimised away
        std::puts("");
    return (fim - inicio) * 1e9 / PASSOS;
}

// Nanoseconds a gettimeofday call.
double relogio()
{
    timeval t;
    double inicio = agora();
    for (long n = 0; n < CHAMADAS; ++n)
        gettimeofday(&t, nullptr);
    return (agora() - inicio) * 1e9 / CHAMADAS;
}

} // namespace

int main()
{
    Linha *linhas = static_cast<Linha *>(std::malloc(LINHAS * sizeof(Linha)));
    if (linhas == nullptr) {
        std::fprintf(stderr, "latencia: out of memory\n");
        return 1;
    }
    encadeia(linhas);
    std::printf("latency %.1f clock %.1f\n", latencia(linhas), relogio());
    std::free(linhas);
    return 0;
}
