// The word tree: insertion costs and shapes, removal shapes, search, and random sequences checked
// against a plain word-to-count map after every step.
#include "apoio.h"
#include "arvoreAVL.h"
#include "sondas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

struct CasoInsercao {
    std::vector<const char *> palavras;
    std::vector<int> custos;  // what each insertion adds to comparacoes
    std::vector<int> alturas; // the mudouAltura of each insertion
    const char *forma;        // final tree, see forma(); a repeat only counts, so the words
                              // hold their occurrences less one
};

TEST(Insercao, CustosEFormas)
{
    // clang-format off
    const CasoInsercao casos[] = {
        {{"x"}, {0}, {1}, "x="},
        {{"b", "a", "c", "b"}, {0, 1, 2, 2}, {1, 1, 0, 0}, "(a= b= c=)"}, // a repeat: no change
        {{"a", "b", "c"}, {0, 2, 4}, {1, 1, 0}, "(a= b= c=)"}, // single left rotation
        {{"c", "b", "a"}, {0, 1, 2}, {1, 1, 0}, "(a= b= c=)"}, // single right rotation
        {{"c", "a", "b"}, {0, 1, 3}, {1, 1, 0}, "(a= b= c=)"}, // double, new node on top
        {{"a", "c", "b"}, {0, 2, 3}, {1, 1, 0}, "(a= b= c=)"}, // its mirror
        {{"m", "f", "t", "c", "h", "k"}, {0, 1, 2, 2, 3, 5}, {1, 1, 0, 1, 0, 0},
         "((c= f< .) h= (k= m= t=))"},
        {{"m", "f", "t", "c", "h", "g"}, {0, 1, 2, 2, 3, 4}, {1, 1, 0, 1, 0, 0},
         "((c= f= g=) h= (. m> t=))"},
        {{"f", "c", "m", "t", "h", "k"}, {0, 1, 2, 4, 3, 5}, {1, 1, 0, 1, 0, 0},
         "((c= f< .) h= (k= m= t=))"},
        {{"f", "c", "m", "t", "h", "g"}, {0, 1, 2, 4, 3, 4}, {1, 1, 0, 1, 0, 0},
         "((c= f= g=) h= (. m> t=))"},
        {{"f", "c", "m", "t", "k", "h"}, {0, 1, 2, 4, 3, 4}, {1, 1, 0, 1, 0, 0},
         "((c= f= h=) k= (. m> t=))"},
        {{"a", "b", "c", "d", "e", "f", "g"}, {0, 2, 4, 4, 6, 6, 6}, {1, 1, 0, 1, 0, 0, 0},
         "((a= b= c=) d= (e= f= g=))"},
        {{"ab", "a", "b", "B"}, {0, 1, 2, 2}, {1, 1, 0, 1},
         "((B= a< .) ab< b=)"}, // byte order: B < a < ab < b
    };
    // clang-format on
    for (const CasoInsercao &caso : casos) {
        std::string nome;
        std::map<std::string, int64_t> contagens; // word -> occurrences less one
        for (const char *p : caso.palavras) {
            nome += std::string(p) + " ";
            auto [posicao, nova] = contagens.emplace(p, 0);
            if (!nova)
                ++posicao->second;
        }
        SCOPED_TRACE(nome);
        NoArvore *raiz;
        criaArvoreAVL(&raiz);
        for (size_t i = 0; i < caso.palavras.size(); ++i) {
            int mudouAltura = -1;
            int comparacoes = 0;
            insereAVL(&raiz, caso.palavras[i], &mudouAltura, &comparacoes);
            EXPECT_EQ(comparacoes, caso.custos[i]) << "insertion " << i + 1;
            EXPECT_EQ(mudouAltura, caso.alturas[i]) << "insertion " << i + 1;
        }
        EXPECT_EQ(forma(raiz), caso.forma);
        EXPECT_EQ(conteudo(raiz), contagens);
        std::string motivo;
        EXPECT_GE(verificaInvariantes(raiz, &motivo), 0) << motivo;
        desalocaAVL(raiz);
    }
}

