// The word scanner: which words a text yields, and the count it returns.
#include "apoio.h"
#include "lotes.h"
#include "processaTexto.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

struct CasoTexto {
    const char *nome;
    std::string texto;                       // may hold zero bytes: scanning stops at the first
    int palavras;                            // returned count
    int comparacoes;                         // those of inserting the words one by one
    std::map<std::string, int64_t> esperado; // word -> repeticoes in a fresh tree
    const char *forma;                       // the tree the words build, see forma()
};

std::string todosOsBytes()
{
    std::string bytes;
    for (int c = 1; c < 256; ++c)
        bytes += static_cast<char>(c);
    return bytes;
}

TEST(Scanner, PalavrasDoTexto)
{
    // clang-format off
    const CasoTexto casos[] = {
        {"empty", "", 0, 0, {}, "."},
        {"separators only", " \t\r\n0123456789.,;:!?'\"-_()[]{}", 0, 0, {}, "."},
        {"case folded", "Casa casa CASA", 3, 4, {{"casa", 2}}, "casa="},
        {"20 letters whole", "abcdefghijklmnopqrst", 1, 0, {{"abcdefghijklmnopqrst", 0}},
         "abcdefghijklmnopqrst="},
        {"25 letters cut to 20", "ABCDEFGHIJKLMNOPQRSTUVWXY z", 2, 2,
         {{"abcdefghijklmnopqrst", 0}, {"z", 0}}, "(. abcdefghijklmnopqrst> z=)"},
        {"apostrophe, hyphen, digit", "d'agua guarda-chuva x2y", 6, 16,
         {{"d", 0}, {"agua", 0}, {"guarda", 0}, {"chuva", 0}, {"x", 0}, {"y", 0}},
         "((. agua> chuva=) d= (guarda= x= y=))"},
        {"accented bytes separate", "caf\xe9 a\xc3\xa7\xc3\xa3o", 3, 3,
         {{"caf", 0}, {"a", 0}, {"o", 0}}, "(a= caf= o=)"},
        {"last word at the end", "um dois", 2, 1, {{"um", 0}, {"dois", 0}}, "(dois= um< .)"},
        {"zero byte ends the text", std::string("fim\0depois", 10), 1, 0, {{"fim", 0}}, "fim="},
        {"one-letter words", "a e o a", 4, 9, {{"a", 1}, {"e", 0}, {"o", 0}}, "(a= e= o=)"},
        {"every byte value", todosOsBytes(), 2, 2, {{"abcdefghijklmnopqrst", 1}},
         "abcdefghijklmnopqrst="},
        {"CR LF lines", "linha\r\nlinha\r\n", 2, 2, {{"linha", 1}}, "linha="},
        {"comparisons add up", "m f t c h k", 6, 13,
         {{"c", 0}, {"f", 0}, {"h", 0}, {"k", 0}, {"m", 0}, {"t", 0}},
         "((c= f< .) h= (k= m= t=))"},
    };
    // clang-format on
    for (const CasoTexto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        NoArvore *raiz;
        criaArvoreAVL(&raiz);
        Cronometro cronometro = {};
        resetTempo(&cronometro);
        int comparacoes = 0;
        EXPECT_EQ(processaTexto(caso.texto.c_str(), &raiz, &cronometro, &comparacoes),
                  caso.palavras);
        EXPECT_EQ(conteudo(raiz), caso.esperado);
        EXPECT_EQ(comparacoes, caso.comparacoes);
        EXPECT_EQ(forma(raiz), caso.forma);
        desalocaAVL(raiz);
    }
}

TEST(Scanner, TextoVazioNaoMarcaTempo)
{
    NoArvore *raiz;
    criaArvoreAVL(&raiz);
    Cronometro cronometro = {};
    cronometro.inicio = {7, 7};
    cronometro.fim = {9, 9};
    resetTempo(&cronometro);
    int comparacoes = 0;
    EXPECT_EQ(processaTexto("  12 ", &raiz, &cronometro, &comparacoes), 0);
    EXPECT_EQ(convert2sec(&cronometro), 0.0);
    EXPECT_EQ(cronometro.inicio.tv_sec, 7);
    EXPECT_EQ(cronometro.fim.tv_usec, 9);
    EXPECT_EQ(comparacoes, 0);
}

