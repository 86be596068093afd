// The word scanner: which words a text yields, and the count it returns.
#include "achados.h"
#include "apoio.h"
#include "caminhosEmPasso.h"
#include "processaTexto.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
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

// "ab" behind every byte value that is not a letter, from 1 to 255: 203 words, all alike, in a
// text long enough for the scanner's wide pieces, whose letter test meets every byte value.
std::string separadoresEntreLetras()
{
    std::string texto;
    for (int c = 1; c < 256; ++c)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            texto += "ab" + std::string(1, static_cast<char>(c));
    return texto;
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
        {"every separator between letters", separadoresEntreLetras(), 203, 404, {{"ab", 202}},
         "ab="},
        {"letters' neighbours in a long text", "a@b[c`d{e/f:g                                   ",
         7, 28, {{"a", 0}, {"b", 0}, {"c", 0}, {"d", 0}, {"e", 0}, {"f", 0}, {"g", 0}},
         "((a= b= c=) d= (e= f= g=))"},
        {"a word across a 64-byte window's edge", std::string(60, ' ') + "Palavra" + std::string(70, ' '),
         1, 0, {{"palavra", 0}}, "palavra="},
        {"a word ending at a window's end", std::string(60, ' ') + "abcd" + std::string(64, ' ') + "e",
         2, 2, {{"abcd", 0}, {"e", 0}}, "(. abcd> e=)"},
        {"a run of 150 letters, then a word", std::string(150, 'x') + " Fim" + std::string(64, '.'),
         2, 1, {{"xxxxxxxxxxxxxxxxxxxx", 0}, {"fim", 0}}, "(fim= xxxxxxxxxxxxxxxxxxxx< .)"},
        {"a text of 64 bytes, a word last", std::string(61, ' ') + "fim", 1, 0, {{"fim", 0}}, "fim="},
        {"a text of 65 bytes, a word last", std::string(62, '-') + "fim", 1, 0, {{"fim", 0}}, "fim="},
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

// The scanner ends nothing itself: an absent text and a tree that cannot take a word come back as
// their named counts. A word refused (below a chain as deep as the descent records) stops the
// scan there: the words before it are in the tree with their comparisons, it and the rest are not.
TEST(Scanner, FalhasVoltamComoContagem)
{
    const struct {
        const char *nome;
        const char *texto;
        int esperado;                          // what processaTexto returns
        std::map<std::string, int64_t> depois; // the words besides the chain's
        int comparacoes;
    } casos[] = {
        {"absent text", nullptr, TEXTO_AUSENTE, {}, 0},
        {"word below the chain refused", "c c a d", PALAVRAS_SEM_MEMORIA, {{"c", 1}}, 2 + 4},
        {"words beside the chain only", "c d c", 3, {{"c", 1}, {"d", 0}}, 2 + 4 + 2},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        NoArvore *raiz = criaNo("b", 1, nullptr);
        NoArvore *fundo = raiz; // a chain one node deeper than a descent records, on the left
        for (int i = 0; i < NOS_MAXIMOS_NO_CAMINHO; ++i)
            fundo = fundo->esq = criaNo("b", 1, fundo);
        Cronometro cronometro = {};
        int comparacoes = 0;
        EXPECT_EQ(processaTexto(caso.texto, &raiz, &cronometro, &comparacoes), caso.esperado);
        std::map<std::string, int64_t> palavras = conteudo(raiz);
        palavras.erase("b");
        EXPECT_EQ(palavras, caso.depois);
        EXPECT_EQ(comparacoes, caso.comparacoes);
        EXPECT_EQ(fundo->esq, nullptr);
        desalocaAVL(raiz);
    }
}

// The words go in batches, through the cache of found words while it pays and the walk of the
// paths in a large tree: the tree, its counts and the comparisons must be those of inserting the
// same words one by one, whatever the size of the last batch, however the text ends, on either
// side of the cache's first look at its share and in a tree the walk is taken for.
TEST(Scanner, TextosComoPalavraAPalavra)
{
    confereTextosGrandes(
        {
            {"one batch short of a word", PALAVRAS_POR_LOTE - 1, ""},
            {"one batch", PALAVRAS_POR_LOTE, ""},
            {"one word into a second batch", PALAVRAS_POR_LOTE + 1, ""},
            {"full batches", 40000, ""},
            {"one more word", 40001, ""},
            {"one short of a batch", 40015, ""},
            {"last word at the end", 40007, "Fim"},
            {"zero byte ends it", 40003, std::string("fim\0mais palavras", 17)},
            {"the cache's first window and a word", JANELA_ACHADOS + 1, ""},
            {"a tree the walk is taken for", static_cast<int>(2 * NOS_DA_ARVORE_AQUECIDA), ""},
        },
        7);
}

// A text of a few thousand words reports a time above zero: the marks bracket the insertions.
TEST(Scanner, PalavrasLevamTempo)
{
    std::string texto;
    for (int i = 0; i < 5000; ++i)
        texto += std::to_string(i * 7919 % 5000).insert(0, "palavra") + " "; // then digits
    for (int i = 0; i < 5000; ++i) {
        const char palavra[] = {static_cast<char>('a' + i % 26),
                                static_cast<char>('a' + i / 26 % 26),
                                static_cast<char>('a' + i / 676), '\n', '\0'};
        texto += palavra;
    }
    NoArvore *raiz;
    criaArvoreAVL(&raiz);
    Cronometro cronometro = {};
    resetTempo(&cronometro);
    int comparacoes = 0;
    EXPECT_EQ(processaTexto(texto.c_str(), &raiz, &cronometro, &comparacoes), 10000);
    EXPECT_GT(convert2sec(&cronometro), 0.0);
    desalocaAVL(raiz);
}

} // namespace