TEST(Busca, ChavesExatasApenas)
{
    NoArvore *raiz = arvoreDe({"casa", "b", "casa", "casas", "z"});
    struct {
        const char *chave;
        int repeticoes; // -1: not found
    } casos[] = {
        {"casa", 1},   {"b", 0}, {"z", 0},  {"Casa", -1}, {"cas", -1},
        {"casaa", -1}, {"", -1}, {"a", -1}, {"zz", -1},   {"abcdefghijklmnopqrstuvwxyz", -1},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.chave);
        Verbete chave = {const_cast<char *>(caso.chave), 12345};
        Verbete *achado = buscaAVL(raiz, &chave);
        if (caso.repeticoes < 0) {
            EXPECT_EQ(achado, nullptr);
        } else {
            ASSERT_NE(achado, nullptr);
            EXPECT_NE(achado, &chave);
            EXPECT_STREQ(achado->termo, caso.chave);
            EXPECT_EQ(achado->repeticoes, caso.repeticoes);
        }
    }
    desalocaAVL(raiz);
    criaArvoreAVL(&raiz);
    Verbete chave = {const_cast<char *>("casa"), 0};
    EXPECT_EQ(buscaAVL(raiz, &chave), nullptr);
}

// A word's count goes past 2^31 and 2^32 without wrapping: a record that already holds a count
// near those limits is raised by insertion and taken out whole by removal.
TEST(Contagem, LargaNaoDaAVolta)
{
    const int64_t casos[] = {INT32_MAX - 1, INT32_MAX, UINT32_MAX - 1, INT64_MAX / 2};
    for (int64_t inicial : casos) {
        SCOPED_TRACE(inicial);
        NoArvore *raiz = arvoreDe({"b", "a", "c"});
        Verbete chave = {const_cast<char *>("b"), 0};
        buscaAVL(raiz, &chave)->repeticoes = inicial;
        int mudouAltura = 0;
        int comparacoes = 0;
        insereAVL(&raiz, "b", &mudouAltura, &comparacoes);
        insereAVL(&raiz, "b", &mudouAltura, &comparacoes);
        EXPECT_EQ(buscaAVL(raiz, &chave)->repeticoes, inicial + 2);
        EXPECT_EQ(removeAVL(&raiz, &chave, &mudouAltura), inicial + 3);
        EXPECT_EQ(conteudo(raiz), (std::map<std::string, int64_t>{{"a", 0}, {"c", 0}}));
        desalocaAVL(raiz);
    }
}

TEST(Rotacao, MoveOSubarvoreDoMeioEPreservaAOrdem)
{
    NoArvore *raiz = arvoreDe({"b", "a", "d", "c", "e"}); // b over a and d(c, e)
    NoArvore *antigo = raiz;
    NoArvore *meio = raiz->dir->esq; // c
    NoArvore *topo = rotacaoEsquerda(raiz);
    EXPECT_STREQ(topo->verbete->termo, "d");
    EXPECT_EQ(antigo->dir, meio);
    EXPECT_EQ(topo->esq, antigo);
    std::map<std::string, int64_t> esperado = {{"a", 0}, {"b", 0}, {"c", 0}, {"d", 0}, {"e", 0}};
    EXPECT_EQ(conteudo(topo), esperado);
    NoArvore *volta = rotacaoDireita(topo);
    EXPECT_EQ(volta, antigo);
    EXPECT_EQ(conteudo(volta), esperado);
    desalocaAVL(volta);
}

struct CasoRemocao {
    std::vector<const char *> palavras; // inserted in this order
    const char *chave;
    int removidas;     // result of removeAVL
    int mudouAltura;   // flag at the top
    const char *forma; // tree afterwards
};

