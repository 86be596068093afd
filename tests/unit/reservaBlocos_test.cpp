// The blocks' storage: blocks of whole cache lines that never overlap, the reuse of released
// blocks, slabs given back as soon as they are emptied, the release of a whole reserve, and what
// the sanitizers are shown of a block. Leaks and uses of released storage are for the sanitizer
// and memcheck runs of this suite to see.
#include "apoio.h"
#include "reservaBlocos.h"
#include "sondas.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

// AddressSanitizer is built in where the compiler says so; memcheck's check runs where the build
// gives valgrind's path (CONTAVOC_TESTE_MEMCHECK, tests/CMakeLists.txt).
#if defined(__SANITIZE_ADDRESS__)
#define CONTAVOC_TESTE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CONTAVOC_TESTE_ASAN 1
#endif
#endif
#ifdef CONTAVOC_TESTE_ASAN
#include <sanitizer/common_interface_defs.h>
#elif defined(CONTAVOC_TESTE_MEMCHECK)
#include <valgrind/valgrind.h>
#endif

namespace {

struct Bloco {
    unsigned char *inicio;
    size_t bytes;
    unsigned char marca; // the byte that fills it
};

// Fills every block with its own mark.
void marca(const std::vector<Bloco> &blocos)
{
    for (const Bloco &b : blocos)
        memset(b.inicio, b.marca, b.bytes);
}

// The first block whose bytes are no longer all its mark (another block overlapped it), or -1.
long primeiroAlterado(const std::vector<Bloco> &blocos)
{
    for (size_t i = 0; i < blocos.size(); ++i)
        for (size_t j = 0; j < blocos[i].bytes; ++j)
            if (blocos[i].inicio[j] != blocos[i].marca)
                return static_cast<long>(i);
    return -1;
}

Bloco novo(const void *vizinho, size_t bytes, size_t ordem)
{
    auto *inicio = static_cast<unsigned char *>(alocaBloco(vizinho, bytes));
    return {inicio, bytes, static_cast<unsigned char>(1 + ordem % 251)};
}

// Bytes of the blocks one slab holds, as the module's offer lets a test find them: blocks of one
// cell asked for until a third slab is taken, those that went to the second one counted.
size_t salaDeUmaLasca()
{
    void *primeiro = alocaBloco(nullptr, 64);
    size_t naSegunda = 0;
    while (lascasDaReserva(primeiro) < 3) {
        alocaBloco(primeiro, 64);
        if (lascasDaReserva(primeiro) == 2)
            ++naSegunda;
    }
    liberaReserva(primeiro);
    return 64 * naSegunda;
}

// Blocks of the sizes of each row, in one reserve, each on a cache line's start and all apart.
// Rows try every size from eight cells under a slab's room to one cell over it, as the first
// block of a reserve and behind others.
TEST(Reserva, BlocosAlinhadosESemSobreposicao)
{
    const size_t sala = salaDeUmaLasca();
    const size_t grande = sala + sala / 2; // larger than a slab
    const std::vector<size_t> classes = {1,   8,   63,   64,     65, 100, 128,
                                         129, 200, 4096, grande, 64, 1,   127};
    struct Caso {
        std::string nome;
        std::vector<size_t> tamanhos; // bytes of each block, in the order asked for
    };
    std::vector<Caso> casos;
    std::vector<size_t> tresVoltas;
    for (int volta = 0; volta < 3; ++volta)
        tresVoltas.insert(tresVoltas.end(), classes.begin(), classes.end());
    casos.push_back({"every size class, one larger than a slab among them", tresVoltas});
    casos.push_back({"a first block larger than a slab", {grande, 64, 1, 100, 4096, 64}});
    std::vector<size_t> atras = {64};                  // blocks near a slab's room behind others
    for (long celulas = 8; celulas >= -1; --celulas) { // 8 cells under a slab's room to 1 over
        size_t bytes = static_cast<size_t>(static_cast<long>(sala) - 64 * celulas);
        std::string perto = celulas > 0 ? "a slab's room less " + std::to_string(celulas) + " cells"
                            : celulas == 0 ? "a slab's room"
                                           : "a slab's room and one cell";
        casos.push_back({"a first block of " + perto, {bytes, 64, 1}});
        atras.push_back(bytes);
        atras.push_back(64);
    }
    casos.push_back({"blocks near a slab's room behind others", atras});
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        std::vector<Bloco> blocos;
        for (size_t bytes : caso.tamanhos) {
            SCOPED_TRACE(std::to_string(bytes) + " bytes, block " + std::to_string(blocos.size()));
            Bloco b = novo(blocos.empty() ? nullptr : blocos[0].inicio, bytes, blocos.size());
            ASSERT_NE(b.inicio, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(b.inicio) % 64, 0u);
            blocos.push_back(b);
        }
        marca(blocos);
        EXPECT_EQ(primeiroAlterado(blocos), -1);
        for (size_t i = blocos.size() - 1; i > 0; --i)
            liberaBloco(blocos[i].inicio, blocos[i].bytes);
        liberaBloco(blocos[0].inicio, blocos[0].bytes); // the last one takes the reserve
    }
}

