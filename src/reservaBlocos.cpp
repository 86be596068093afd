#include "reservaBlocos.h"

#include "paginaGrande.h"
#include "sondas.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

// Under AddressSanitizer the cells that hold no block are poisoned, so a use of a released block
// is reported as it would be for storage from malloc.
#if defined(__SANITIZE_ADDRESS__)
#define CONTAVOC_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CONTAVOC_ASAN 1
#endif
#endif
#ifdef CONTAVOC_ASAN
#include <sanitizer/asan_interface.h>
#endif

// Under valgrind's memcheck each reserve is a memory pool and each block one of its chunks: a
// slab that holds blocks is then no heap block of its own, and a block the tree still points to
// is reachable, not "possibly lost" through a pointer into the middle of its slab. The requests
// are compiled in when the build asks for them (CONTAVOC_VALGRIND, whose configuration requires
// the header); outside valgrind they cost a few instructions.
#ifdef CONTAVOC_VALGRIND
#include <valgrind/memcheck.h>
#define CONTAVOC_MEMCHECK 1
#endif

/*
 * Blocks are carved, in cells of one cache line, from slabs of TAMANHO_LASCA bytes aligned to
 * their own size, so that the slabs can be backed by huge pages. The slabs of one reserve form a
 * chain from the newest; each slab's header sits at the slab's start and names the reserve, so
 * that from any block the reserve is found by masking the block's address. The reserve itself
 * lives in the header of one of its slabs.
 *
 * A slab whose last block is released goes back to the system at once (its cells leave the
 * lists of released blocks first): memcheck could not tell a slab that holds no block from a
 * leak, since only the headers of other slabs point to it.
 */
constexpr size_t TAMANHO_LASCA = PAGINA_GRANDE; // one huge page
constexpr size_t CELULA = 64;                   // one cache line
constexpr size_t CELULAS_REUSADAS = 2;          // released blocks up to this size are reused

struct Reserva;

// Header of a slab, at its start.
struct Lasca {
    char *fim;        // end of the slab's cells
    Lasca *anterior;  // the reserve's slab taken before this one, or NULL
    Reserva *reserva; // the reserve the slab belongs to
    long vivos;       // blocks of this slab handed out and not yet released
};

// One reserve, in the header of one of its slabs, right behind the slab's own header.
struct Reserva {
    Lasca *ultima;                  // newest slab: new blocks are carved from it
    char *livre;                    // its first unused cell
    long vivos;                     // blocks handed out and not yet released
    void *soltos[CELULAS_REUSADAS]; // released blocks of 1, 2 cells, each holding the next
    void *anexo;                    // the attachment (criaAnexo), or NULL
};

// Whole cells at the start of every slab: its header, and room for the reserve.
constexpr size_t CABECALHO = (sizeof(Lasca) + sizeof(Reserva) + CELULA - 1) & ~(CELULA - 1);

// Hides cells that hold no block, or that a released block held: any use is reported.
static void escondeCelulas(Reserva *reserva, void *inicio, size_t bytes, bool eraBloco)
{
#ifdef CONTAVOC_ASAN
    ASAN_POISON_MEMORY_REGION(inicio, bytes);
#endif
#ifdef CONTAVOC_MEMCHECK
    if (eraBloco)
        VALGRIND_MEMPOOL_FREE(reserva, inicio);
    else
        VALGRIND_MAKE_MEM_NOACCESS(inicio, bytes);
#endif
    static_cast<void>(reserva);
    static_cast<void>(inicio);
    static_cast<void>(bytes);
    static_cast<void>(eraBloco);
}

// Bytes of a block of bytes bytes that the sanitizers are shown: the request rounded up to a
// multiple of 8, AddressSanitizer's unit of poisoning (a block starts on a cell, so on a unit).
static size_t visiveis(size_t bytes)
{
    return (bytes + 7) & ~size_t{7};
}

