// The batches: a batch inserted as its words one by one, the warming walk, and the trials that
// decide when batches are warmed.
#include "apoio.h"
#include "lotes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// A text may end anywhere in its first trial, whose batches go in warmed or not as the clock
// says: in a warmed batch, in one that is not, in a batch cut short, or right as the trial
// decides.
TEST(Lotes, FimNoEnsaioComoPalavraAPalavra)
{
    confereTextosGrandes(
        {
            {"the trial's first word", PALAVRAS_ENTRE_ENSAIOS + 1, ""},
            {"one short of its first batch", PALAVRAS_ENTRE_ENSAIOS + LOTE_CAMINHOS - 1, ""},
            {"its first batch whole", PALAVRAS_ENTRE_ENSAIOS + LOTE_CAMINHOS, ""},
            {"one into its second batch", PALAVRAS_ENTRE_ENSAIOS + LOTE_CAMINHOS + 1, ""},
            {"its last batch whole", PALAVRAS_ENTRE_ENSAIOS + LOTES_DO_ENSAIO * LOTE_CAMINHOS, ""},
        },
        11);
}

// The words of a batch and the tree it goes into.
struct CasoLote {
    const char *nome;
    std::vector<const char *> arvore; // inserted first, in order
    std::vector<const char *> lote;
};

// A batch, warmed or not, leaves the tree, its counts and the comparisons exactly as inserting
// its words one by one: words found and new in any order, a new word repeated within the batch,
// words that share their first eight letters or pass them, a batch into an empty tree.
TEST(Lotes, LoteComoPalavraAPalavra)
{
    const std::vector<const char *> base = {"m",
                                            "f",
                                            "t",
                                            "c",
                                            "h",
                                            "p",
                                            "x",
                                            "casa",
                                            "casamento",
                                            "casamentos",
                                            "b",
                                            "a",
                                            "zzzzzzzzzzzzzzzzzzzz"};
    const CasoLote casos[] = {
        {"all found", base, {"m", "f", "t", "c", "h", "p", "x", "a", "b", "casa", "m", "m"}},
        {"all new", base, {"d", "e", "g", "i", "j", "k", "l", "n", "o", "q", "r", "s", "u", "v"}},
        {"new first", base, {"d", "m", "f", "t", "c", "h", "p", "x"}},
        {"new last", base, {"m", "f", "t", "c", "h", "p", "x", "d"}},
        {"new twice", base, {"d", "m", "d", "f", "d", "t", "e", "e", "c"}},
        {"rotations between", base, {"a", "ab", "abc", "abcd", "m", "abcde", "f", "abcdef", "t"}},
        {"a rotation moves a found word down", {"b", "a", "c", "d"}, {"c", "e", "c", "a"}},
        {"eight letters shared",
         base,
         {"casament", "casamento", "casamentos", "casamentoz", "casamentosss", "casamento",
          "zzzzzzzzzzzzzzzzzzzz", "zzzzzzzzz"}},
        {"a full batch",
         base,
         {"m", "f", "d", "t", "c", "h", "q", "p", "x", "casa", "y", "casamento", "m", "b", "a",
          "w"}},
        {"one word", base, {"f"}},
        {"into an empty tree", {}, {"b", "a", "c", "b", "a", "d"}},
    };
    for (const CasoLote &caso : casos) {
        for (ModoLotes modo : {SIMPLES, AQUECIDAS}) {
            SCOPED_TRACE(std::string(caso.nome) + (modo == AQUECIDAS ? ", warmed" : ", plain"));
            NoArvore *esperada;
            NoArvore *raiz;
            criaArvoreAVL(&esperada);
            criaArvoreAVL(&raiz);
            int mudouAltura = 0;
            int ignoradas = 0;
            for (const char *p : caso.arvore) {
                insereAVL(&esperada, p, &mudouAltura, &ignoradas);
                insereAVL(&raiz, p, &mudouAltura, &ignoradas);
            }
            int comparacoesEsperadas = 0;
            for (const char *p : caso.lote)
                insereAVL(&esperada, p, &mudouAltura, &comparacoesEsperadas);

            Lotes lotes;
            iniciaLotes(&lotes);
            lotes.modo = modo;
            for (const char *p : caso.lote) {
                guardaNaLinha(&lotes, p);
            }
            int comparacoes = 0;
            insereLote(&lotes, &raiz, &comparacoes);
            EXPECT_EQ(comparacoes, comparacoesEsperadas);
            EXPECT_EQ(forma(raiz), forma(esperada));
            EXPECT_EQ(conteudo(raiz), conteudo(esperada));
            desalocaAVL(raiz);
            desalocaAVL(esperada);
        }
    }
}