// Released blocks of one or two cells serve the next requests of as many cells, every one of
// them; one of a different number of cells does not.
TEST(Reserva, BlocoLiberadoServeOMesmoNumeroDeCelulas)
{
    const struct {
        size_t liberado; // bytes of each block released
        size_t pedido;   // bytes of each later request
        size_t quantos;  // blocks released, then as many asked for
        bool mesmo;      // the requests get the released blocks
    } casos[] = {
        {64, 64, 1, true},    {1, 48, 1, true},    {65, 128, 1, true}, {128, 100, 1, true},
        {64, 64, 5, true},    {100, 128, 3, true}, {64, 65, 1, false}, {128, 64, 1, false},
        {129, 129, 1, false}, // three cells: not kept for reuse
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(std::to_string(caso.quantos) + " of " + std::to_string(caso.liberado) +
                     " then " + std::to_string(caso.pedido));
        void *primeiro = alocaBloco(nullptr, 64); // keeps the reserve alive
        std::set<void *> liberados;
        std::vector<void *> blocos;
        for (size_t i = 0; i < caso.quantos; ++i)
            blocos.push_back(alocaBloco(primeiro, caso.liberado));
        for (void *bloco : blocos) {
            liberaBloco(bloco, caso.liberado);
            liberados.insert(bloco);
        }
        for (size_t i = 0; i < caso.quantos; ++i) {
            void *pedido = alocaBloco(primeiro, caso.pedido);
            EXPECT_EQ(liberados.erase(pedido) == 1, caso.mesmo) << "request " << i + 1;
        }
        liberaReserva(primeiro);
    }
}

// A slab whose blocks are all released goes back to the system while the reserve lives on,
// whichever slab it is: the newest, which new blocks are carved from, a middle one, or the
// first, which holds the reserve. Blocks released in another slab before it stay ready for
// reuse: they serve the next requests. The blocks asked for afterwards are apart from those
// still held, and take a slab again once the released ones are used up.
TEST(Reserva, LascaEsvaziadaVoltaAoSistema)
{
    const size_t soltos = 10; // blocks released in another slab first
    const struct {
        const char *nome;
        long esvaziada; // the slab emptied, counted from the first
    } casos[] = {{"the newest", 3}, {"a middle one", 2}, {"the first", 1}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        std::vector<Bloco> blocos;
        std::vector<long> lascaDoBloco; // the slab each block went to
        auto pede = [&blocos, &lascaDoBloco] {
            blocos.push_back(novo(blocos.empty() ? nullptr : blocos[0].inicio, 64, blocos.size()));
            lascaDoBloco.push_back(lascasDaReserva(blocos[0].inicio));
        };
        while (lascaDoBloco.empty() || lascaDoBloco.back() < 3)
            pede();
        for (int i = 0; i < 1000; ++i) // a third slab partly used
            pede();
        const long outra = caso.esvaziada == 1 ? 2 : 1; // the slab with released blocks
        std::vector<Bloco> vivos;
        std::set<void *> naOutra; // the blocks released in it
        size_t liberados = 0;
        for (size_t i = 0; i < blocos.size(); ++i) {
            if (lascaDoBloco[i] == outra && naOutra.size() < soltos && i > 0) {
                liberaBloco(blocos[i].inicio, blocos[i].bytes);
                naOutra.insert(blocos[i].inicio);
            } else if (lascaDoBloco[i] != caso.esvaziada) {
                vivos.push_back(blocos[i]);
            }
        }
        for (size_t i = 0; i < blocos.size(); ++i) {
            if (lascaDoBloco[i] == caso.esvaziada) {
                liberaBloco(blocos[i].inicio, blocos[i].bytes);
                ++liberados;
            }
        }
        EXPECT_EQ(lascasDaReserva(vivos[0].inicio), 2);
        for (size_t i = 0; i < soltos; ++i) {
            vivos.push_back(novo(vivos[0].inicio, 64, i + 3));
            EXPECT_EQ(naOutra.erase(vivos.back().inicio), 1u) << "request " << i + 1;
        }
        EXPECT_EQ(lascasDaReserva(vivos[0].inicio), 2);
        for (size_t i = 0; i < liberados + 1000; ++i) {
            vivos.push_back(novo(vivos[0].inicio, 64, i + 7));
            ASSERT_NE(vivos.back().inicio, nullptr);
        }
        EXPECT_EQ(lascasDaReserva(vivos[0].inicio), 3);
        marca(vivos);
        EXPECT_EQ(primeiroAlterado(vivos), -1);
        liberaReserva(vivos[0].inicio);
    }
}

