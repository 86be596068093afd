// The batches: a batch inserted as its words one by one, whatever the cache of found words holds
// and wherever a rotation falls among the batch's words.
#include "achados.h"
#include "apoio.h"
#include "caminhosEmPasso.h"
#include "lotes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The words of a batch and the tree it goes into.
struct CasoLote {
    const char *nome;
    std::vector<std::string> arvore; // inserted first, in order, then each once more (cached)
    std::vector<std::string> lote;
};

// Inserts palavras into *raiz one by one, adding to *comparacoes what a fresh walk of the tree
// before each insertion gives (custoInsercao): the reference counts, independent of the cache.
void insereContando(NoArvore **raiz, const std::vector<std::string> &palavras, int *comparacoes)
{
    for (const std::string &p : palavras) {
        *comparacoes += custoInsercao(*raiz, p.c_str());
        int mudouAltura = 0;
        int ignoradas = 0;
        ASSERT_TRUE(insereAVL(raiz, p.c_str(), &mudouAltura, &ignoradas));
    }
}

// A batch leaves the tree, its counts and the comparisons exactly as inserting its words one by
// one: words found (in the cache or not) and new in any order, a new word repeated within the
// batch, a rotation that moves the paths of cached words later in the batch, words that share
// their first eight letters or pass them, words of 21 to 31 letters (the rows' longest), a batch
// into an empty tree, and into a tree large enough for the walk of the paths.
TEST(Lotes, LoteComoPalavraAPalavra)
{
    const std::vector<std::string> base = {"m",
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
    const std::string longa(31, 'q');                  // the longest a row holds
    const std::string vinte(21, 'q');                  // one more than the scanner keeps
    std::vector<std::string> grande;                   // a tree the walk is taken for
    const long nosGrande = 4 * NOS_DA_ARVORE_AQUECIDA; // more than the cache holds
    for (long i = 0; i < nosGrande; ++i)
        grande.push_back(std::to_string(i * 7919 % nosGrande).insert(0, 1, 'g'));
    std::vector<std::string> loteGrande; // found, new and cached words of it
    loteGrande.reserve(LOTE_MAXIMO);
    for (long i = 0; i < LOTE_MAXIMO; ++i)
        loteGrande.push_back(std::to_string(i * 4099 % nosGrande).insert(0, 1, 'g') +
                             (i % 3 == 0 ? "n" : ""));
    // New words side by side in the large tree, each rotating on the paths of the ones after
    // it, one of them twice, found words among and beside them, and new words twice in a row,
    // the second walked to the slot the first then takes: the walk's paths that still hold and
    // those that no longer do.
    const std::vector<std::string> loteVizinho = {
        "g1000n",  "g1000nn",   "g1000",   "g1000nnn", "g1000n",  "g1000m",  "g10000", "g1000nnnn",
        "g1000o",  "g1000nnnm", "g10001",  "g1000",    "g1001n",  "g1001",   "g1000l", "g1000nm",
        "g20000n", "g20000n",   "g3000n",  "g3000n",   "g444n",   "g444n",   "g5n",    "g5n",
        "g66666n", "g66666n",   "g77777n", "g77777n",  "g88888n", "g88888n", "g9n",    "g9n"};
    std::vector<std::string> cheio; // found and new words, some twice, as many as a batch takes
    for (int i = 0; cheio.size() < static_cast<size_t>(PALAVRAS_POR_LOTE); ++i) {
        const char *palavras[] = {"m", "f", "d",    "t",  "c",         "h", "q",
                                  "p", "x", "casa", "y",  "casamento", "w", "n",
                                  "o", "g", "z",    "zz", "zzz",       "b", "a"};
        cheio.emplace_back(palavras[i % 21]);
        if (i % 5 == 0)
            cheio.back() += "k";
    }
    const CasoLote casos[] = {
        {"all found", base, {"m", "f", "t", "c", "h", "p", "x", "a", "b", "casa", "m", "m"}},
        {"all new", base, {"d", "e", "g", "i", "j", "k", "l", "n", "o", "q", "r", "s", "u", "v"}},
        {"new first", base, {"d", "m", "f", "t", "c", "h", "p", "x"}},
        {"new last", base, {"m", "f", "t", "c", "h", "p", "x", "d"}},
        {"new twice", base, {"d", "m", "d", "f", "d", "t", "e", "e", "c"}},
        {"rotations between", base, {"a", "ab", "abc", "abcd", "m", "abcde", "f", "abcdef", "t"}},
        {"a rotation moves cached words", {"b", "a", "c", "d"}, {"c", "e", "c", "a", "d", "b"}},
        {"eight letters shared",
         base,
         {"casament", "casamento", "casamentos", "casamentoz", "casamentosss", "casamento",
          "zzzzzzzzzzzzzzzzzzzz", "zzzzzzzzz"}},
        {"21 to 31 letters",
         {"m", vinte, longa, vinte + "a", "q"},
         {longa, vinte, longa.substr(0, 24), longa.substr(0, 23), longa.substr(0, 25), vinte + "a",
          vinte + "b", longa.substr(0, 30), longa, "q"}},
        {"a full batch", base, cheio},
        {"one word", base, {"f"}},
        {"into an empty tree", {}, {"b", "a", "c", "b", "a", "d"}},
        {"a tree large enough for the walk", grande, loteGrande},
        {"new neighbours in a tree large enough for the walk", grande, loteVizinho},
    };
    for (const CasoLote &caso : casos) {
        SCOPED_TRACE(caso.nome);
        ASSERT_LE(caso.lote.size(), static_cast<size_t>(PALAVRAS_POR_LOTE));
        int ignoradas = 0;
        NoArvore *esperada = arvoreDe(caso.arvore);
        NoArvore *raiz = arvoreDe(caso.arvore);
        insereTodas(&esperada, caso.arvore, &ignoradas);
        insereTodas(&raiz, caso.arvore, &ignoradas);
        int comparacoesEsperadas = 0;
        insereContando(&esperada, caso.lote, &comparacoesEsperadas);

        Lotes lotes;
        iniciaLotes(&lotes);
        for (const std::string &p : caso.lote)
            guardaNaFileira(&lotes, p.c_str());
        int comparacoes = 0;
        EXPECT_TRUE(insereLote(&lotes, &raiz, &comparacoes));
        EXPECT_EQ(lotes.guardadas, 0);
        EXPECT_EQ(comparacoes, comparacoesEsperadas);
        EXPECT_TRUE(forma(raiz) == forma(esperada)); // the strings may be too long to print
        EXPECT_EQ(conteudo(raiz), conteudo(esperada));
        EXPECT_EQ(verificaAchados(raiz), "");
        desalocaAVL(raiz);
        desalocaAVL(esperada);
    }
}

// Batches of cached words behind a new word that may rotate: a word looked up early in the pass
// of look-ups can see its entry go to a later word of the same bucket before its turn comes, and
// after a rotation it must then be looked up again, not counted at that entry's cost. Many
// batches of words at random make such pairs.
TEST(Lotes, EntradaQueMudaDePalavra)
{
    std::mt19937 gerador(38); // NOLINT(cert-msc32-c,cert-msc51-cpp): the same batches every run
    std::vector<std::string> guardadas;
    // Few enough that the look-ups of the tree's making leave the cache in use (AfastaSeOndeNaoPaga).
    guardadas.reserve(2000);
    for (int i = 0; i < 2000; ++i)
        guardadas.push_back(std::to_string(i * 7 % 2000).insert(0, 1, 'p'));
    int ignoradas = 0;
    NoArvore *raiz = arvoreDe(guardadas);
    NoArvore *esperada = arvoreDe(guardadas);
    insereTodas(&raiz, guardadas, &ignoradas); // every word cached
    insereTodas(&esperada, guardadas, &ignoradas);
    std::uniform_int_distribution<size_t> qual(0, guardadas.size() - 1);
    for (int lote = 0; lote < 400; ++lote) {
        std::vector<std::string> palavras = {std::to_string(lote).insert(0, 1, 'n')};
        while (palavras.size() < static_cast<size_t>(PALAVRAS_POR_LOTE))
            palavras.push_back(guardadas[qual(gerador)]);
        int comparacoesEsperadas = 0;
        insereContando(&esperada, palavras, &comparacoesEsperadas);
        Lotes lotes;
        iniciaLotes(&lotes);
        for (const std::string &p : palavras)
            guardaNaFileira(&lotes, p.c_str());
        int comparacoes = 0;
        ASSERT_TRUE(insereLote(&lotes, &raiz, &comparacoes));
        ASSERT_EQ(comparacoes, comparacoesEsperadas) << "batch " << lote;
    }
    EXPECT_EQ(conteudo(raiz), conteudo(esperada));
    EXPECT_EQ(verificaAchados(raiz), "");
    desalocaAVL(raiz);
    desalocaAVL(esperada);
}

} // namespace