TEST(Scanner, TextoAusenteEncerra)
{
    Resultado r = executa([] {
        NoArvore *raiz = nullptr;
        Cronometro cronometro = {};
        int comparacoes = 0;
        processaTexto(nullptr, &raiz, &cronometro, &comparacoes);
        return 0;
    });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.saida, "\nErro.: Texto a ser processado eh nulo\n");
}

// A text of random words, enough distinct ones for the scanner to hand them over in batches
// partway through, each followed by one separator; the words as the scanner yields them go to
// *palavras. Every twelfth word repeats an earlier one; some share their first eight letters,
// some are longer than the scanner keeps.
std::string textoGrande(int quantas, unsigned semente, std::vector<std::string> *palavras)
{
    std::mt19937 gerador(semente);
    std::uniform_int_distribution<int> letra(0, 25);
    std::uniform_int_distribution<int> tamanho(1, 24);
    const char *separadores[] = {" ", "\n", ", ", "-", "0"};
    std::string texto;
    for (int i = 0; i < quantas; ++i) {
        std::string palavra;
        if (i % 12 == 11) {
            palavra = (*palavras)[gerador() % palavras->size()];
        } else {
            palavra = i % 5 == 0 ? "prefixos" : ""; // eight letters that many words share
            for (int n = tamanho(gerador); n > 0; --n)
                palavra += static_cast<char>((i % 3 == 0 ? 'A' : 'a') + letra(gerador));
        }
        texto += palavra + separadores[i % 5];
        for (char &c : palavra)
            c = static_cast<char>(c | 0x20);
        palavras->push_back(palavra.substr(0, TAMANHO_MAXIMO_PALAVRA));
    }
    return texto;
}

// The tree, counts and comparisons that processaTexto gives for texto must be those of
// inserting palavras one by one.
static void confereComoPalavraAPalavra(const std::string &texto,
                                       const std::vector<std::string> &palavras)
{
    NoArvore *esperada;
    criaArvoreAVL(&esperada);
    int comparacoesEsperadas = 0;
    for (const std::string &palavra : palavras) {
        int mudouAltura = 0;
        insereAVL(&esperada, palavra.c_str(), &mudouAltura, &comparacoesEsperadas);
    }
    NoArvore *raiz;
    criaArvoreAVL(&raiz);
    Cronometro cronometro = {};
    resetTempo(&cronometro);
    int comparacoes = 0;
    EXPECT_EQ(processaTexto(texto.c_str(), &raiz, &cronometro, &comparacoes),
              static_cast<int>(palavras.size()));
    EXPECT_EQ(comparacoes, comparacoesEsperadas);
    EXPECT_EQ(conteudo(raiz), conteudo(esperada));
    EXPECT_TRUE(forma(raiz) == forma(esperada)); // the strings are too long to print
    desalocaAVL(raiz);
    desalocaAVL(esperada);
}

// In a large tree the words are handed over in batches after a warming walk: the tree, its
// counts and the comparisons must be those of inserting the same words one by one, whatever
// the size of the last batch and however the text ends.
TEST(Scanner, ArvoreGrandeComoPalavraAPalavra)
{
    const struct {
        const char *nome;
        int palavras;      // random words, each with its separator
        std::string final; // bytes behind them; each yields the word "fim" before any zero byte
    } casos[] = {
        {"full batches", 40000, ""},
        {"one more word", 40001, ""},
        {"one short of a batch", 40015, ""},
        {"last word at the end", 40007, "Fim"},
        {"zero byte ends it", 40003, std::string("fim\0mais palavras", 17)},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        std::vector<std::string> palavras;
        std::string texto = textoGrande(caso.palavras, 7, &palavras) + caso.final;
        if (!caso.final.empty())
            palavras.emplace_back("fim");

        ASSERT_GT(palavras.size(),
                  size_t{PALAVRAS_ENTRE_ENSAIOS + LOTES_DO_ENSAIO * LOTE_CAMINHOS});
        confereComoPalavraAPalavra(texto, palavras);
    }
}

