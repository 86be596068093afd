// The warming walk: the paths of a batch's words walked down the tree in step.
#include "apoio.h"
#include "caminhosEmPasso.h"
#include "chavePalavra.h"
#include "descida.h"
#include "lotes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// The warming walk reads the tree and changes nothing: not its shape, states or counts, whatever
// the words (present, absent, beyond either end, sharing their first eight letters with a node,
// longer than a key's 24 bytes) and however many of them; and it ends where insereAVL's search
// ends: at the word's node when it is there, having kept the ways that give that search's cost,
// else at the node the word would hang under.
TEST(CaminhosEmPasso, NaoMudaAArvoreEAchaAsPalavras)
{
    std::mt19937 gerador(3); // NOLINT(cert-msc32-c,cert-msc51-cpp): the same tree every run
    std::uniform_int_distribution<int> letra(0, 25);
    std::vector<std::string> palavras;
    for (int i = 0; i < 40000; ++i) {
        std::string palavra = i % 4 == 0 ? "comecemos" : "";
        for (int n = 1 + i % 12; n > 0; --n)
            palavra += static_cast<char>('a' + letra(gerador));
        palavras.push_back(palavra);
    }
    NoArvore *raiz = arvoreDe(palavras);
    const std::string antes = forma(raiz);
    const std::map<std::string, int64_t> contagens = conteudo(raiz);

    const std::vector<std::vector<std::string>> lotes = {
        {palavras[0]},
        {palavras[5], palavras[17], "comecemos", "comecemoz", palavras[39999], palavras[8]},
        {"a", "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzz", "m", "comecemosaaaaaaaaaaaaaaaaaaaaaaaaa"},
        std::vector<std::string>(palavras.begin() + 100,
                                 palavras.begin() + 100 + PALAVRAS_POR_LOTE),
    };
    for (const auto &lote : lotes) {
        SCOPED_TRACE(lote[0]);
        std::vector<Chave> chaves;
        chaves.reserve(lote.size());
        for (const std::string &palavra : lote)
            chaves.push_back(preparaChave(palavra.c_str()));
        int quantas = static_cast<int>(chaves.size());
        FimDoCaminho fins[LOTE_MAXIMO];
        aqueceCaminhos(raiz, chaves.data(), quantas, fins);
        EXPECT_TRUE(forma(raiz) == antes); // the strings are too long to print
        EXPECT_EQ(conteudo(raiz), contagens);
        for (int i = 0; i < quantas; ++i) {
            const std::string &palavra = lote[static_cast<size_t>(i)];
            SCOPED_TRACE(palavra);
            const NoArvore *fim = raiz; // where the search ends, by strcmp
            for (const NoArvore *no = raiz; no != nullptr;) {
                fim = no;
                int ordem = strcmp(palavra.c_str(), no->verbete->termo);
                no = ordem == 0 ? nullptr : ordem < 0 ? no->esq : no->dir;
            }
            bool presente = contagens.count(palavra) > 0;
            EXPECT_EQ(fins[i].no, fim);
            EXPECT_EQ(fins[i].achada, presente);
            // The ways kept give the search's cost, by the one rule (regraDoCusto.h).
            if (presente) {
                EXPECT_EQ(descida::custoDoCaminho(fins[i].passos, fins[i].esquerdas) +
                              CUSTO_DO_ACHADO,
                          custoInsercao(raiz, palavra.c_str()));
            }
        }
    }
    desalocaAVL(raiz);
}

} // namespace
