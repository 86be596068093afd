// The word scanner: which words a text yields, and the count it returns.
#include "apoio.h"
#include "processaTexto.h"

#include <gtest/gtest.h>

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

        NoArvore *esperada;
        criaArvoreAVL(&esperada);
        int comparacoesEsperadas = 0;
        for (const std::string &palavra : palavras) {
            int mudouAltura = 0;
            insereAVL(&esperada, palavra.c_str(), &mudouAltura, &comparacoesEsperadas);
        }
        ASSERT_TRUE(caminhosAquecem(esperada)); // the batches are really taken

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
}

} // namespace