// Blocks that fill several slabs; those of the first slab (which holds the reserve) and of the
// middle ones are released in an order that also leaves others on the lists of released blocks,
// so that emptied slabs go while the reserve lives on. The blocks asked for afterwards must be
// apart from every block still held, and the reserve must be released whole.
TEST(Reserva, LascasEsvaziadasEnquantoAReservaVive)
{
    const size_t n = 120000; // one and two cells: about six slabs
    std::vector<Bloco> blocos;
    for (size_t i = 0; i < n; ++i) {
        blocos.push_back(
            novo(blocos.empty() ? nullptr : blocos[0].inicio, i % 3 == 0 ? 64 : 100, i));
        ASSERT_NE(blocos.back().inicio, nullptr);
    }
    std::vector<Bloco> vivos;
    for (size_t i = 0; i < n; ++i) {
        bool fica = (i >= 40000 && i % 7 == 0) || i >= 100000; // from the third slab on
        if (fica)
            vivos.push_back(blocos[i]);
        else
            liberaBloco(blocos[i].inicio, blocos[i].bytes);
    }
    for (size_t i = 0; i < 60000; ++i) {
        vivos.push_back(novo(vivos[0].inicio, i % 2 == 0 ? 64 : 128, i + 7));
        ASSERT_NE(vivos.back().inicio, nullptr);
    }
    marca(vivos);
    EXPECT_EQ(primeiroAlterado(vivos), -1);
    liberaReserva(vivos[vivos.size() / 2].inicio);
}

// Two reserves side by side: releasing one leaves the other's blocks as they were.
TEST(Reserva, ReservasSeparadas)
{
    std::vector<Bloco> uma;
    std::vector<Bloco> outra;
    for (size_t i = 0; i < 50000; ++i) {
        uma.push_back(novo(uma.empty() ? nullptr : uma[0].inicio, 64, i));
        outra.push_back(novo(outra.empty() ? nullptr : outra[0].inicio, 64, i + 100));
    }
    marca(outra);
    marca(uma);
    liberaReserva(uma[123].inicio);
    EXPECT_EQ(primeiroAlterado(outra), -1);
    liberaReserva(outra[0].inicio);
}