TEST(Remocao, CasosDeRebalanceamento)
{
    // clang-format off
    const CasoRemocao casos[] = {
        {{"b", "a", "c", "a", "a"}, "b", 1, 0, "(. a> c=)"}, // predecessor a moves up, count kept
        {{"b"}, "b", 1, 1, "."},
        {{"x", "x", "x", "x", "x"}, "x", 5, 1, "."},
        {{"b", "a", "c", "d"}, "a", 1, 1, "(b= c= d=)"},             // R leans right
        {{"b", "a", "d", "c", "e"}, "a", 1, 0, "((. b> c=) d< e=)"}, // R balanced
        {{"c", "b", "e", "d"}, "b", 1, 1, "(c= d= e=)"},             // R leans left: double
        {{"c", "b", "e", "a"}, "e", 1, 1, "(a= b= c=)"},             // mirrors
        {{"d", "b", "e", "a", "c"}, "e", 1, 0, "(a= b> (c= d< .))"},
        {{"c", "a", "d", "b"}, "d", 1, 1, "(a= b= c=)"},
        {{"e", "b", "g", "a", "c", "h", "d"}, "h", 1, 1, "((a= b< .) c= (d= e= g=))"},
        {{"e", "c", "h", "b", "d", "g", "i", "a", "f"}, "e", 1, 0,
         "((a= b= c=) d> ((f= g< .) h< i=))"},
        {{"b", "a", "c"}, "B", 0, 0, "(a= b= c=)"},
        {{"b", "a", "c"}, "bb", 0, 0, "(a= b= c=)"},
        {{"b", "a", "c"}, "abcdefghijklmnopqrstuvwxyz", 0, 0, "(a= b= c=)"},
        {{"c", "b", "d", "a"}, "b", 1, 1, "(a= c= d=)"}, // one child: a takes b's place
        // a Fibonacci tree, ((((a= b< .) c< d=) e< (f= g< .)) h< ((i= j< .) k< l=)): removing
        // its shallowest leaf rotates at k, then at h
        {{"h", "e", "k", "c", "g", "j", "l", "b", "d", "f", "i", "a"}, "l", 1, 1,
         "(((a= b< .) c< d=) e= ((f= g< .) h= (i= j= k=)))"},
    };
    // clang-format on
    for (const CasoRemocao &caso : casos) {
        std::string nome;
        for (const char *p : caso.palavras)
            nome += std::string(p) + " ";
        SCOPED_TRACE(nome + "less " + caso.chave);
        NoArvore *raiz = arvoreDe(caso.palavras);
        Verbete chave = {const_cast<char *>(caso.chave), 0};
        int mudouAltura = -1;
        EXPECT_EQ(removeAVL(&raiz, &chave, &mudouAltura), caso.removidas);
        EXPECT_EQ(mudouAltura, caso.mudouAltura);
        EXPECT_EQ(forma(raiz), caso.forma);
        std::string motivo;
        EXPECT_GE(verificaInvariantes(raiz, &motivo), 0) << motivo;
        desalocaAVL(raiz);
    }
}

TEST(Remocao, ContaGuardadaAoSubirOPredecessor)
{
    // a has repeticoes 2 and moves into b's place; removing a then leaves c with its count.
    NoArvore *raiz = arvoreDe({"b", "a", "c", "a", "a", "c"});
    int mudouAltura = 0;
    Verbete b = {const_cast<char *>("b"), 0};
    EXPECT_EQ(removeAVL(&raiz, &b, &mudouAltura), 1);
    EXPECT_EQ(conteudo(raiz), (std::map<std::string, int64_t>{{"a", 2}, {"c", 1}}));
    Verbete a = {const_cast<char *>("a"), 0};
    EXPECT_EQ(removeAVL(&raiz, &a, &mudouAltura), 3);
    EXPECT_EQ(removeAVL(&raiz, &a, &mudouAltura), 0);
    EXPECT_EQ(forma(raiz), "c=");
    desalocaAVL(raiz);
}

