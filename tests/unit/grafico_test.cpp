// The screen module: banners, the menu, and the paged listing with its level markers.
#include "apoio.h"
#include "grafico.h"
#include "percursoEmPasso.h"
#include "processaTexto.h"
#include "sondas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <random>
#include <string>
#include <vector>

namespace {

TEST(Banners, BytesExatos)
{
    struct {
        void (*banner)(Console *, const char *);
        const char *texto;
        const char *bytes;
    } casos[] = {
        {Msg, "Insercao Concluida", "\x1b[1;7m\n\n\tInsercao Concluida\n\n\x1b[0m"},
        {Erro, "Arvore Vazia!", "\x1b[31;7m\n\n\t\aArvore Vazia!\n\n\x1b[0m"},
        {Msg, "100% %s", "\x1b[1;7m\n\n\t100% %s\n\n\x1b[0m"},
        {Erro, "", "\x1b[31;7m\n\n\t\a\n\n\x1b[0m"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.texto);
        Resultado r = executaNoConsole([&caso](Console *console) {
            caso.banner(console, caso.texto);
            return 0;
        });
        EXPECT_EQ(r.saida, caso.bytes);
    }
}

TEST(Menu, TotalLargoComoEh)
{
    // Both counters in full, past 2^31 and 2^32.
    struct {
        int64_t total;
        int64_t arquivos;
        const char *linhas;
    } casos[] = {
        {0, 0, " Total de Elementos: 0\n Arquivos Inseridos: 0\n"},
        {INT32_MAX, 511, " Total de Elementos: 2147483647\n Arquivos Inseridos: 511\n"},
        {int64_t{1} << 31, 512, " Total de Elementos: 2147483648\n Arquivos Inseridos: 512\n"},
        {(int64_t{1} << 32) + 5, 1024,
         " Total de Elementos: 4294967301\n Arquivos Inseridos: 1024\n"},
        {INT64_MAX, INT32_MAX,
         " Total de Elementos: 9223372036854775807\n Arquivos Inseridos: 2147483647\n"},
        {3, int64_t{1} << 31, " Total de Elementos: 3\n Arquivos Inseridos: 2147483648\n"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.total);
        Resultado r = executaNoConsole(
            [&caso](Console *console) {
                fprintf(stderr, "option %d", Menu(console, caso.total, caso.arquivos));
                return 0;
            },
            "3\n");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.relato, "option 3");
        EXPECT_NE(
            r.saida.find(std::string(" ------------------------------\n") + caso.linhas + ",---"),
            std::string::npos)
            << r.saida;
    }
}

const std::string PAUSA = "\x1b[1;7m\n\n\tTecle <ENTER> para continuar\n\n\x1b[0m";

// Lists the tree with linhasPorVez and standard input "entrada"; returns what was written.
std::string lista(NoArvore *raiz, int linhasPorVez, const std::string &entrada = "")
{
    Resultado r = executaNoConsole(
        [raiz, linhasPorVez](Console *console) {
            char *prefixo = static_cast<char *>(malloc(static_cast<size_t>(alturaAVL(raiz)) + 1));
            int nivel = 0;
            int linhasUsadas = 0;
            imprimeAVL(console, raiz, prefixo, &nivel, &linhasUsadas, linhasPorVez);
            free(prefixo);
            fprintf(stderr, "nivel %d", nivel);
            return 0;
        },
        entrada);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.relato, "nivel -1") << "after the listing";
    return r.saida;
}

// Whether the bytes at *i of saida are texto; if so, moves *i past them.
bool le(const std::string &saida, size_t *i, const std::string &texto)
{
    if (saida.compare(*i, texto.size(), texto) != 0)
        return false;
    *i += texto.size();
    return true;
}

// Whether at least one byte follows *i of saida before fim; if so, they go to *antes and *i
// moves past fim.
bool ate(const std::string &saida, size_t *i, const std::string &fim, std::string *antes)
{
    size_t achado = saida.find(fim, *i);
    if (achado == std::string::npos || achado == *i)
        return false;
    *antes = saida.substr(*i, achado - *i);
    *i = achado + fim.size();
    return true;
}

