// The batches: a batch inserted as its words one by one, each of the three ways, and the trials
// that choose the way.
#include "apoio.h"
#include "lotes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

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
        for (Descida descida : {DIRETA, ANTECIPADA, AQUECIDA}) {
            static const char *const nomes[] = {", plain", ", asking ahead", ", warmed"};
            SCOPED_TRACE(std::string(caso.nome) + nomes[descida]);
            NoArvore *esperada = arvoreDe(caso.arvore);
            NoArvore *raiz = arvoreDe(caso.arvore);
            int comparacoesEsperadas = 0;
            insereTodas(&esperada, caso.lote, &comparacoesEsperadas);

            Lotes lotes;
            iniciaLotes(&lotes);
            lotes.descida = descida;
            for (const char *p : caso.lote)
                guardaNaLinha(&lotes, p);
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

// After a trial the fastest way is taken only where it clearly saved time against the way taken
// so far, beyond the noise of the marks; else the way stays.
TEST(Lotes, MelhorDescida)
{
    const struct {
        const char *nome;
        long tempos[DESCIDAS]; // microseconds of the trial's batches: plain, asking ahead, warmed
        Descida atual;
        Descida depois;
    } casos[] = {
        {"the walk halves the time", {1000, 1000, 500}, ANTECIPADA, AQUECIDA},
        {"plain a third faster", {2000, 3000, 3000}, ANTECIPADA, DIRETA},
        {"asking ahead a fifth faster", {1000, 800, 2000}, DIRETA, ANTECIPADA},
        {"the fastest of three", {900, 1000, 600}, ANTECIPADA, AQUECIDA},
        {"all as long", {1000, 1000, 1000}, DIRETA, DIRETA},
        {"within the noise", {1000, 950, 960}, DIRETA, DIRETA},
        {"exactly at its edge", {1000, 938, 960}, DIRETA, DIRETA},
        {"just beyond it", {1000, 937, 960}, DIRETA, ANTECIPADA},
        {"the way taken is the fastest", {1000, 1200, 1500}, DIRETA, DIRETA},
        {"too short to tell", {0, 0, 0}, AQUECIDA, AQUECIDA},
        {"one tick more than none", {0, 1, 1}, DIRETA, DIRETA},
        {"none against many", {100, 0, 100}, DIRETA, ANTECIPADA},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        EXPECT_EQ(melhorDescida(caso.tempos, caso.atual), caso.depois);
    }
}

// Feeds *lotes one batch: PALAVRAS_POR_LOTE words, then the batch's marks apart by the microseconds
// that tempos gives its way (across a second's edge). Returns the batch's way.
Descida umLote(Lotes *lotes, const long tempos[DESCIDAS])
{
    for (int i = 1; i < PALAVRAS_POR_LOTE; ++i)
        EXPECT_FALSE(guardaPalavra(lotes, 0));
    EXPECT_TRUE(guardaPalavra(lotes, 0));
    Descida descida = descidaDoLote(lotes);
    Cronometro cronometro = {};
    cronometro.inicio = {41, 999990};
    cronometro.fim = {42, static_cast<suseconds_t>(tempos[descida] - 10)};
    anotaLote(lotes, &cronometro);
    return descida;
}

// Made-up histories of a text: its first batches take plain descents, then a trial gives the
// three ways as many batches in turn, and the times of its batches decide the way until the next
// trial.
TEST(Lotes, AgendaDoEnsaio)
{
    const struct {
        const char *nome;
        long tempos[DESCIDAS]; // microseconds of each batch of the trial, by way
        Descida depois;
    } casos[] = {
        {"the walk halves the time", {40, 40, 20}, AQUECIDA},
        {"plain is the fastest", {30, 40, 60}, DIRETA},
        {"all as fast", {30, 30, 30}, DIRETA},
        {"asking ahead is the fastest", {40, 30, 45}, ANTECIPADA},
    };
    const long iguais[DESCIDAS] = {30, 30, 30};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        Lotes lotes;
        iniciaLotes(&lotes);
        for (int i = 0; i < PALAVRAS_ENTRE_ENSAIOS / PALAVRAS_POR_LOTE; ++i) {
            ASSERT_FALSE(lotes.emEnsaio) << "batch " << i;
            ASSERT_EQ(umLote(&lotes, iguais), DIRETA) << "batch " << i;
        }
        ASSERT_TRUE(lotes.emEnsaio);
        int lotesDe[DESCIDAS] = {};
        for (int i = 0; i < LOTES_DO_ENSAIO; ++i) {
            Descida descida = umLote(&lotes, caso.tempos);
            ++lotesDe[descida]; // the ways take turns
            ASSERT_EQ(lotesDe[descida], i / DESCIDAS + 1) << "batch " << i;
            ASSERT_EQ(lotes.emEnsaio, i + 1 < LOTES_DO_ENSAIO) << "batch " << i;
        }
        for (int n : lotesDe)
            EXPECT_EQ(n, LOTES_DO_ENSAIO / DESCIDAS);
        // Until the next trial, the batches go the way chosen.
        int palavras = 0;
        while (!lotes.emEnsaio && palavras <= ESPERA_MAXIMA) {
            ASSERT_EQ(umLote(&lotes, caso.tempos), caso.depois) << "word " << palavras;
            palavras += PALAVRAS_POR_LOTE;
        }
        EXPECT_EQ(palavras, PALAVRAS_ENTRE_ENSAIOS);
    }
}