TEST(Insercao, ArvoreFundaDePalavrasEmOrdem)
{
    // 1100000 distinct words in ascending order build a tree of height 21: every descent of
    // that depth must be walked, however a limit on the path is set. Run apart, since a
    // refused path ends the process.
    Resultado r = executa([] {
        NoArvore *raiz;
        criaArvoreAVL(&raiz);
        char palavra[] = "aaaaa";
        int mudouAltura = 0;
        int comparacoes = 0;
        for (int i = 0; i < 1100000; ++i) {
            insereAVL(&raiz, palavra, &mudouAltura, &comparacoes);
            for (int letra = 4; letra >= 0 && ++palavra[letra] > 'z'; --letra)
                palavra[letra] = 'a'; // the next word in order
        }
        std::string motivo;
        int altura = verificaInvariantes(raiz, &motivo);
        desalocaAVL(raiz);
        fprintf(stderr, "height %d%s%s", altura, motivo.empty() ? "" : ": ", motivo.c_str());
        return 0;
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.relato, "height 21");
    EXPECT_EQ(r.saida, "");
}

TEST(Aleatorio, InsercoesERemocoesContraUmMapa)
{
    for (unsigned semente = 1; semente <= 40; ++semente) {
        SCOPED_TRACE(semente);
        std::mt19937 gerador(semente);
        int letras = 1 + static_cast<int>(semente % 3); // small alphabets force repeats
        std::uniform_int_distribution<int> letra(0, 5 + static_cast<int>(semente % 20));
        std::uniform_int_distribution<int> tamanho(1, letras);
        std::uniform_int_distribution<int> acao(0, 9);
        std::map<std::string, int> referencia; // word -> occurrences
        NoArvore *raiz;
        criaArvoreAVL(&raiz);
        for (int passo = 0; passo < 600; ++passo) {
            std::string palavra;
            for (int i = tamanho(gerador); i > 0; --i)
                palavra += static_cast<char>('a' + letra(gerador));
            int mudouAltura = -1;
            if (acao(gerador) < 6) {
                int antes = verificaInvariantes(raiz, nullptr);
                int esperado = custoInsercao(raiz, palavra.c_str());
                int comparacoes = 0;
                insereAVL(&raiz, palavra.c_str(), &mudouAltura, &comparacoes);
                ASSERT_EQ(comparacoes, esperado) << palavra;
                ++referencia[palavra];
                std::string motivo;
                ASSERT_EQ(verificaInvariantes(raiz, &motivo) - antes, mudouAltura) << motivo;
            } else {
                int antes = verificaInvariantes(raiz, nullptr);
                Verbete chave = {palavra.data(), 0};
                auto it = referencia.find(palavra);
                int esperado = it == referencia.end() ? 0 : it->second;
                ASSERT_EQ(removeAVL(&raiz, &chave, &mudouAltura), esperado) << palavra;
                if (it != referencia.end())
                    referencia.erase(it);
                std::string motivo;
                ASSERT_EQ(antes - verificaInvariantes(raiz, &motivo), mudouAltura) << motivo;
            }
            std::map<std::string, int64_t> esperado;
            for (const auto &[p, n] : referencia)
                esperado[p] = n - 1;
            ASSERT_EQ(conteudo(raiz), esperado);
            ASSERT_EQ(alturaAVL(raiz), verificaInvariantes(raiz, nullptr));
        }
        desalocaAVL(raiz);
    }
}

// Words are compared several bytes at a time: every length from 0 to 40 and a difference at every
// position must still order as strcmp does. Each word is copied into storage of its exact size,
// so a read past its zero byte is seen by the address checker.
TEST(Aleatorio, ComprimentosEDiferencasEmCadaPosicao)
{
    const std::string base = "qrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefgh";
    std::vector<std::string> palavras;
    for (size_t tamanho = 0; tamanho <= 40; ++tamanho) {
        palavras.push_back(base.substr(0, tamanho));
        for (size_t posicao = 0; posicao < tamanho; ++posicao) {
            for (char troca : {'a', 'z'}) {
                std::string outra = base.substr(0, tamanho);
                outra[posicao] = troca;
                palavras.push_back(outra);
            }
        }
    }
    std::mt19937 gerador(7); // NOLINT(cert-msc32-c,cert-msc51-cpp): the same order every run
    std::shuffle(palavras.begin(), palavras.end(), gerador);
    std::map<std::string, int> referencia; // word -> occurrences
    NoArvore *raiz;
    criaArvoreAVL(&raiz);
    for (int rodada = 0; rodada < 2; ++rodada) {
        for (const std::string &palavra : palavras) {
            std::vector<char> exata(palavra.begin(), palavra.end());
            exata.push_back('\0');
            exata.shrink_to_fit();
            int esperado = custoInsercao(raiz, exata.data());
            int comparacoes = 0;
            int mudouAltura = 0;
            insereAVL(&raiz, exata.data(), &mudouAltura, &comparacoes);
            ASSERT_EQ(comparacoes, esperado) << palavra;
            ++referencia[palavra];
        }
    }
    std::string motivo;
    EXPECT_GE(verificaInvariantes(raiz, &motivo), 0) << motivo;
    std::map<std::string, int64_t> esperado;
    for (const auto &[p, n] : referencia)
        esperado[p] = n - 1;
    EXPECT_EQ(conteudo(raiz), esperado);
    desalocaAVL(raiz);
}

} // namespace

