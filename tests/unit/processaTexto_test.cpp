// The word scanner: which words a text yields, and the count it returns.
#include "apoio.h"
#include "processaTexto.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <ctime>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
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
        {"a word across a 64-byte block's edge", std::string(60, ' ') + "Palavra" + std::string(70, ' '),
         1, 0, {{"palavra", 0}}, "palavra="},
        {"a word ending at a block's end", std::string(60, ' ') + "abcd" + std::string(64, ' ') + "e",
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

// In a large tree the words go in batches, warmed or not as the trials decide: the tree, its
// counts and the comparisons must be those of inserting the same words one by one, whatever the
// size of the last batch and however the text ends.
TEST(Scanner, ArvoreGrandeComoPalavraAPalavra)
{
    confereTextosGrandes(
        {
            {"full batches", 40000, ""},
            {"one more word", 40001, ""},
            {"one short of a batch", 40015, ""},
            {"last word at the end", 40007, "Fim"},
            {"zero byte ends it", 40003, std::string("fim\0mais palavras", 17)},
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

/*
 * What consome's marks bracket, seen without a clock of the product's own: this test binary
 * defines gettimeofday, which the stopwatch's marcaRelogio calls, so that while a batch is timed
 * each mark notes what the tree has been through when it is taken; and the pages of the tree's
 * nodes are closed to every access, so that the first touch of the tree, the warming walk's in a
 * warmed batch, is seen as it happens.
 */
namespace relogio {

struct Marca {
    bool arvoreTocada; // the tree's nodes had been touched when the mark was taken
    bool loteCompleto; // every word of the batch was in the tree with its count by then
};

// What the marks of the batch being watched saw.
struct Observacao {
    bool ligada;                  // gettimeofday notes the marks
    volatile sig_atomic_t tocada; // the tree's closed pages were touched
    char *paginas;                // the closed pages
    size_t bytes;
    NoArvore **raiz;                    // the tree being watched
    std::map<std::string, int64_t> fim; // what it must hold once the batch is in
    std::vector<Marca> marcas;
};

Observacao &observacao()
{
    static Observacao o = {};
    return o;
}

// The first touch of the closed pages: noted, and the pages opened again.
void tocou(int, siginfo_t *info, void *)
{
    Observacao &o = observacao();
    char *onde = static_cast<char *>(info->si_addr);
    if (onde < o.paginas || onde >= o.paginas + o.bytes)
        abort();
    o.tocada = 1;
    mprotect(o.paginas, o.bytes, PROT_READ | PROT_WRITE);
}

} // namespace relogio

} // namespace

// The wall clock of this test binary: the system's, and, while a batch is watched, a note of
// what the tree has been through at each mark.
extern "C" int gettimeofday(timeval *__restrict marca, void *__restrict)
{
    timespec agora;
    clock_gettime(CLOCK_REALTIME, &agora);
    marca->tv_sec = agora.tv_sec;
    marca->tv_usec = static_cast<suseconds_t>(agora.tv_nsec / 1000);
    relogio::Observacao &o = relogio::observacao();
    if (o.ligada) {
        bool tocada = o.tocada != 0;
        o.marcas.push_back({tocada, tocada && conteudo(*o.raiz) == o.fim});
    }
    return 0;
}

namespace {

// A warmed batch's walk and its insertions lie between its two marks: no node of the tree is
// read before the first mark, and by the second every word is in with its count.
TEST(Scanner, MarcasEnvolvemCaminhadaEInsercoes)
{
    std::vector<std::string> palavras;
    palavras.reserve(2000);
    for (int i = 0; i < 2000; ++i)
        palavras.push_back(std::to_string(i * 7919 % 2000).insert(0, 1, 'w'));
    NoArvore *raiz;
    criaArvoreAVL(&raiz);
    for (const std::string &p : palavras) {
        int mudouAltura = 0;
        int comparacoes = 0;
        insereAVL(&raiz, p.c_str(), &mudouAltura, &comparacoes);
    }
    Lotes lotes;
    iniciaLotes(&lotes);
    lotes.descida = AQUECIDA;
    const std::vector<const char *> lote = {"w17", "w3",  "novo", "w1999", "w17", "outro",
                                            "w0",  "w5",  "w6",   "w7",    "w8",  "w9",
                                            "w10", "w11", "w12",  "zz"};
    ASSERT_LE(lote.size(), static_cast<size_t>(PALAVRAS_POR_LOTE));
    std::map<std::string, int64_t> esperado = conteudo(raiz);
    for (const char *p : lote) {
        guardaNaLinha(&lotes, p);
        auto [posicao, nova] = esperado.emplace(p, 0);
        if (!nova)
            ++posicao->second;
    }
    ASSERT_EQ(descidaDoLote(&lotes), AQUECIDA);

    // The pages that hold the tree's nodes, closed.
    std::vector<const NoArvore *> pendentes = {raiz};
    uintptr_t menor = UINTPTR_MAX, maior = 0;
    while (!pendentes.empty()) {
        const NoArvore *no = pendentes.back();
        pendentes.pop_back();
        if (no == nullptr)
            continue;
        menor = std::min(menor, reinterpret_cast<uintptr_t>(no));
        maior = std::max(maior, reinterpret_cast<uintptr_t>(no) + 64);
        pendentes.push_back(no->esq);
        pendentes.push_back(no->dir);
    }
    uintptr_t pagina = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    relogio::Observacao &o = relogio::observacao();
    o = {};
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the first page boundary below the nodes
    o.paginas = reinterpret_cast<char *>(menor & ~(pagina - 1));
    o.bytes = ((maior + pagina - 1) & ~(pagina - 1)) - (menor & ~(pagina - 1));
    o.raiz = &raiz;
    o.fim = esperado;
    struct sigaction acao = {}, antes = {};
    acao.sa_sigaction = relogio::tocou;
    acao.sa_flags = SA_SIGINFO;
    sigemptyset(&acao.sa_mask);
    ASSERT_EQ(sigaction(SIGSEGV, &acao, &antes), 0);
    ASSERT_EQ(mprotect(o.paginas, o.bytes, PROT_NONE), 0);
    o.ligada = true;

    Cronometro cronometro = {};
    resetTempo(&cronometro);
    int comparacoes = 0;
    consome(&lotes, &raiz, &cronometro, &comparacoes);

    o.ligada = false;
    mprotect(o.paginas, o.bytes, PROT_READ | PROT_WRITE);
    sigaction(SIGSEGV, &antes, nullptr);
    ASSERT_EQ(o.marcas.size(), 2u);
    EXPECT_FALSE(o.marcas[0].arvoreTocada) << "the tree was read before the first mark";
    EXPECT_TRUE(o.marcas[1].arvoreTocada);
    EXPECT_TRUE(o.marcas[1].loteCompleto) << "the second mark came before the last insertion";
    EXPECT_EQ(conteudo(raiz), esperado);
    EXPECT_EQ(lotes.guardadas, 0);
    desalocaAVL(raiz);
}

} // namespace