// A text may end anywhere in its first trial, whose batches go in whatever the clock says: in a
// warmed batch, in one that is not, in a batch cut short, or right as the trial decides.
TEST(Lotes, FimNoEnsaioComoPalavraAPalavra)
{
    const struct {
        const char *nome;
        int palavras; // words of the text
    } casos[] = {
        {"the trial's first word", PALAVRAS_ENTRE_ENSAIOS + 1},
        {"one short of its first batch", PALAVRAS_ENTRE_ENSAIOS + LOTE_CAMINHOS - 1},
        {"its first batch whole", PALAVRAS_ENTRE_ENSAIOS + LOTE_CAMINHOS},
        {"one into its second batch", PALAVRAS_ENTRE_ENSAIOS + LOTE_CAMINHOS + 1},
        {"its last batch whole", PALAVRAS_ENTRE_ENSAIOS + LOTES_DO_ENSAIO * LOTE_CAMINHOS},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        std::vector<std::string> palavras;
        std::string texto = textoGrande(caso.palavras, 11, &palavras);
        confereComoPalavraAPalavra(texto, palavras);
    }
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
        EXPECT_EQ(guardaPalavra(lotes), GUARDADA);
    EXPECT_EQ(guardaPalavra(lotes), ENTREGA_LOTE);
    bool aquecido = aqueceLote(lotes);
    Cronometro cronometro = {};
    cronometro.inicio = {41, 999990};
    cronometro.fim = {42, static_cast<suseconds_t>(microssegundos - 10)};
    anotaLote(lotes, &cronometro);
    return aquecido;
}

// Made-up histories of a text: its first words go one by one, then a trial warms every other
// batch, and the times of its batches decide how the words go until the next trial.
TEST(Lotes, AgendaDoEnsaio)
{
    const struct {
        const char *nome;
        long aquecido; // microseconds of each warmed batch of the trial
        long simples;  // of each other batch
        ModoLotes depois;
    } casos[] = {
        {"the walk halves the time", 20, 40, AQUECIDAS},
        {"the walk saves nothing", 30, 30, AVULSAS},
        {"the walk costs", 45, 30, AVULSAS},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        Lotes lotes;
        iniciaLotes(&lotes);
        for (int i = 0; i < PALAVRAS_ENTRE_ENSAIOS; ++i)
            ASSERT_EQ(guardaPalavra(&lotes), ENTREGA_AVULSA) << "word " << i;
        ASSERT_EQ(lotes.modo, ENSAIO);
        for (int i = 0; i < LOTES_DO_ENSAIO; ++i) {
            bool esperado = i % 2 == 0; // the first batch warmed, then every other one
            ASSERT_EQ(umLote(&lotes, esperado ? caso.aquecido : caso.simples), esperado)
                << "batch " << i;
            ASSERT_EQ(lotes.modo, i + 1 < LOTES_DO_ENSAIO ? ENSAIO : caso.depois) << "batch " << i;
        }
        // Until the next trial, PALAVRAS_ENTRE_ENSAIOS words go as decided.
        for (int i = 0; i < PALAVRAS_ENTRE_ENSAIOS / LOTE_CAMINHOS; ++i) {
            if (caso.depois == AQUECIDAS) {
                ASSERT_EQ(lotes.modo, AQUECIDAS) << "batch " << i;
                ASSERT_TRUE(umLote(&lotes, caso.aquecido)) << "batch " << i;
            } else {
                for (int j = 0; j < LOTE_CAMINHOS; ++j)
                    ASSERT_EQ(guardaPalavra(&lotes), ENTREGA_AVULSA) << "batch " << i;
            }
        }
        EXPECT_EQ(lotes.modo, ENSAIO);
    }
}

// Runs a trial on *lotes, whose warmed batches pay or not, then feeds words (one by one, or in
// warmed batches, as decided) until the next trial begins; returns how many.
int esperaAposEnsaio(Lotes *lotes, bool paga)
{
    for (int i = 0; i < LOTES_DO_ENSAIO; ++i)
        umLote(lotes, i % 2 == 0 && paga ? 20 : 40);
    int palavras = 0;
    while (lotes->modo != ENSAIO && palavras <= ESPERA_MAXIMA) {
        if (lotes->modo == AQUECIDAS) {
            umLote(lotes, 20);
            palavras += LOTE_CAMINHOS;
        } else {
            guardaPalavra(lotes);
            palavras += 1;
        }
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
    EXPECT_EQ(guardaPalavra(&lotes), GUARDADA);
    EXPECT_FALSE(aqueceLote(&lotes));
    EXPECT_EQ(guardaPalavra(&lotes), GUARDADA);
    EXPECT_TRUE(aqueceLote(&lotes));
}

} // namespace