namespace {

// The node that holds palavra, or nullptr.
const NoArvore *noDe(const NoArvore *no, const char *palavra)
{
    while (no != nullptr && strcmp(palavra, no->verbete->termo) != 0)
        no = strcmp(palavra, no->verbete->termo) < 0 ? no->esq : no->dir;
    return no;
}

TEST(Armazenamento, BlocoLiberadoServeAProximaPalavraDoMesmoTamanho)
{
    const char *longa = "abcdefghijklmnopqr"; // 18 letters: a block of two cells
    NoArvore *raiz = arvoreDe({"m", "c", "x", longa});
    const NoArvore *curto = noDe(raiz, "c");
    const NoArvore *comprido = noDe(raiz, longa);
    int mudouAltura = 0;
    int comparacoes = 0;
    Verbete c = {const_cast<char *>("c"), 0};
    Verbete l = {const_cast<char *>(longa), 0};
    ASSERT_EQ(removeAVL(&raiz, &c, &mudouAltura), 1);
    ASSERT_EQ(removeAVL(&raiz, &l, &mudouAltura), 1);
    insereAVL(&raiz, "zzzzzzzzzzzzzzzzzzzz", &mudouAltura, &comparacoes); // 20 letters
    insereAVL(&raiz, "d", &mudouAltura, &comparacoes);
    EXPECT_EQ(noDe(raiz, "zzzzzzzzzzzzzzzzzzzz"), comprido);
    EXPECT_EQ(noDe(raiz, "d"), curto);
    EXPECT_STREQ(noDe(raiz, "d")->verbete->termo, "d");
    EXPECT_EQ(conteudo(raiz), (std::map<std::string, int64_t>{{"d", 0},
                                                              {"m", 0},
                                                              {"x", 0},
                                                              {"zzzzzzzzzzzzzzzzzzzz", 0}}));
    desalocaAVL(raiz);
}

// A path longer than any AVL tree in memory can hold (a chain built by hand) is refused as memory
// that has run out, before the descent writes past its record of the path: the tree, its counts
// and the comparisons stay as they were. One node fewer, and the word goes in at the chain's end.
TEST(Insercao, CaminhoAlemDoLimiteRecusado)
{
    const int limite = NOS_MAXIMOS_NO_CAMINHO;
    const struct {
        int nos;         // nodes of the chain, each the left child of the one before
        bool inserida;   // what insereAVL of "a" below them returns
        int comparacoes; // that it adds
        int mudouAltura; // that it reports
    } casos[] = {
        {limite, true, limite, 1},
        {limite + 1, false, 0, 0},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(std::to_string(caso.nos) + " nodes");
        NoArvore *raiz = criaNo("b", 1, nullptr);
        NoArvore *fundo = raiz; // the chain's last node
        for (int i = 1; i < caso.nos; ++i)
            fundo = fundo->esq = criaNo("b", 1, fundo);
        int mudouAltura = -1;
        int comparacoes = 0;
        EXPECT_EQ(insereAVL(&raiz, "a", &mudouAltura, &comparacoes), caso.inserida);
        EXPECT_EQ(comparacoes, caso.comparacoes);
        EXPECT_EQ(mudouAltura, caso.mudouAltura);
        EXPECT_EQ(fundo->esq != nullptr, caso.inserida);
        EXPECT_EQ(conteudo(raiz).size(), caso.inserida ? 2U : 1U);
        desalocaAVL(raiz);
    }
}

// criaNo makes a balanced leaf whose record holds its own copy of the word's letras letters
// (not the bytes behind them), whether it starts a tree or joins the tree of another node.
TEST(Criacao, FolhaComCopiaDaPalavra)
{
    char palavra[] = "palavrasobra"; // only "palavra" is the word
    NoArvore *raiz = criaNo(palavra, 7, nullptr);
    NoArvore *vizinha = criaNo("zz", 2, raiz);
    for (NoArvore *no : {raiz, vizinha}) {
        EXPECT_EQ(no->esq, nullptr);
        EXPECT_EQ(no->dir, nullptr);
        EXPECT_EQ(no->equilibrio, EQUILIBRADO);
        EXPECT_EQ(no->verbete->repeticoes, 0);
    }
    palavra[0] = 'X'; // the record's text is a copy
    EXPECT_STREQ(raiz->verbete->termo, "palavra");
    EXPECT_STREQ(vizinha->verbete->termo, "zz");
    raiz->dir = vizinha;
    EXPECT_EQ(conteudo(raiz), (std::map<std::string, int64_t>{{"palavra", 0}, {"zz", 0}}));
    desalocaAVL(raiz); // the whole tree, the joined node with it
}

} // namespace