// Shows the first bytes bytes (visiveis of the request) of a block being handed out: their
// contents are undefined from now on; the rest of its cells stays hidden.
static void mostraBloco(Reserva *reserva, void *bloco, size_t bytes)
{
#ifdef CONTAVOC_ASAN
    ASAN_UNPOISON_MEMORY_REGION(bloco, bytes);
#endif
#ifdef CONTAVOC_MEMCHECK
    VALGRIND_MEMPOOL_ALLOC(reserva, bloco, bytes);
#endif
    static_cast<void>(reserva);
    static_cast<void>(bloco);
    static_cast<void>(bytes);
}

// A released block holds, in its first bytes, the link to the next one of its list. These two
// open that word for a moment and hide it again.
static void abreLigacao(void *bloco)
{
#ifdef CONTAVOC_ASAN
    ASAN_UNPOISON_MEMORY_REGION(bloco, sizeof(void *));
#endif
#ifdef CONTAVOC_MEMCHECK
    VALGRIND_MAKE_MEM_DEFINED(bloco, sizeof(void *));
#endif
    static_cast<void>(bloco);
}

static void fechaLigacao(void *bloco)
{
#ifdef CONTAVOC_ASAN
    ASAN_POISON_MEMORY_REGION(bloco, sizeof(void *));
#endif
#ifdef CONTAVOC_MEMCHECK
    VALGRIND_MAKE_MEM_NOACCESS(bloco, sizeof(void *));
#endif
    static_cast<void>(bloco);
}

// The released block that the released block at bloco links to, or NULL.
static void *seguinte(void *bloco)
{
    void *proximo;
    abreLigacao(bloco);
    memcpy(&proximo, bloco, sizeof proximo);
    fechaLigacao(bloco);
    return proximo;
}

// Makes the released block at bloco link to proximo (which may be NULL).
static void liga(void *bloco, void *proximo)
{
    abreLigacao(bloco);
    memcpy(bloco, &proximo, sizeof proximo);
    fechaLigacao(bloco);
}

// The slab that holds the block at bloco: slabs are aligned to their size, so it is bloco's
// address rounded down to a multiple of TAMANHO_LASCA.
static Lasca *lascaDe(const void *bloco)
{
    char *endereco = static_cast<char *>(const_cast<void *>(bloco));
    return reinterpret_cast<Lasca *>(endereco -
                                     (reinterpret_cast<uintptr_t>(endereco) & (TAMANHO_LASCA - 1)));
}

// Gives a slab back to the system, its cells shown again to AddressSanitizer as malloc's.
static void devolveLasca(Lasca *lasca)
{
#ifdef CONTAVOC_ASAN
    ASAN_UNPOISON_MEMORY_REGION(lasca,
                                static_cast<size_t>(lasca->fim - reinterpret_cast<char *>(lasca)));
#endif
    free(lasca);
}