// Runs a trial on *lotes in which the batches of the way rapida take half the time of the
// others, then feeds batches until the next trial begins; returns how many words they held.
int esperaAposEnsaio(Lotes *lotes, Descida rapida)
{
    long tempos[DESCIDAS] = {40, 40, 40};
    tempos[rapida] = 20;
    for (int i = 0; i < LOTES_DO_ENSAIO; ++i)
        umLote(lotes, tempos);
    int palavras = 0;
    while (!lotes->emEnsaio && palavras <= ESPERA_MAXIMA) {
        umLote(lotes, tempos);
        palavras += PALAVRAS_POR_LOTE;
    }
    return palavras;
}

// Each trial in a row that keeps the way doubles the wait for the next, up to ESPERA_MAXIMA; a
// trial that changes it brings the wait back to PALAVRAS_ENTRE_ENSAIOS.
TEST(Lotes, EsperaEntreEnsaios)
{
    const struct {
        Descida rapida; // the trial's fastest way; the text starts with plain descents
        int espera;     // words until the next trial
    } historia[] = {
        {DIRETA, PALAVRAS_ENTRE_ENSAIOS},
        {DIRETA, 2 * PALAVRAS_ENTRE_ENSAIOS},
        {DIRETA, std::min(4 * PALAVRAS_ENTRE_ENSAIOS, ESPERA_MAXIMA)},
        {DIRETA, std::min(8 * PALAVRAS_ENTRE_ENSAIOS, ESPERA_MAXIMA)},
        {DIRETA, std::min(16 * PALAVRAS_ENTRE_ENSAIOS, ESPERA_MAXIMA)},
        {DIRETA, std::min(32 * PALAVRAS_ENTRE_ENSAIOS, ESPERA_MAXIMA)},
        {DIRETA, ESPERA_MAXIMA},
        {DIRETA, ESPERA_MAXIMA},
        {AQUECIDA, PALAVRAS_ENTRE_ENSAIOS},
        {AQUECIDA, PALAVRAS_ENTRE_ENSAIOS},
        {AQUECIDA, 2 * PALAVRAS_ENTRE_ENSAIOS},
        {ANTECIPADA, PALAVRAS_ENTRE_ENSAIOS},
        {DIRETA, PALAVRAS_ENTRE_ENSAIOS},
        {DIRETA, PALAVRAS_ENTRE_ENSAIOS},
    };
    Lotes lotes;
    iniciaLotes(&lotes);
    comecaEnsaio(&lotes);
    int ensaio = 0;
    for (const auto &passo : historia) {
        SCOPED_TRACE("trial " + std::to_string(ensaio++));
        ASSERT_EQ(esperaAposEnsaio(&lotes, passo.rapida), passo.espera);
        ASSERT_EQ(lotes.descida, passo.rapida);
    }
}

// A batch of a single word, where a text ends, is never warmed: there is nothing to overlap.
TEST(Lotes, LoteDeUmaPalavraNaoAquece)
{
    Lotes lotes;
    iniciaLotes(&lotes);
    lotes.descida = AQUECIDA;
    EXPECT_FALSE(guardaPalavra(&lotes, 0));
    EXPECT_EQ(descidaDoLote(&lotes), ANTECIPADA);
    EXPECT_FALSE(guardaPalavra(&lotes, 0));
    EXPECT_EQ(descidaDoLote(&lotes), AQUECIDA);
}

} // namespace
