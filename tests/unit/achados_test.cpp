// The cache of found words: after every kind of change to the tree, each word it holds stands at
// the node and for the comparisons that a fresh descent finds (verificaAchados), and a repeated
// word costs what the counting rule gives on the tree as it stands.
#include "achados.h"
#include "apoio.h"
#include "arvoreAVL.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// Inserts palavra once more, checking that it adds the comparisons a fresh walk gives.
void repete(NoArvore **raiz, const std::string &palavra)
{
    int esperado = custoInsercao(*raiz, palavra.c_str());
    int mudouAltura = 0;
    int comparacoes = 0;
    ASSERT_TRUE(insereAVL(raiz, palavra.c_str(), &mudouAltura, &comparacoes));
    EXPECT_EQ(comparacoes, esperado) << mostra(palavra);
}

// Every word of the tree repeated: each one found, so cached.
void repeteTodas(NoArvore **raiz)
{
    for (const auto &[palavra, contagem] : conteudo(*raiz))
        repete(raiz, palavra);
}

// What one case does to a tree whose words are all cached.
enum Mudanca { INSERE, REMOVE, LIMPA };

struct CasoAchados {
    const char *nome;
    std::vector<std::string> antes;    // the tree, built then every word repeated (cached)
    std::vector<std::string> palavras; // inserted, removed one by one, or (LIMPA) the new tree
    Mudanca mudanca;
    bool guardadasDepois;  // the cache still holds words right after the change
    int verificaACada = 1; // the cache checked after every this many words, and after the last
};

TEST(Achados, ExatosAposCadaMudanca)
{
    const std::vector<std::string> meio = palavrasEmOrdem(127); // a tree 7 levels deep
    std::vector<std::string> fundo; // three words beside each of its words, in a random order
    for (const std::string &p : meio) {
        for (const char *fim : {"c", "m", "mm"})
            fundo.push_back(p + fim);
    }
    std::shuffle(fundo.begin(), fundo.end(),
                 std::mt19937(36)); // NOLINT(cert-msc32-c,cert-msc51-cpp): the same order every run
    // clang-format off
    const CasoAchados casos[] = {
        {"single left rotation at the root", {"a", "b"}, {"c"}, INSERE, true},
        {"single right rotation at the root", {"c", "b"}, {"a"}, INSERE, true},
        {"double rotation at the root, grandchild on the left's right", {"c", "a"}, {"b"}, INSERE, true},
        {"double rotation at the root, grandchild on the right's left", {"a", "c"}, {"b"}, INSERE, true},
        {"double rotation, lifted grandchild leaning right", {"m", "f", "t", "c", "h"}, {"k"}, INSERE, true},
        {"double rotation, lifted grandchild leaning left", {"m", "f", "t", "c", "h"}, {"g"}, INSERE, true},
        {"double rotation below the root", {"f", "c", "m", "t", "h"}, {"k"}, INSERE, true},
        {"rotations at every depth of a deep tree, in a random order", meio, fundo, INSERE, true},
        {"ascending words: rotations of subtrees too tall to walk, too", {"a"}, palavrasEmOrdem(1 << (ALTURA_PERCORRIDA + 2)), INSERE, true, 4096},
        {"new words without a rotation", {"b", "a", "c"}, {"aa", "d"}, INSERE, true},
        {"a leaf removed", {"b", "a", "c"}, {"c"}, REMOVE, false},
        {"a node with one child removed", {"b", "a", "c", "d"}, {"c"}, REMOVE, false},
        {"a node with two children removed", {"d", "b", "f", "a", "c", "e", "g"}, {"b"}, REMOVE, false},
        {"the root removed", {"d", "b", "f", "a", "c", "e", "g"}, {"d"}, REMOVE, false},
        {"removals that rotate", meio, palavrasEmOrdem(40), REMOVE, false},
        {"an absent word removed", {"b", "a", "c"}, {"bb"}, REMOVE, true},
        {"cleared, then a new tree", {"b", "a", "c"}, {"y", "x", "z"}, LIMPA, false},
    };
    // clang-format on
    for (const CasoAchados &caso : casos) {
        SCOPED_TRACE(caso.nome);
        NoArvore *raiz = arvoreDe(caso.antes);
        repeteTodas(&raiz);
        long entradas = 0;
        ASSERT_EQ(verificaAchados(raiz, &entradas), "");
        ASSERT_EQ(entradas, static_cast<long>(conteudo(raiz).size())); // every word cached

        size_t feitas = 0; // words of the case done
        for (const std::string &palavra : caso.palavras) {
            int mudouAltura = 0;
            int comparacoes = 0;
            if (caso.mudanca == INSERE) {
                ASSERT_TRUE(insereAVL(&raiz, palavra.c_str(), &mudouAltura, &comparacoes));
                repete(&raiz, palavra); // cached too, for the rotations after it to move,
                repete(&raiz, palavra); // and found there: the cache keeps being used
            } else if (caso.mudanca == REMOVE) {
                Verbete chave = {const_cast<char *>(palavra.c_str()), 0};
                removeAVL(&raiz, &chave, &mudouAltura);
            }
            if (++feitas % caso.verificaACada == 0 || feitas == caso.palavras.size()) {
                ASSERT_EQ(verificaAchados(raiz), "") << "after " << palavra;
            }
        }
        if (caso.mudanca == LIMPA) {
            desalocaAVL(raiz);
            raiz = arvoreDe(caso.palavras);
        }
        verificaAchados(raiz, &entradas);
        EXPECT_EQ(entradas > 0, caso.guardadasDepois);
        std::string motivo;
        ASSERT_GE(verificaInvariantes(raiz, &motivo), 0) << motivo;
        // Every word repeated twice more, from the cache once it holds it: the rule's costs.
        repeteTodas(&raiz);
        repeteTodas(&raiz);
        EXPECT_EQ(verificaAchados(raiz), "");
        desalocaAVL(raiz);
    }
}