// The warming walk reads the tree and changes nothing: not its shape, states or counts, whatever
// the words (present, absent, beyond either end, sharing their first eight letters with a node,
// longer than a key's 24 bytes) and however many of them; and it ends where insereAVL's search
// ends, at the word's node when it is there, having counted what that search counts.
TEST(Lotes, AquecimentoNaoMudaAArvoreEAchaAsPalavras)
{
    std::mt19937 gerador(3); // NOLINT(cert-msc32-c,cert-msc51-cpp): the same tree every run
    std::uniform_int_distribution<int> letra(0, 25);
    std::vector<std::string> palavras;
    NoArvore *raiz;
    criaArvoreAVL(&raiz);
    for (int i = 0; i < 40000; ++i) {
        std::string palavra = i % 4 == 0 ? "comecemos" : "";
        for (int n = 1 + i % 12; n > 0; --n)
            palavra += static_cast<char>('a' + letra(gerador));
        int mudouAltura = 0;
        int comparacoes = 0;
        insereAVL(&raiz, palavra.c_str(), &mudouAltura, &comparacoes);
        palavras.push_back(palavra);
    }
    const std::string antes = forma(raiz);
    const std::map<std::string, int64_t> contagens = conteudo(raiz);

    const std::vector<std::vector<std::string>> lotes = {
        {palavras[0]},
        {palavras[5], palavras[17], "comecemos", "comecemoz", palavras[39999], palavras[8]},
        {"a", "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzz", "m", "comecemosaaaaaaaaaaaaaaaaaaaaaaaaa"},
        std::vector<std::string>(palavras.begin() + 100, palavras.begin() + 100 + LOTE_CAMINHOS),
    };
    for (const auto &lote : lotes) {
        SCOPED_TRACE(lote[0]);
        std::vector<const char *> textos;
        textos.reserve(lote.size());
        for (const std::string &palavra : lote)
            textos.push_back(palavra.c_str());
        int quantas = static_cast<int>(textos.size());
        NoArvore *nos[LOTE_CAMINHOS];
        int custos[LOTE_CAMINHOS];
        uint32_t todas = (uint32_t{1} << quantas) - 1;
        uint32_t achadas = aqueceCaminhos(raiz, textos.data(), quantas, todas, nos, custos);
        EXPECT_TRUE(forma(raiz) == antes); // the strings are too long to print
        EXPECT_EQ(conteudo(raiz), contagens);
        for (int i = 0; i < quantas; ++i) {
            SCOPED_TRACE(lote[static_cast<size_t>(i)]);
            bool presente = contagens.count(lote[static_cast<size_t>(i)]) > 0;
            EXPECT_EQ((achadas >> i & 1) != 0, presente);
            if (presente) {
                EXPECT_EQ(nos[i]->verbete->termo, lote[static_cast<size_t>(i)]);
            }
            EXPECT_EQ(custos[i], custoInsercao(raiz, textos[static_cast<size_t>(i)]));
        }
    }
    desalocaAVL(raiz);
}

// Warming pays only where the warmed batches were clearly faster than the others of a trial.
TEST(Lotes, AquecimentoPaga)
{
    const struct {
        const char *nome;
        long aquecidos; // microseconds of the warmed batches
        long simples;   // microseconds of the others
        bool paga;
    } casos[] = {
        {"half the time", 500, 1000, true},     {"a third less", 2000, 3000, true},
        {"as long", 1000, 1000, false},         {"longer", 1500, 1000, false},
        {"within the noise", 999, 1000, false}, {"too short to tell", 0, 0, false},
        {"one tick against none", 1, 0, false}, {"none against many", 0, 100, true},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        EXPECT_EQ(aquecimentoPaga(caso.aquecidos, caso.simples), caso.paga);
    }
}

// Feeds *lotes one batch: LOTE_CAMINHOS words, then the batch's marks microssegundos apart (across
// a second's edge). Returns whether the batch was warmed.
bool umLote(Lotes *lotes, long microssegundos)
{
    for (int i = 1; i < LOTE_CAMINHOS; ++i)
        EXPECT_FALSE(guardaPalavra(lotes, 0));
    EXPECT_TRUE(guardaPalavra(lotes, 0));
    bool aquecido = aqueceLote(lotes);
    Cronometro cronometro = {};
    cronometro.inicio = {41, 999990};
    cronometro.fim = {42, static_cast<suseconds_t>(microssegundos - 10)};
    anotaLote(lotes, &cronometro);
    return aquecido;
}

