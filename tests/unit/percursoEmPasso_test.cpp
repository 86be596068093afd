// The in-order walk in step: every node of the tree handed over once, in order, at its depth, as
// an in-order recursion visits them, whatever the tree's height and shape.
#include "apoio.h"
#include "percursoEmPasso.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Visitas = std::vector<std::pair<const NoArvore *, int>>; // node and depth, in order

// What an in-order recursion visits under no, at depth nivel.
void emOrdem(const NoArvore *no, int nivel, Visitas *visitas)
{
    if (no == nullptr)
        return;
    emOrdem(no->esq, nivel + 1, visitas);
    visitas->emplace_back(no, nivel);
    emOrdem(no->dir, nivel + 1, visitas);
}

void anota(void *contexto, const NoArvore *no, int nivel)
{
    static_cast<Visitas *>(contexto)->emplace_back(no, nivel);
}

// A chain of nos nodes built by hand, each the child of the one before on one side: as tall as
// a tree can be, and taller than any piece.
struct Cadeia {
    std::vector<Verbete> registros;
    std::vector<NoArvore> nos;
};

Cadeia cadeiaDe(size_t nos, bool aDireita)
{
    Cadeia cadeia = {std::vector<Verbete>(nos, Verbete{const_cast<char *>("a"), 0}),
                     std::vector<NoArvore>(nos)};
    for (size_t i = 0; i < nos; ++i) {
        NoArvore *filho = i + 1 < nos ? &cadeia.nos[i + 1] : nullptr;
        cadeia.nos[i] = {&cadeia.registros[i], aDireita ? nullptr : filho,
                         aDireita ? filho : nullptr, aDireita ? PENDE_DIR : PENDE_ESQ};
    }
    return cadeia;
}

// Words drawn at random, some of them again.
std::vector<std::string> sorteadas(int quantas, unsigned semente)
{
    std::mt19937 gerador(semente);
    std::uniform_int_distribution<int> letra(0, 25);
    std::vector<std::string> palavras;
    for (int i = 0; i < quantas; ++i) {
        std::string palavra;
        for (int n = 1 + i % 9; n > 0; --n)
            palavra += static_cast<char>('a' + letra(gerador));
        palavras.push_back(palavra);
    }
    return palavras;
}

TEST(PercursoEmPasso, OsNosDaRecursaoNaOrdem)
{
    const struct {
        const char *nome;
        std::vector<std::string> palavras;
    } casos[] = {
        {"one node", {"m"}},
        {"a tree no taller than a piece: one piece, nothing above it", sorteadas(40, 1)},
        {"a piece's height and one level more", palavrasEmOrdem(511)},
        {"a full tree of a few pieces", palavrasEmOrdem((1 << 12) - 1)},
        {"a full tree, one node more", palavrasEmOrdem(1 << 12)},
        {"random words: pieces at every place, nodes above the cut between them",
         sorteadas(60000, 2)},
        {"a tree tall enough for the listing to walk it in step", sorteadas(300000, 3)},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        NoArvore *raiz = arvoreDe(caso.palavras);
        Visitas esperadas;
        emOrdem(raiz, 0, &esperadas);
        Visitas visitas;
        ASSERT_TRUE(percorreEmPasso(raiz, anota, &visitas));
        EXPECT_TRUE(visitas == esperadas); // too many to print
        EXPECT_EQ(visitas.size(), esperadas.size());
        desalocaAVL(raiz);
    }
    // Chains: the longest path a tree holds, and one longer, whose nodes above the cut fill
    // several batches before the one piece comes.
    for (size_t nos : {static_cast<size_t>(NOS_MAXIMOS_NO_CAMINHO) + 1, size_t{200}}) {
        for (bool aDireita : {true, false}) {
            SCOPED_TRACE(std::to_string(nos) + (aDireita ? " right children" : " left children"));
            Cadeia cadeia = cadeiaDe(nos, aDireita);
            Visitas esperadas;
            emOrdem(cadeia.nos.data(), 0, &esperadas);
            Visitas visitas;
            ASSERT_TRUE(percorreEmPasso(cadeia.nos.data(), anota, &visitas));
            EXPECT_TRUE(visitas == esperadas);
        }
    }
}

// The listing takes the walk in step for tall trees only, those beyond the caches.
TEST(PercursoEmPasso, SoParaArvoresAltas)
{
    NoArvore *baixa = arvoreDe(sorteadas(2000, 4));
    NoArvore *alta = arvoreDe(sorteadas(300000, 3));
    EXPECT_FALSE(valePercorrerEmPasso(baixa));
    EXPECT_TRUE(valePercorrerEmPasso(alta));
    desalocaAVL(baixa);
    desalocaAVL(alta);
}

} // namespace