// The entries of a listing as "word count:markers", one space apart; where the bytes are no run
// of whole entries, each with the same prefix on its two lines, what is found there instead.
std::string entradasDe(const std::string &saida)
{
    std::string achadas;
    for (size_t i = 0; i < saida.size();) {
        size_t inicio = i;
        bool inteira = le(saida, &i, "\n");
        size_t marcas = 0;
        for (; inteira && i < saida.size() && saida[i] == MARCA_NIVEL; ++i)
            ++marcas;
        std::string palavra;
        std::string contagem;
        inteira =
            inteira && le(saida, &i, "Palavra: \"") &&
            ate(saida, &i, "\"\n" + std::string(marcas, MARCA_NIVEL) + "Repeticoes: [", &palavra) &&
            ate(saida, &i, "]\n", &contagem);
        if (!inteira)
            return achadas + " then bytes out of place: " + saida.substr(inicio, 40);
        if (!achadas.empty())
            achadas += ' ';
        achadas += palavra + contagem + ":" + std::to_string(marcas);
    }
    return achadas;
}

// Each entry behind one marker per level above it, the root's with none; a word too long for
// the listing's line goes out the other way, with the same prefix, at the root and deep down.
TEST(Listagem, MarcadoresDeNivel)
{
    const std::string longa(200, 'l');
    struct {
        std::initializer_list<const char *> palavras;
        std::string entradas; // word count:markers in listing order
    } casos[] = {
        {{"b", "b", "b"}, "b2:0"},
        {{"b", "a"}, "a0:1 b0:0"},
        {{"d", "b", "f", "a", "c", "e", "g", "g"}, "a0:2 b0:1 c0:2 d0:0 e0:2 f0:1 g1:2"},
        {{longa.c_str()}, longa + "0:0"},
        {{longa.c_str(), "a", "z"}, "a0:1 " + longa + "0:0 z0:1"},
        {{"m", "c", "x", longa.c_str(), longa.c_str()}, "c0:1 " + longa + "1:2 m0:0 x0:1"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.entradas);
        NoArvore *raiz = arvoreDe(caso.palavras);
        EXPECT_EQ(entradasDe(lista(raiz, 1000)), caso.entradas);
        desalocaAVL(raiz);
    }
}

TEST(Listagem, ContagemLargaPorExtenso)
{
    // The count is written whole, however many digits it has, at the root and deep down alike;
    // a negative one (no count the program makes) with its sign.
    const int64_t casos[] = {int64_t{1} << 31, UINT32_MAX + int64_t{1}, INT64_MAX, -1, INT64_MIN};
    for (int64_t contagem : casos) {
        SCOPED_TRACE(contagem);
        NoArvore *raiz = arvoreDe({"d", "b", "f", "a"});
        for (const char *palavra : {"d", "a"}) {
            Verbete chave = {const_cast<char *>(palavra), 0};
            buscaAVL(raiz, &chave)->repeticoes = contagem;
        }
        std::string numero = std::to_string(contagem);
        std::string esperado = "\n\xbb\xbbPalavra: \"a\"\n\xbb\xbbRepeticoes: [";
        esperado += numero;
        esperado += "]\n\n\xbbPalavra: \"b\"\n\xbbRepeticoes: [0]\n\nPalavra: \"d\"\nRepeticoes: [";
        esperado += numero;
        esperado += "]\n\n\xbbPalavra: \"f\"\n\xbbRepeticoes: [0]\n";
        EXPECT_EQ(lista(raiz, 1000), esperado);
        desalocaAVL(raiz);
    }
}

// The entries of the tree under no at depth nivel, as entradasDe writes them, by the test's own
// in-order recursion.
void entradasDaArvore(const NoArvore *no, int nivel, std::string *entradas)
{
    if (no == nullptr)
        return;
    entradasDaArvore(no->esq, nivel + 1, entradas);
    if (!entradas->empty())
        *entradas += ' ';
    *entradas += std::string(no->verbete->termo) + std::to_string(no->verbete->repeticoes) + ":" +
                 std::to_string(nivel);
    entradasDaArvore(no->dir, nivel + 1, entradas);
}

// A tree tall enough to be walked in step, beyond the processor's caches, is listed as the
// recursion lists it: every entry in order behind its prefix, and the prefix's length left one
// lower, as for any tree.
TEST(Listagem, ArvoreAltaComoAsOutras)
{
    std::mt19937 gerador(5); // NOLINT(cert-msc32-c,cert-msc51-cpp): the same tree every run
    std::uniform_int_distribution<int> letra(0, 25);
    std::vector<std::string> palavras;
    for (int i = 0; i < 300000; ++i) {
        std::string palavra;
        for (int n = 1 + i % 9; n > 0; --n)
            palavra += static_cast<char>('a' + letra(gerador));
        palavras.push_back(palavra);
    }
    NoArvore *raiz = arvoreDe(palavras);
    ASSERT_TRUE(valePercorrerEmPasso(raiz));
    std::string esperadas;
    entradasDaArvore(raiz, 0, &esperadas);
    EXPECT_TRUE(entradasDe(lista(raiz, INT_MAX)) == esperadas); // too long to print
    desalocaAVL(raiz);
}

