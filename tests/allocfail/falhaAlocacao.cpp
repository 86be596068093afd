// Allocation failure injector, loaded with LD_PRELOAD: the N-th call of malloc, calloc, realloc
// or aligned_alloc made by the process (N from ALLOCFAIL_NTH, counted from 1, process start-up included)
// returns NULL; every other call goes to the allocator that comes next in the search order.
//
// On the failed call one line goes to standard error (which contavoc itself never writes):
//   allocfail: call N malloc(SIZE) failed from MODULE SYMBOL+0xOFFSET
// MODULE and SYMBOL come from dladdr on the caller's return address, so a reader can tell the
// program's own requests from those of the C library. With ALLOCFAIL_NTH unset or 0 nothing
// fails and nothing is written. When ALLOCFAIL_PROGRAM is set, only a process of that name
// (program_invocation_short_name) counts: a launcher such as valgrind, which passes the
// preloading on to the program it starts, is left alone. Once the process calls
// allocfail_desliga (the coverage build does, before gcov's runtime writes its counters, whose
// requests are not the program's) nothing more is counted or fails.
//
// With ALLOCFAIL_GUARD=1 every block from malloc, calloc or realloc also gets GUARDA bytes of a
// known pattern behind the size asked for, checked when the block is released or reallocated and,
// for blocks still held, when the process ends normally: a write past the end of a block (a
// buffer one byte short) then ends the process with abort() after the line
//   allocfail: a block of SIZE bytes written past its end
// on standard error, without valgrind. Under valgrind, which sees such writes itself and would
// see none inside the guard, it is left off.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace {

using Malloc = void *(*)(size_t);
using Calloc = void *(*)(size_t, size_t);
using Realloc = void *(*)(void *, size_t);
using AlignedAlloc = void *(*)(size_t, size_t);
using Free = void (*)(void *);

// The allocator functions that come next, looked up on first use.
struct Proximo {
    Malloc malloc;
    Calloc calloc;
    Realloc realloc;
    AlignedAlloc aligned_alloc;
    Free free;
};

// dlsym itself may ask for storage while the next functions are being looked up; those requests
// are served from this arena, whose blocks are never released.
alignas(std::max_align_t) char arena[8192];
size_t arenaUsada = 0;
bool procurando = false; // inside the look-up of the next functions

Proximo proximo = {};
bool armado = false;        // alvo has been read
unsigned long alvo = 0;     // the call that fails; 0: none
unsigned long chamadas = 0; // calls counted so far
bool guardando = false;     // blocks get a guard behind them (ALLOCFAIL_GUARD=1)
bool desligado = false;     // allocfail_desliga was called

// The guarded blocks still held, by address, in a table of their own (no storage is asked for).
constexpr size_t GUARDA = 16;          // bytes of the pattern behind a block
constexpr unsigned char PADRAO = 0xA5; // their value
struct Guardado {
    void *bloco;    // nullptr: a free entry
    size_t tamanho; // bytes asked for
};
constexpr size_t VAGAS = 1 << 14;
Guardado guardados[VAGAS];