// Takes a slab with room for a block of tamanho bytes behind its header and links it to reserva;
// reserva NULL starts a new reserve in the slab itself. A block larger than a slab's cells gets
// a slab of its own, a whole number of TAMANHO_LASCA, from which nothing else is carved: only
// the first TAMANHO_LASCA bytes of a slab are found by masking. Any other slab becomes the one
// new blocks are carved from. Returns NULL, with nothing changed, when memory runs out.
static Lasca *novaLasca(Reserva *reserva, size_t tamanho)
{
    bool propria = tamanho > TAMANHO_LASCA - CABECALHO; // the block takes the whole slab
    size_t bytes = (CABECALHO + tamanho + TAMANHO_LASCA - 1) & ~(TAMANHO_LASCA - 1);
    Lasca *lasca = static_cast<Lasca *>(aligned_alloc(TAMANHO_LASCA, bytes));
    if (lasca == NULL)
        return NULL;
#ifdef MADV_HUGEPAGE
    // The first two slabs of a tree stay on small pages: a small index should not cost a huge
    // one, nor one that its attachment (criaAnexo) has just pushed past its first slab. A reserve
    // takes its second slab while it still lives in its first.
    if (reserva != NULL && reserva->ultima != lascaDe(reserva))
        madvise(lasca, bytes, MADV_HUGEPAGE); // a hint; small pages serve as well
#endif
    char *celulas = reinterpret_cast<char *>(lasca) + CABECALHO; // the slab's first cell
    lasca->fim = reinterpret_cast<char *>(lasca) + bytes;
    lasca->anterior = NULL;
    lasca->vivos = 0;
    if (reserva == NULL) {
        reserva = reinterpret_cast<Reserva *>(lasca + 1);
        reserva->vivos = 0;
        reserva->anexo = NULL;
        for (void *&soltos : reserva->soltos)
            soltos = NULL;
        reserva->ultima = lasca;
        reserva->livre = propria ? lasca->fim : celulas;
#ifdef CONTAVOC_MEMCHECK
        VALGRIND_CREATE_MEMPOOL(reserva, 0, 0);
#endif
    } else if (propria) { // behind the slab being carved, which stays so
        lasca->anterior = reserva->ultima->anterior;
        reserva->ultima->anterior = lasca;
    } else {
        lasca->anterior = reserva->ultima;
        reserva->ultima = lasca;
        reserva->livre = celulas;
    }
    lasca->reserva = reserva;
    escondeCelulas(reserva, celulas, static_cast<size_t>(lasca->fim - celulas), false);
    return lasca;
}

// Bytes of the whole cells that a block of bytes bytes takes.
static size_t emCelulas(size_t bytes)
{
    return (bytes + CELULA - 1) & ~(CELULA - 1);
}

void *alocaBloco(const void *vizinho, size_t bytes)
{
    size_t tamanho = emCelulas(bytes);
    size_t celulas = tamanho / CELULA;
    bool propria = tamanho > TAMANHO_LASCA - CABECALHO; // the block takes a slab of its own
    Reserva *reserva = NULL;                            // the reserve the block joins
    if (vizinho != NULL) {
        reserva = lascaDe(vizinho)->reserva;
    } else {
        Lasca *primeira = novaLasca(NULL, tamanho);
        if (primeira == NULL)
            return NULL;
        reserva = primeira->reserva;
    }
    char *bloco = NULL;
    if (celulas <= CELULAS_REUSADAS && reserva->soltos[celulas - 1] != NULL) {
        bloco = static_cast<char *>(reserva->soltos[celulas - 1]);
        reserva->soltos[celulas - 1] = seguinte(bloco);
    } else if (propria) {
        Lasca *lasca = vizinho == NULL ? reserva->ultima : novaLasca(reserva, tamanho);
        if (lasca == NULL)
            return NULL;
        bloco = reinterpret_cast<char *>(lasca) + CABECALHO;
    } else {
        if (static_cast<size_t>(reserva->ultima->fim - reserva->livre) < tamanho &&
            novaLasca(reserva, tamanho) == NULL)
            return NULL;
        bloco = reserva->livre;
        reserva->livre += tamanho;
    }
    reserva->vivos += 1;
    lascaDe(bloco)->vivos += 1;
    mostraBloco(reserva, bloco, visiveis(bytes));
    return bloco;
}

// Takes every released block of the slab lasca off the lists of released blocks.
static void retiraSoltos(Reserva *reserva, const Lasca *lasca)
{
    for (void *&lista : reserva->soltos) {
        void *restantes = NULL; // the list being rebuilt, in reverse order
        for (void *bloco = lista; bloco != NULL;) {
            void *proximo = seguinte(bloco);
            if (lascaDe(bloco) != lasca) {
                liga(bloco, restantes);
                restantes = bloco;
            }
            bloco = proximo;
        }
        lista = restantes;
    }
}

