// What the stopwatch's marks bracket when the scanner times a batch, seen through a clock of this
// binary's own: a test of the scanner in an executable of its own, since its gettimeofday holds
// for the whole process.
#include "apoio.h"
#include "processaTexto.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <sys/time.h>
#include <vector>

namespace {

// One call of the clock: the mark it filled and the tree's words, with their counts, right then.
struct Leitura {
    const timeval *marca;
    std::map<std::string, int64_t> arvore;
};

// The clock the stopwatch reads (marcaRelogio calls gettimeofday): the system's, or, while a
// tree is watched, one that records its calls in order and answers each with the next of horas.
struct Relogio {
    NoArvore *const *raiz;      // the tree watched, or null
    std::vector<timeval> horas; // the times of the calls while it is watched
    std::vector<Leitura> leituras;
};

Relogio &relogio()
{
    static Relogio r = {};
    return r;
}

} // namespace

extern "C" int gettimeofday(timeval *__restrict marca, void *__restrict)
{
    Relogio &r = relogio();
    if (r.raiz == nullptr) {
        timespec agora;
        clock_gettime(CLOCK_REALTIME, &agora);
        marca->tv_sec = agora.tv_sec;
        marca->tv_usec = static_cast<suseconds_t>(agora.tv_nsec / 1000);
        return 0;
    }
    size_t chamada = r.leituras.size();
    r.leituras.push_back({marca, conteudo(*r.raiz)});
    *marca = chamada < r.horas.size() ? r.horas[chamada] : timeval{};
    return 0;
}

namespace {

// A batch goes to the tree between its two marks: the first, into inicio, before the tree holds
// any of its words; the second, into fim, once it holds all of them with their counts; and the
// time between them is added to the stopwatch after the second, across a second's edge too. The
// batch is emptied for the next words.
TEST(Scanner, MarcasEnvolvemAsInsercoesDoLote)
{
    NoArvore *raiz = arvoreDe({"ja", "tem", "palavras"});
    Lotes lotes;
    iniciaLotes(&lotes);
    const std::map<std::string, int64_t> antes = conteudo(raiz);
    std::map<std::string, int64_t> depois = antes;
    for (const char *p : {"tem", "novo", "tem", "ja", "outra"}) {
        guardaNaFileira(&lotes, p);
        auto [posicao, nova] = depois.emplace(p, 0);
        if (!nova)
            ++posicao->second;
    }
    Cronometro cronometro = {};
    resetTempo(&cronometro);
    int comparacoes = 0;

    Relogio &r = relogio();
    r = {&raiz, {{41, 999990}, {42, 5}}, {}};
    consome(&lotes, &raiz, &cronometro, &comparacoes);
    std::vector<Leitura> leituras = r.leituras;
    r = {};

    ASSERT_EQ(leituras.size(), 2u) << "a batch takes two marks";
    EXPECT_EQ(leituras[0].marca, &cronometro.inicio);
    EXPECT_EQ(leituras[0].arvore, antes) << "the first mark came after an insertion";
    EXPECT_EQ(leituras[1].marca, &cronometro.fim);
    EXPECT_EQ(leituras[1].arvore, depois) << "the second mark came before the last insertion";
    EXPECT_EQ(cronometro.segundos * 1000000L + cronometro.microssegundos, 15)
        << "the time booked is not the one between the marks";
    EXPECT_EQ(conteudo(raiz), depois);
    EXPECT_EQ(lotes.guardadas, 0);
    desalocaAVL(raiz);
}

} // namespace