// The reserve counts the blocks it holds: each request adds one, a block larger than a slab
// included, each release takes one away, whichever slab it was in.
TEST(Reserva, ContaOsBlocosVivos)
{
    const struct {
        size_t pedidos;   // blocks of 64 bytes asked for behind the first
        size_t liberados; // of them, released from the first on
    } casos[] = {{0, 0}, {10, 3}, {70000, 0}, {70000, 69999}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(std::to_string(caso.pedidos) + " less " + std::to_string(caso.liberados));
        void *primeiro = alocaBloco(nullptr, 64);
        std::vector<void *> blocos;
        for (size_t i = 0; i < caso.pedidos; ++i)
            blocos.push_back(alocaBloco(primeiro, 64));
        void *grande = alocaBloco(primeiro, 3u << 20);
        EXPECT_EQ(blocosVivos(primeiro), static_cast<long>(caso.pedidos) + 2);
        for (size_t i = 0; i < caso.liberados; ++i)
            liberaBloco(blocos[i], 64);
        liberaBloco(grande, 3u << 20);
        EXPECT_EQ(blocosVivos(primeiro), static_cast<long>(caso.pedidos - caso.liberados) + 1);
        liberaReserva(primeiro);
    }
}

#if defined(CONTAVOC_TESTE_ASAN) || defined(CONTAVOC_TESTE_MEMCHECK)
// A block whose byte right after its request, rounded up to 8 (AddressSanitizer's unit), is
// read: in the block's last cell or past it, in a fresh cell or a released one served again.
struct CasoAlem {
    const char *nome;
    size_t liberado; // bytes of a block released just before, whose cells the block takes; or 0
    size_t bytes;
};
const CasoAlem casosAlem[] = {
    {"one byte", 0, 1},
    {"a unit and a byte", 0, 9},
    {"a cell less a unit", 0, 56},
    {"two cells less a few bytes", 0, 100},
    {"three cells and a byte", 0, 193},
    {"a released cell served again for fewer bytes", 64, 20},
    {"a run of slabs of its own", 0, (3u << 20) + 1},
};

// Reads the byte right after the case's block's request rounded up to 8, and releases it all.
int leAlemDoPedido(const CasoAlem &caso)
{
    void *primeiro = alocaBloco(nullptr, 8); // keeps the reserve and its first slab
    if (caso.liberado > 0)
        liberaBloco(alocaBloco(primeiro, caso.liberado), caso.liberado);
    auto *bloco = static_cast<volatile unsigned char *>(alocaBloco(primeiro, caso.bytes));
    int byte = bloco[(caso.bytes + 7) & ~size_t{7}];
    liberaReserva(primeiro);
    return byte;
}
#endif

// The sanitizers see of a block its request rounded up to 8 and nothing more: the next byte is
// reported when read, by AddressSanitizer in a sanitized build and by memcheck where the storage
// carries its client requests. Skipped where neither is built in.
TEST(Reserva, LeituraAlemDoPedidoRelatada)
{
#if defined(CONTAVOC_TESTE_ASAN)
    for (const CasoAlem &caso : casosAlem) {
        SCOPED_TRACE(caso.nome);
        // The child's report goes to its standard error, for the death test to read, rather than
        // among the reports that a sanitized run must leave empty.
        EXPECT_DEATH(
            {
                __sanitizer_set_report_path("stderr");
                leAlemDoPedido(caso);
            },
            "use-after-poison");
    }
#elif defined(CONTAVOC_TESTE_MEMCHECK)
    if (RUNNING_ON_VALGRIND) {
        for (const CasoAlem &caso : casosAlem) {
            SCOPED_TRACE(caso.nome);
            unsigned antes = VALGRIND_COUNT_ERRORS;
            leAlemDoPedido(caso);
            unsigned depois = VALGRIND_COUNT_ERRORS;
            EXPECT_EQ(depois, antes + 1) << "memcheck saw no invalid read";
        }
        return;
    }
    // This case again, in a child that runs this program under memcheck.
    char programa[PATH_MAX] = {};
    ASSERT_GT(readlink("/proc/self/exe", programa, sizeof programa - 1), 0);
    const ::testing::TestInfo *caso = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string filtro =
        std::string("--gtest_filter=") + caso->test_suite_name() + "." + caso->name();
    Resultado r = executa([&] {
        execl(CONTAVOC_TESTE_MEMCHECK, "valgrind", "-q", "--leak-check=no", programa,
              filtro.c_str(), static_cast<char *>(nullptr));
        return 127;
    });
    EXPECT_EQ(r.status, 0) << r.saida << r.relato;
#else
    GTEST_SKIP() << "no sanitizer built in";
#endif
}

} // namespace