// Gives the slab lasca, which holds no block, back to the system; the reserve keeps another
// slab (it still holds a block). The reserve moves out of the slab if it lives there.
static void retiraLasca(Reserva *reserva, Lasca *lasca)
{
    retiraSoltos(reserva, lasca);
    if (reserva->anexo != NULL && lascaDe(reserva->anexo) == lasca)
        reserva->anexo = NULL;      // goes with the slab: the attachment holds no slab of its own
    if (reserva->ultima == lasca) { // the next block is carved from a new slab
        reserva->ultima = lasca->anterior;
        reserva->livre = reserva->ultima->fim;
    } else {
        Lasca *depois = reserva->ultima; // the slab taken right after lasca
        while (depois->anterior != lasca)
            depois = depois->anterior;
        depois->anterior = lasca->anterior;
    }
    if (lascaDe(reserva) == lasca) {
        Reserva *nova = reinterpret_cast<Reserva *>(reserva->ultima + 1);
        *nova = *reserva;
#ifdef CONTAVOC_MEMCHECK
        VALGRIND_MOVE_MEMPOOL(reserva, nova);
#endif
        for (Lasca *l = nova->ultima; l != NULL; l = l->anterior)
            l->reserva = nova;
    }
    devolveLasca(lasca);
}

void liberaBloco(void *bloco, size_t bytes)
{
    Lasca *lasca = lascaDe(bloco);
    Reserva *reserva = lasca->reserva;
    if (reserva->vivos == 1) {
        liberaReserva(bloco);
        return;
    }
    reserva->vivos -= 1;
    lasca->vivos -= 1;
    size_t tamanho = emCelulas(bytes);
    size_t celulas = tamanho / CELULA;
    escondeCelulas(reserva, bloco, tamanho, true);
    if (lasca->vivos == 0) {
        retiraLasca(reserva, lasca);
    } else if (celulas <= CELULAS_REUSADAS) {
        liga(bloco, reserva->soltos[celulas - 1]);
        reserva->soltos[celulas - 1] = bloco;
    }
}

void liberaReserva(void *bloco)
{
    Reserva *reserva = lascaDe(bloco)->reserva;
#ifdef CONTAVOC_MEMCHECK
    VALGRIND_DESTROY_MEMPOOL(reserva);
#endif
    Lasca *lasca = reserva->ultima;
    Lasca *anfitria = lascaDe(reserva); // holds the reserve itself: goes last
    while (lasca != NULL) {
        Lasca *anterior = lasca->anterior;
        if (lasca != anfitria)
            devolveLasca(lasca);
        lasca = anterior;
    }
    devolveLasca(anfitria);
}

void *criaAnexo(const void *bloco, size_t bytes)
{
    Reserva *reserva = lascaDe(bloco)->reserva;
    size_t tamanho = emCelulas(bytes);
    if (tamanho > TAMANHO_LASCA - CABECALHO)
        return NULL;
    if (static_cast<size_t>(reserva->ultima->fim - reserva->livre) < tamanho &&
        novaLasca(reserva, tamanho) == NULL)
        return NULL;
    char *anexo = reserva->livre;
    reserva->livre += tamanho;
    // Open to use as the header is, and no chunk of memcheck's pool: like the header, it is found
    // from the reserve, not from a pointer that a leak check would follow.
#ifdef CONTAVOC_ASAN
    ASAN_UNPOISON_MEMORY_REGION(anexo, tamanho);
#endif
#ifdef CONTAVOC_MEMCHECK
    VALGRIND_MAKE_MEM_UNDEFINED(anexo, tamanho);
#endif
    reserva->anexo = anexo;
    return anexo;
}

void *anexoDaReserva(const void *bloco)
{
    return lascaDe(bloco)->reserva->anexo;
}

long blocosVivos(const void *bloco)
{
    return lascaDe(bloco)->reserva->vivos;
}

long lascasDaReserva(const void *bloco)
{
    long lascas = 0;
    for (const Lasca *lasca = lascaDe(bloco)->reserva->ultima; lasca != NULL;
         lasca = lasca->anterior)
        ++lascas;
    return lascas;
}