void *daArena(size_t tamanho)
{
    size_t passo = (tamanho + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
    if (passo > sizeof arena - arenaUsada)
        return nullptr;
    void *bloco = arena + arenaUsada;
    arenaUsada += passo;
    return bloco;
}

bool ehDaArena(const void *p)
{
    auto endereco = reinterpret_cast<uintptr_t>(p);
    auto inicio = reinterpret_cast<uintptr_t>(arena);
    return endereco >= inicio && endereco < inicio + sizeof arena;
}

// The process is the one named by ALLOCFAIL_PROGRAM (or none is named).
bool ehOPrograma()
{
    const char *programa = getenv("ALLOCFAIL_PROGRAM");
    return programa == nullptr || strcmp(programa, program_invocation_short_name) == 0;
}

// Reads ALLOCFAIL_NTH without asking for storage; 0 in a process that is not the one named.
unsigned long leAlvo()
{
    if (!ehOPrograma())
        return 0;
    const char *texto = getenv("ALLOCFAIL_NTH");
    unsigned long n = 0;
    for (; texto != nullptr && *texto >= '0' && *texto <= '9'; ++texto)
        n = n * 10 + static_cast<unsigned long>(*texto - '0');
    return n;
}

void preparaProximo()
{
    if (proximo.free != nullptr)
        return;
    procurando = true;
    proximo.malloc = reinterpret_cast<Malloc>(dlsym(RTLD_NEXT, "malloc"));
    proximo.calloc = reinterpret_cast<Calloc>(dlsym(RTLD_NEXT, "calloc"));
    proximo.realloc = reinterpret_cast<Realloc>(dlsym(RTLD_NEXT, "realloc"));
    proximo.aligned_alloc = reinterpret_cast<AlignedAlloc>(dlsym(RTLD_NEXT, "aligned_alloc"));
    proximo.free = reinterpret_cast<Free>(dlsym(RTLD_NEXT, "free"));
    procurando = false;
}

void escreve(const char *texto)
{
    ssize_t escrito = write(STDERR_FILENO, texto, strlen(texto));
    (void)escrito;
}

void escreveNumero(uintptr_t n, unsigned base)
{
    char digitos[32];
    int i = sizeof digitos - 1;
    digitos[i] = '\0';
    do {
        digitos[--i] = "0123456789abcdef"[n % base];
        n /= base;
    } while (n != 0);
    escreve(digitos + i);
}

// Counts one call; true when it is the one that must fail, which is then reported. Calls made
// before the C library knows the program's name (those of other preloaded libraries' start-up,
// under valgrind) are not counted.
bool deveFalhar(const char *funcao, size_t tamanho, void *chamador)
{
    if (desligado)
        return false;
    if (!armado) {
        if (*program_invocation_short_name == '\0')
            return false;
        alvo = leAlvo();
        const char *guarda = getenv("ALLOCFAIL_GUARD");
        guardando = ehOPrograma() && guarda != nullptr && strcmp(guarda, "1") == 0;
        armado = true;
    }
    if (++chamadas != alvo)
        return false;
    Dl_info info = {};
    bool achou = dladdr(chamador, &info) != 0;
    escreve("allocfail: call ");
    escreveNumero(chamadas, 10);
    escreve(" ");
    escreve(funcao);
    escreve("(");
    escreveNumero(tamanho, 10);
    escreve(") failed from ");
    escreve(achou && info.dli_fname != nullptr && *info.dli_fname ? info.dli_fname : "?");
    escreve(" ");
    escreve(achou && info.dli_sname != nullptr ? info.dli_sname : "?");
    escreve("+0x");
    auto base =
        reinterpret_cast<uintptr_t>(achou && info.dli_saddr ? info.dli_saddr : info.dli_fbase);
    escreveNumero(reinterpret_cast<uintptr_t>(chamador) - base, 16);
    escreve("\n");
    return true;
}

// The entry of bloco in the table, or the free entry where it would go; nullptr when the table
// is full.
Guardado *vagaDe(const void *bloco)
{
    size_t i = (reinterpret_cast<uintptr_t>(bloco) >> 4) % VAGAS;
    for (size_t passos = 0; passos < VAGAS; ++passos, i = (i + 1) % VAGAS) {
        if (guardados[i].bloco == bloco || guardados[i].bloco == nullptr)
            return &guardados[i];
    }
    return nullptr;
}

// Writes the guard behind a block of tamanho bytes and records it; a full table leaves the
// block unguarded.
void *guarda(void *bloco, size_t tamanho)
{
    if (bloco == nullptr)
        return nullptr;
    memset(static_cast<char *>(bloco) + tamanho, PADRAO, GUARDA);
    Guardado *vaga = vagaDe(bloco);
    if (vaga != nullptr)
        *vaga = {bloco, tamanho};
    return bloco;
}

// Ends the process when the guard behind the recorded block is not intact.
void confereGuarda(const Guardado *guardado)
{
    const unsigned char *depois =
        static_cast<const unsigned char *>(guardado->bloco) + guardado->tamanho;
    for (size_t i = 0; i < GUARDA; ++i) {
        if (depois[i] != PADRAO) {
            escreve("allocfail: a block of ");
            escreveNumero(guardado->tamanho, 10);
            escreve(" bytes written past its end\n");
            abort();
        }
    }
}

// Checks and forgets the record of bloco, if it is guarded; true when it was. Removal from the
// linear-probing table moves the entries behind it up, so that every one stays reachable.
bool esquece(const void *bloco)
{
    Guardado *vaga = vagaDe(bloco);
    if (vaga == nullptr || vaga->bloco != bloco)
        return false;
    confereGuarda(vaga);
    size_t i = static_cast<size_t>(vaga - guardados);
    guardados[i].bloco = nullptr;
    for (size_t j = (i + 1) % VAGAS; guardados[j].bloco != nullptr; j = (j + 1) % VAGAS) {
        Guardado movido = guardados[j];
        guardados[j].bloco = nullptr;
        *vagaDe(movido.bloco) = movido;
    }
    return true;
}

// The blocks still held when the process ends normally are checked too.
__attribute__((destructor)) void confereNoFim()
{
    for (const Guardado &guardado : guardados) {
        if (guardado.bloco != nullptr)
            confereGuarda(&guardado);
    }
}

} // namespace

