// What the stopwatch's marks bracket when the scanner times a batch, seen through a clock of
// this binary's own and the tree's pages closed to every access: a test of the scanner in an
// executable of its own, since its gettimeofday and its SIGSEGV handler hold for the whole
// process.
#include "apoio.h"
#include "processaTexto.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <ctime>
#include <string>
#include <sys/mman.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

namespace {
/*
 * What consome's marks bracket, seen without a clock of the product's own: this test binary
 * defines gettimeofday, which the stopwatch's marcaRelogio calls, so that while a batch is timed
 * each mark notes what the tree has been through when it is taken; and the pages of the tree's
 * nodes are closed to every access, so that the first touch of the tree, the warming walk's in a
 * warmed batch, is seen as it happens.
 */
namespace relogio {

struct Marca {
    bool arvoreTocada; // the tree's nodes had been touched when the mark was taken
    bool loteCompleto; // every word of the batch was in the tree with its count by then
};

// What the marks of the batch being watched saw.
struct Observacao {
    bool ligada;                  // gettimeofday notes the marks
    volatile sig_atomic_t tocada; // the tree's closed pages were touched
    char *paginas;                // the closed pages
    size_t bytes;
    NoArvore **raiz;                    // the tree being watched
    std::map<std::string, int64_t> fim; // what it must hold once the batch is in
    std::vector<Marca> marcas;
};

Observacao &observacao()
{
    static Observacao o = {};
    return o;
}

// The first touch of the closed pages: noted, and the pages opened again.
void tocou(int, siginfo_t *info, void *)
{
    Observacao &o = observacao();
    char *onde = static_cast<char *>(info->si_addr);
    if (onde < o.paginas || onde >= o.paginas + o.bytes)
        abort();
    o.tocada = 1;
    mprotect(o.paginas, o.bytes, PROT_READ | PROT_WRITE);
}

} // namespace relogio

} // namespace

// The wall clock of this test binary: the system's, and, while a batch is watched, a note of
// what the tree has been through at each mark.
extern "C" int gettimeofday(timeval *__restrict marca, void *__restrict)
{
    timespec agora;
    clock_gettime(CLOCK_REALTIME, &agora);
    marca->tv_sec = agora.tv_sec;
    marca->tv_usec = static_cast<suseconds_t>(agora.tv_nsec / 1000);
    relogio::Observacao &o = relogio::observacao();
    if (o.ligada) {
        bool tocada = o.tocada != 0;
        o.marcas.push_back({tocada, tocada && conteudo(*o.raiz) == o.fim});
    }
    return 0;
}

namespace {

// A batch's looks into the cache, any walk of its paths and its insertions lie between its two marks: no node of the tree is
// read before the first mark, and by the second every word is in with its count.
TEST(Scanner, MarcasEnvolvemCaminhadaEInsercoes)
{
    std::vector<std::string> palavras;
    palavras.reserve(2000);
    for (int i = 0; i < 2000; ++i)
        palavras.push_back(std::to_string(i * 7919 % 2000).insert(0, 1, 'w'));
    NoArvore *raiz = arvoreDe(palavras);
    Lotes lotes;
    iniciaLotes(&lotes);
    const std::vector<const char *> lote = {"w17", "w3",  "novo", "w1999", "w17", "outro",
                                            "w0",  "w5",  "w6",   "w7",    "w8",  "w9",
                                            "w10", "w11", "w12",  "zz"};
    ASSERT_LE(lote.size(), static_cast<size_t>(PALAVRAS_POR_LOTE));
    std::map<std::string, int64_t> esperado = conteudo(raiz);
    for (const char *p : lote) {
        guardaNaFileira(&lotes, p);
        auto [posicao, nova] = esperado.emplace(p, 0);
        if (!nova)
            ++posicao->second;
    }

    // The pages that hold the tree's nodes, closed.
    std::vector<const NoArvore *> pendentes = {raiz};
    uintptr_t menor = UINTPTR_MAX, maior = 0;
    while (!pendentes.empty()) {
        const NoArvore *no = pendentes.back();
        pendentes.pop_back();
        if (no == nullptr)
            continue;
        menor = std::min(menor, reinterpret_cast<uintptr_t>(no));
        maior = std::max(maior, reinterpret_cast<uintptr_t>(no) + 64);
        pendentes.push_back(no->esq);
        pendentes.push_back(no->dir);
    }
    uintptr_t pagina = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    relogio::Observacao &o = relogio::observacao();
    o = {};
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the first page boundary below the nodes
    o.paginas = reinterpret_cast<char *>(menor & ~(pagina - 1));
    o.bytes = ((maior + pagina - 1) & ~(pagina - 1)) - (menor & ~(pagina - 1));
    o.raiz = &raiz;
    o.fim = esperado;
    struct sigaction acao = {}, antes = {};
    acao.sa_sigaction = relogio::tocou;
    acao.sa_flags = SA_SIGINFO;
    sigemptyset(&acao.sa_mask);
    ASSERT_EQ(sigaction(SIGSEGV, &acao, &antes), 0);
    ASSERT_EQ(mprotect(o.paginas, o.bytes, PROT_NONE), 0);
    o.ligada = true;

    Cronometro cronometro = {};
    resetTempo(&cronometro);
    int comparacoes = 0;
    consome(&lotes, &raiz, &cronometro, &comparacoes);

    o.ligada = false;
    mprotect(o.paginas, o.bytes, PROT_READ | PROT_WRITE);
    sigaction(SIGSEGV, &antes, nullptr);
    ASSERT_EQ(o.marcas.size(), 2u);
    EXPECT_FALSE(o.marcas[0].arvoreTocada) << "the tree was read before the first mark";
    EXPECT_TRUE(o.marcas[1].arvoreTocada);
    EXPECT_TRUE(o.marcas[1].loteCompleto) << "the second mark came before the last insertion";
    EXPECT_EQ(conteudo(raiz), esperado);
    EXPECT_EQ(lotes.guardadas, 0);
    desalocaAVL(raiz);
}

} // namespace