// The listing of n words reduced to E for an entry and P for a pause.
std::string paginas(int n, int linhasPorVez)
{
    static const char *palavras[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
    NoArvore *raiz = arvoreDe(std::vector<const char *>(palavras, palavras + n));
    std::string saida = lista(raiz, linhasPorVez);
    desalocaAVL(raiz);
    std::string desenho;
    for (size_t i = 0; i < saida.size();) {
        if (saida.compare(i, PAUSA.size(), PAUSA) == 0) {
            desenho += 'P';
            i += PAUSA.size();
        } else if (saida.compare(i, 10, "\nPalavra: ") == 0 || saida.compare(i, 2, "\n\xbb") == 0) {
            desenho += 'E';
            i = saida.find("Repeticoes", i);
            i = saida.find('\n', i) + 1;
        } else {
            return "unexpected bytes at " + std::to_string(i);
        }
    }
    return desenho;
}

TEST(Listagem, RegraDasPaginas)
{
    struct {
        int linhasPorVez;
        int palavras;
        const char *desenho;
    } casos[] = {
        {10, 9, "EEEPEEEPEEE"},
        {10, 10, "EEEPEEEPEEEPE"},
        {4, 4, "EPEPEPE"},
        {5, 3, "EPEPE"},
        {6, 3, "EPEPE"},
        {7, 5, "EEPEEPE"},
        {3, 3, "PEPEPE"},
        {0, 2, "PEPE"},
        {-1, 2, "PEPE"},
        {INT_MIN, 1, "PE"},
        {INT_MAX, 10, "EEEEEEEEEE"},
        {13, 10, "EEEEPEEEEPEE"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(std::to_string(caso.linhasPorVez) + " lines, " +
                     std::to_string(caso.palavras) + " words");
        EXPECT_EQ(paginas(caso.palavras, caso.linhasPorVez), caso.desenho);
    }
}

// A chain of nos nodes built by hand, each the right child of the one before, every word "a" with
// no repetition: as deep as a tree can be where nos is NOS_MAXIMOS_NO_CAMINHO + 1 (a balanced tree
// that deep would not fit in any memory).
struct Cadeia {
    std::vector<Verbete> registros;
    std::vector<NoArvore> nos;
};

Cadeia cadeiaDe(size_t nos)
{
    Cadeia cadeia = {std::vector<Verbete>(nos, Verbete{const_cast<char *>("a"), 0}),
                     std::vector<NoArvore>(nos)};
    for (size_t i = 0; i < nos; ++i)
        cadeia.nos[i] = {&cadeia.registros[i], nullptr, i + 1 < nos ? &cadeia.nos[i + 1] : nullptr,
                         PENDE_DIR};
    return cadeia;
}

// Deep entries, on a chain built by hand (a balanced tree that deep would not fit in any
// memory), each word behind its full prefix. The longest path a tree can hold (the descent
// refuses a node below NOS_MAXIMOS_NO_CAMINHO others) is listed within TAMANHO_PREFIXO bytes, and
// its deepest entry whole, whatever the length of the word and of the count: the longest word the
// scanner makes and the largest count, one letter more, a long word deep down, a root word as long
// as the tree takes through insereAVL, and a word longer than the output the listing gathers.
TEST(Listagem, EntradasFundas)
{
    const size_t caminho = static_cast<size_t>(NOS_MAXIMOS_NO_CAMINHO) + 1;
    const size_t maior = static_cast<size_t>(TAMANHO_MAXIMO_PALAVRA);
    const struct {
        const char *nome;
        size_t nos;         // nodes of the chain, each the right child of the one before
        std::string funda;  // the deepest node's word; the others are "a"
        int64_t repeticoes; // the deepest node's count
    } casos[] = {
        {"the longest path", caminho, "a", 0},
        {"the longest path, a word that fills the line", caminho, std::string(maior, 'w'),
         INT64_MAX},
        {"the longest path, one letter more", caminho, std::string(maior + 1, 'w'), INT64_MAX},
        {"41 nodes, the deepest word of 100 letters", 41, std::string(100, 'l'), 0},
        {"a root of 167 letters counted 11 times", 1, std::string(167, 'r'), 10},
        {"a word longer than the listing's output, negative count", 3, std::string(5000, 'z'),
         -12345},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        const size_t nos = caso.nos;
        std::string palavra = caso.funda; // the deepest record's text
        Cadeia cadeia = cadeiaDe(nos);
        cadeia.registros[nos - 1] = Verbete{palavra.data(), caso.repeticoes};
        Resultado r = executaNoConsole([&cadeia](Console *console) {
            std::vector<char> prefixo(TAMANHO_PREFIXO + 1, '#'); // one guard byte behind it
            int nivel = 0;
            int linhasUsadas = 0;
            imprimeAVL(console, cadeia.nos.data(), prefixo.data(), &nivel, &linhasUsadas, 1000);
            fprintf(stderr, "nivel %d, the byte past the prefix %s", nivel,
                    prefixo[TAMANHO_PREFIXO] == '#' ? "untouched" : "written");
            return 0;
        });
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.relato, "nivel -1, the byte past the prefix untouched");
        const std::string marcas(nos - 1, '\xbb');
        std::string funda = "\n"; // the deepest entry, at the end
        funda += marcas;
        funda += "Palavra: \"";
        funda += caso.funda;
        funda += "\"\n";
        funda += marcas;
        funda += "Repeticoes: [";
        funda += std::to_string(caso.repeticoes);
        funda += "]\n";
        ASSERT_GE(r.saida.size(), funda.size());
        EXPECT_EQ(r.saida.substr(r.saida.size() - funda.size()), funda);
    }
}

// A chain to list, and the console it goes to.
struct ListagemDaCadeia {
    Console *console;
    NoArvore *raiz;
};

// Lists the chain of a ListagemDaCadeia, 1000 lines a page; says on standard error what the
// prefix's length came back as.
void *listaCadeia(void *listagem)
{
    ListagemDaCadeia *cadeia = static_cast<ListagemDaCadeia *>(listagem);
    std::vector<char> prefixo(TAMANHO_PREFIXO);
    int nivel = 0;
    int linhasUsadas = 0;
    imprimeAVL(cadeia->console, cadeia->raiz, prefixo.data(), &nivel, &linhasUsadas, 1000);
    fprintf(stderr, "nivel %d", nivel);
    return nullptr;
}

// A level of the walk costs a few words of stack, not an entry's line: the listing of the longest
// path a tree can hold runs in a thread with a stack of 16 KiB (or the least the system allows),
// where a line of some 200 bytes in each of the walk's 66 nested calls would not fit. s390x's
// calling convention has every frame reserve 160 bytes for its callee's registers, so there the
// stack has that much more a level.
TEST(Listagem, CaminhoMaisLongoEmPilhaPequena)
{
    Cadeia cadeia = cadeiaDe(static_cast<size_t>(NOS_MAXIMOS_NO_CAMINHO) + 1);
    Resultado r = executaNoConsole([&cadeia](Console *console) {
#if defined(__s390x__)
        constexpr size_t PORCAO_DO_CHAMADO = 160; // the callee's register save area
#else
        constexpr size_t PORCAO_DO_CHAMADO = 0;
#endif
        size_t pilha = std::max((size_t{16} << 10) + cadeia.nos.size() * PORCAO_DO_CHAMADO,
                                static_cast<size_t>(PTHREAD_STACK_MIN));
        pthread_attr_t atributos;
        if (pthread_attr_init(&atributos) != 0)
            return 2;
        pthread_t fio;
        ListagemDaCadeia listagem = {console, cadeia.nos.data()};
        bool comecou = pthread_attr_setstacksize(&atributos, pilha) == 0 &&
                       pthread_create(&fio, &atributos, listaCadeia, &listagem) == 0;
        static_cast<void>(pthread_attr_destroy(&atributos));
        return comecou && pthread_join(fio, nullptr) == 0 ? 0 : 2;
    });
    EXPECT_EQ(r.status, 0) << "128 + SIGSEGV: the walk overflowed the stack; 2: no thread";
    EXPECT_EQ(r.relato, "nivel -1");
    EXPECT_EQ(entradasDe(r.saida), entradasDe(lista(cadeia.nos.data(), 1000)));
}

TEST(Listagem, PausaConsomeUmCaractere)
{
    // Three pauses; "x\n" satisfies the first two, the third takes "y"; "z\n" is left.
    NoArvore *raiz = arvoreDe({"b", "a", "c"});
    Resultado r = executaNoConsole(
        [raiz](Console *console) {
            char prefixo[8];
            int nivel = 0;
            int linhasUsadas = 0;
            imprimeAVL(console, raiz, prefixo, &nivel, &linhasUsadas, 3);
            fprintf(stderr, "left: %s", restoDaEntrada(console).c_str());
            return 0;
        },
        "x\nyz\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.relato, "left: z\n");
    desalocaAVL(raiz);
}

} // namespace