// Made-up histories of a text: its first batches are not warmed, then a trial warms every other
// batch, and the times of its batches decide how the batches go until the next trial.
TEST(Lotes, AgendaDoEnsaio)
{
    const struct {
        const char *nome;
        long aquecido; // microseconds of each warmed batch of the trial
        long simples;  // of each other batch
        ModoLotes depois;
    } casos[] = {
        {"the walk halves the time", 20, 40, AQUECIDAS},
        {"the walk saves nothing", 30, 30, SIMPLES},
        {"the walk costs", 45, 30, SIMPLES},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        Lotes lotes;
        iniciaLotes(&lotes);
        for (int i = 0; i < PALAVRAS_ENTRE_ENSAIOS / LOTE_CAMINHOS; ++i) {
            ASSERT_EQ(lotes.modo, SIMPLES) << "batch " << i;
            ASSERT_FALSE(umLote(&lotes, 30)) << "batch " << i;
        }
        ASSERT_EQ(lotes.modo, ENSAIO);
        for (int i = 0; i < LOTES_DO_ENSAIO; ++i) {
            bool esperado = i % 2 == 0; // the first batch warmed, then every other one
            ASSERT_EQ(umLote(&lotes, esperado ? caso.aquecido : caso.simples), esperado)
                << "batch " << i;
            ASSERT_EQ(lotes.modo, i + 1 < LOTES_DO_ENSAIO ? ENSAIO : caso.depois) << "batch " << i;
        }
        // Until the next trial, PALAVRAS_ENTRE_ENSAIOS words go as decided.
        for (int i = 0; i < PALAVRAS_ENTRE_ENSAIOS / LOTE_CAMINHOS; ++i) {
            ASSERT_EQ(lotes.modo, caso.depois) << "batch " << i;
            ASSERT_EQ(umLote(&lotes, caso.aquecido), caso.depois == AQUECIDAS) << "batch " << i;
        }
        EXPECT_EQ(lotes.modo, ENSAIO);
    }
}

// Runs a trial on *lotes, whose warmed batches pay or not, then feeds batches until the next
// trial begins; returns how many words they held.
int esperaAposEnsaio(Lotes *lotes, bool paga)
{
    for (int i = 0; i < LOTES_DO_ENSAIO; ++i)
        umLote(lotes, i % 2 == 0 && paga ? 20 : 40);
    int palavras = 0;
    while (lotes->modo != ENSAIO && palavras <= ESPERA_MAXIMA) {
        umLote(lotes, 20);
        palavras += LOTE_CAMINHOS;
    }
    return palavras;
}

// Each trial in a row that finds no gain doubles the wait for the next, up to ESPERA_MAXIMA; a
// trial that finds a gain brings the wait back to PALAVRAS_ENTRE_ENSAIOS.
TEST(Lotes, EsperaEntreEnsaios)
{
    const struct {
        bool paga;  // the trial's warmed batches were faster
        int espera; // words until the next trial
    } historia[] = {
        {false, PALAVRAS_ENTRE_ENSAIOS},
        {false, 2 * PALAVRAS_ENTRE_ENSAIOS},
        {false, std::min(4 * PALAVRAS_ENTRE_ENSAIOS, ESPERA_MAXIMA)},
        {false, std::min(8 * PALAVRAS_ENTRE_ENSAIOS, ESPERA_MAXIMA)},
        {false, ESPERA_MAXIMA},
        {false, ESPERA_MAXIMA},
        {true, PALAVRAS_ENTRE_ENSAIOS},
        {false, PALAVRAS_ENTRE_ENSAIOS},
        {false, 2 * PALAVRAS_ENTRE_ENSAIOS},
        {true, PALAVRAS_ENTRE_ENSAIOS},
        {true, PALAVRAS_ENTRE_ENSAIOS},
    };
    Lotes lotes;
    iniciaLotes(&lotes);
    comecaEnsaio(&lotes);
    int ensaio = 0;
    for (const auto &passo : historia) {
        SCOPED_TRACE("trial " + std::to_string(ensaio++));
        ASSERT_EQ(esperaAposEnsaio(&lotes, passo.paga), passo.espera);
    }
}

// A batch of a single word, where a text ends, is never warmed: there is nothing to overlap.
TEST(Lotes, LoteDeUmaPalavraNaoAquece)
{
    Lotes lotes;
    iniciaLotes(&lotes);
    comecaEnsaio(&lotes);
    EXPECT_FALSE(guardaPalavra(&lotes, 0));
    EXPECT_FALSE(aqueceLote(&lotes));
    EXPECT_FALSE(guardaPalavra(&lotes, 0));
    EXPECT_TRUE(aqueceLote(&lotes));
}

} // namespace