// Entries of the cache once "a" has come twice more: 1 while it takes words, 0 while it stands
// aside.
long emUso(NoArvore **raiz)
{
    repete(raiz, "a");
    repete(raiz, "a");
    long entradas = 0;
    EXPECT_EQ(verificaAchados(*raiz, &entradas), "");
    return entradas;
}

// A window of words that are nearly all new puts the cache aside, empty, for PALAVRAS_DE_FOLGA
// words; another such window right after it comes back, for twice as many; a window where it
// pays brings the wait back to PALAVRAS_DE_FOLGA. The counts stay the rule's throughout.
TEST(Achados, AfastaSeOndeNaoPaga)
{
    int proxima = 0;                           // the next new word's number
    auto novas = [&proxima](NoArvore **raiz) { // a window of new words
        for (int i = 0; i < JANELA_ACHADOS; ++i)
            repete(raiz, std::to_string(proxima++).insert(0, 1, 'w'));
    };
    auto repetidas = [](NoArvore **raiz, int quantas) {
        for (int i = 0; i < quantas; ++i)
            repete(raiz, "a");
    };
    const int margem = 16; // words around an edge, beyond the look-ups' exact count
    NoArvore *raiz = arvoreDe(std::vector<std::string>{"a"});
    ASSERT_EQ(emUso(&raiz), 1);
    novas(&raiz);
    EXPECT_EQ(emUso(&raiz), 0) << "aside after a window of new words";
    repetidas(&raiz, PALAVRAS_DE_FOLGA);
    EXPECT_EQ(emUso(&raiz), 1) << "back after PALAVRAS_DE_FOLGA words";
    novas(&raiz);
    repetidas(&raiz, PALAVRAS_DE_FOLGA + margem);
    EXPECT_EQ(emUso(&raiz), 0) << "aside again, for twice as long";
    repetidas(&raiz, PALAVRAS_DE_FOLGA);
    EXPECT_EQ(emUso(&raiz), 1) << "back after twice PALAVRAS_DE_FOLGA words";
    repetidas(&raiz, JANELA_ACHADOS);
    novas(&raiz);
    repetidas(&raiz, PALAVRAS_DE_FOLGA);
    EXPECT_EQ(emUso(&raiz), 1) << "a window that paid: PALAVRAS_DE_FOLGA words aside again";
    desalocaAVL(raiz);
}

} // namespace