extern "C" {

// From now on no call is counted and none fails.
void allocfail_desliga(void)
{
    desligado = true;
}

void *malloc(size_t tamanho)
{
    if (procurando)
        return daArena(tamanho);
    preparaProximo();
    if (deveFalhar("malloc", tamanho, __builtin_return_address(0)))
        return nullptr;
    if (guardando && tamanho <= SIZE_MAX - GUARDA)
        return guarda(proximo.malloc(tamanho + GUARDA), tamanho);
    return proximo.malloc(tamanho);
}

void *calloc(size_t quantos, size_t tamanho)
{
    if (procurando) {
        if (tamanho != 0 && quantos > SIZE_MAX / tamanho)
            return nullptr;
        return daArena(quantos * tamanho); // static storage: already zero
    }
    preparaProximo();
    if (deveFalhar("calloc", quantos * tamanho, __builtin_return_address(0)))
        return nullptr;
    if (guardando && (tamanho == 0 || quantos <= (SIZE_MAX - GUARDA) / tamanho))
        return guarda(proximo.calloc(1, quantos * tamanho + GUARDA), quantos * tamanho);
    return proximo.calloc(quantos, tamanho);
}

void *realloc(void *bloco, size_t tamanho)
{
    preparaProximo();
    if (ehDaArena(bloco)) {
        // Never released, so the block's size is unknown: copy what the arena can hold.
        void *novo = malloc(tamanho);
        if (novo != nullptr) {
            size_t resto = sizeof arena - static_cast<size_t>(static_cast<char *>(bloco) - arena);
            memcpy(novo, bloco, tamanho < resto ? tamanho : resto);
        }
        return novo;
    }
    if (deveFalhar("realloc", tamanho, __builtin_return_address(0)))
        return nullptr;
    Guardado *antes = bloco == nullptr ? nullptr : vagaDe(bloco);
    size_t tamanhoAntes = antes != nullptr && antes->bloco == bloco ? antes->tamanho : 0;
    bool guardado = bloco != nullptr && esquece(bloco); // its guard checked, its record gone
    if ((guardado || (bloco == nullptr && guardando)) && tamanho <= SIZE_MAX - GUARDA) {
        void *novo = proximo.realloc(bloco, tamanho + GUARDA);
        if (novo == nullptr && guardado)
            guarda(bloco, tamanhoAntes); // the old block stays, guarded as before
        return guarda(novo, tamanho);
    }
    return proximo.realloc(bloco, tamanho);
}

void *aligned_alloc(size_t alinhamento, size_t tamanho)
{
    preparaProximo();
    if (deveFalhar("aligned_alloc", tamanho, __builtin_return_address(0)))
        return nullptr;
    return proximo.aligned_alloc(alinhamento, tamanho);
}

void free(void *bloco)
{
    if (bloco == nullptr || ehDaArena(bloco) || procurando)
        return;
    preparaProximo();
    static_cast<void>(esquece(bloco));
    proximo.free(bloco);
}

} // extern "C"
