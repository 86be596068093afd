#include "arvoreAVL.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

// Under AddressSanitizer the cells that hold no block are poisoned, so a use of a released node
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

static void escondeCelulas(void *inicio, size_t bytes) // no block lives here
{
#ifdef CONTAVOC_ASAN
    ASAN_POISON_MEMORY_REGION(inicio, bytes);
#else
    static_cast<void>(inicio);
    static_cast<void>(bytes);
#endif
}

static void mostraCelulas(void *inicio, size_t bytes) // a block lives here from now on
{
#ifdef CONTAVOC_ASAN
    ASAN_UNPOISON_MEMORY_REGION(inicio, bytes);
#else
    static_cast<void>(inicio);
    static_cast<void>(bytes);
#endif
}

/*
 * Storage. A node, its record and the record's text live in one block: the node first, the
 * record right behind it, then the text, zero-padded to a whole number of 8-byte words. The node
 * therefore always holds the record of its own block, and releasing the block releases all three.
 *
 * Blocks are carved, in cells of one cache line, from slabs of TAMANHO_LASCA bytes aligned to
 * their own size, so that a node visit of the descent costs one line (a word of up to 15 letters
 * fits a cell) and the slabs can be backed by huge pages. The slabs of one tree form its
 * reserve: the slab's header sits at the slab's start and names the reserve, so that from any
 * node the reserve is found by masking the node's address; the tree carries its storage with it
 * and nothing outside the tree holds any of it. A released block of one or two cells (every word
 * of at most 20 letters) goes on its size's list and serves the next block of that size; when the
 * reserve's last block is released, every slab goes at once.
 */
constexpr size_t TAMANHO_LASCA = size_t{1} << 21; // one huge page
constexpr size_t CELULA = 64;                     // one cache line
constexpr size_t CELULAS_REUSADAS = 2;            // released blocks up to this size are reused

struct Reserva;

// Header of a slab, at its start.
struct Lasca {
    char *fim;        // end of the slab's cells
    Lasca *anterior;  // the reserve's slab taken before this one, or NULL
    Reserva *reserva; // the reserve the slab belongs to
};

// The reserve of one tree, in its first slab right behind the header.
struct Reserva {
    Lasca *ultima;                  // newest slab: new blocks are carved from it
    char *livre;                    // its first unused cell
    long vivos;                     // blocks handed out and not yet released
    void *soltos[CELULAS_REUSADAS]; // released blocks of 1, 2 cells, each holding the next
};

// Whole cells at the start of a slab for its header (and, in a reserve's first slab, the reserve).
constexpr size_t CABECALHO = (sizeof(Lasca) + sizeof(Reserva) + CELULA - 1) & ~(CELULA - 1);

[[noreturn]] static void semMemoria(void)
{
    printf("\n\tErro: memoria insuficiente!\n");
    exit(1);
}

// The slab that holds the block at no: slabs are aligned to their size, so it is no's address
// rounded down to a multiple of TAMANHO_LASCA.
static Lasca *lascaDe(const void *no)
{
    char *endereco = static_cast<char *>(const_cast<void *>(no));
    return reinterpret_cast<Lasca *>(endereco -
                                     (reinterpret_cast<uintptr_t>(endereco) & (TAMANHO_LASCA - 1)));
}

// Takes a slab with room for a block of tamanho bytes behind its header (a whole number of
// TAMANHO_LASCA, aligned to TAMANHO_LASCA) and links it to reserva; reserva NULL starts a new
// reserve in the slab itself. Out of memory: prints the message and ends the process (1).
static Lasca *novaLasca(Reserva *reserva, size_t tamanho)
{
    size_t bytes = (CABECALHO + tamanho + TAMANHO_LASCA - 1) & ~(TAMANHO_LASCA - 1);
    Lasca *lasca = static_cast<Lasca *>(aligned_alloc(TAMANHO_LASCA, bytes));
    if (lasca == NULL)
        semMemoria();
    // The first slab of a tree stays on small pages: a small index should not cost a huge one.
    if (reserva != NULL)
        madvise(lasca, bytes, MADV_HUGEPAGE); // a hint; small pages serve as well
    lasca->fim = reinterpret_cast<char *>(lasca) + bytes;
    lasca->anterior = NULL;
    if (reserva == NULL) {
        reserva = reinterpret_cast<Reserva *>(lasca + 1);
        reserva->vivos = 0;
        for (void *&soltos : reserva->soltos)
            soltos = NULL;
    } else {
        lasca->anterior = reserva->ultima;
    }
    lasca->reserva = reserva;
    reserva->ultima = lasca;
    reserva->livre = reinterpret_cast<char *>(lasca) + CABECALHO;
    escondeCelulas(reserva->livre, static_cast<size_t>(lasca->fim - reserva->livre));
    return lasca;
}

static Verbete *verbeteDoBloco(NoArvore *no)
{
    return reinterpret_cast<Verbete *>(no + 1);
}

// The text of the node's own record, read at its fixed place in the block: the same bytes as
// no->verbete->termo, without the two loads that lead there (they dominate a descent).
static const char *textoDoBloco(const NoArvore *no)
{
    return reinterpret_cast<const char *>(reinterpret_cast<const Verbete *>(no + 1) + 1);
}

// Bytes that the text of a word of letras letters takes, zero-padded to whole 8-byte words.
static size_t espacoDoTexto(size_t letras)
{
    return (letras + 1 + 7) & ~size_t{7};
}

// Bytes of whole cells that the block of a word of letras letters takes.
static size_t tamanhoDoBloco(size_t letras)
{
    return (sizeof(NoArvore) + sizeof(Verbete) + espacoDoTexto(letras) + CELULA - 1) &
           ~(CELULA - 1);
}

// Returns tamanho bytes (whole cells) from the reserve of vizinho (a node of the tree that the
// block joins), or from a new reserve when vizinho is NULL: a released block of that size if
// there is one, else fresh cells. Out of memory: see novaLasca.
static void *alocaBloco(const NoArvore *vizinho, size_t tamanho)
{
    Reserva *reserva =
        vizinho == NULL ? novaLasca(NULL, tamanho)->reserva : lascaDe(vizinho)->reserva;
    reserva->vivos += 1;
    size_t celulas = tamanho / CELULA;
    if (celulas <= CELULAS_REUSADAS && reserva->soltos[celulas - 1] != NULL) {
        void *bloco = reserva->soltos[celulas - 1];
        mostraCelulas(bloco, tamanho);
        memcpy(&reserva->soltos[celulas - 1], bloco, sizeof(void *));
        return bloco;
    }
    if (static_cast<size_t>(reserva->ultima->fim - reserva->livre) < tamanho)
        novaLasca(reserva, tamanho);
    void *bloco = reserva->livre;
    reserva->livre += tamanho;
    mostraCelulas(bloco, tamanho);
    return bloco;
}

// Releases the block of no: onto its size's list, or, for the reserve's last block, with every
// slab.
static void liberaBloco(NoArvore *no)
{
    Reserva *reserva = lascaDe(no)->reserva;
    if (--reserva->vivos > 0) {
        size_t tamanho = tamanhoDoBloco(strlen(textoDoBloco(no)));
        size_t celulas = tamanho / CELULA;
        if (celulas <= CELULAS_REUSADAS) {
            memcpy(no, &reserva->soltos[celulas - 1], sizeof(void *));
            reserva->soltos[celulas - 1] = no;
        }
        escondeCelulas(no, tamanho);
        return;
    }
    Lasca *lasca = reserva->ultima;
    while (lasca != NULL) { // the first slab, which holds the reserve, goes last
        Lasca *anterior = lasca->anterior;
        mostraCelulas(lasca, static_cast<size_t>(lasca->fim - reinterpret_cast<char *>(lasca)));
        free(lasca);
        lasca = anterior;
    }
}

// Makes a node for palavra, of letras letters, in the reserve of vizinho (see alocaBloco).
static NoArvore *criaNoJunto(const char *palavra, size_t letras, const NoArvore *vizinho)
{
    NoArvore *no = static_cast<NoArvore *>(alocaBloco(vizinho, tamanhoDoBloco(letras)));
    Verbete *verbete = verbeteDoBloco(no);
    verbete->termo = reinterpret_cast<char *>(verbete + 1);
    memset(verbete->termo, 0, espacoDoTexto(letras)); // the padding behind the word is zero
    memcpy(verbete->termo, palavra, letras);
    verbete->repeticoes = 0;
    no->verbete = verbete;
    no->esq = NULL;
    no->dir = NULL;
    no->equilibrio = EQUILIBRADO;
    return no;
}

NoArvore *criaNo(const char *palavra)
{
    return criaNoJunto(palavra, strlen(palavra), NULL);
}

void criaArvoreAVL(NoArvore **raiz)
{
    *raiz = NULL;
}

void desalocaAVL(NoArvore *no)
{
    if (no == NULL)
        return;
    __builtin_prefetch(no->dir); // wanted after the left subtree: on its way meanwhile
    desalocaAVL(no->esq);
    desalocaAVL(no->dir);
    liberaBloco(no);
}

Verbete *buscaAVL(NoArvore *no, const Verbete *chave)
{
    if (no == NULL)
        return NULL;
    int ordem = strcmp(chave->termo, no->verbete->termo);
    if (ordem < 0)
        return buscaAVL(no->esq, chave);
    if (ordem > 0)
        return buscaAVL(no->dir, chave);
    return no->verbete;
}

int alturaAVL(const NoArvore *no)
{
    if (no == NULL)
        return 0;
    int esq = alturaAVL(no->esq);
    int dir = alturaAVL(no->dir);
    return 1 + (esq > dir ? esq : dir);
}

/*
 * Left rotation at N:
 *
 *        N                 R
 *       / \               / \
 *      a   R     ==>     N   c
 *         / \           / \
 *        b   c         a   b
 */
NoArvore *rotacaoEsquerda(NoArvore *no)
{
    NoArvore *r = no->dir; // new top
    no->dir = r->esq;
    r->esq = no;
    return r;
}

/*
 * Right rotation at N, the mirror:
 *
 *          N             L
 *         / \           / \
 *        L   c   ==>   a   N
 *       / \               / \
 *      a   b             b   c
 */
NoArvore *rotacaoDireita(NoArvore *no)
{
    NoArvore *l = no->esq; // new top
    no->esq = l->dir;
    l->dir = no;
    return l;
}

/*
 * Double rotation that lifts the grandchild LR of P (left child L, L's right child LR):
 *
 *          P                  LR
 *         / \               /    \
 *        L   d             L      P
 *       / \        ==>    / \    / \
 *      a   LR            a   b  c   d
 *         /  \
 *        b    c
 *
 *   LR before     P after       L after       LR after
 *   PENDE_ESQ     PENDE_DIR     EQUILIBRADO   EQUILIBRADO
 *   PENDE_DIR     EQUILIBRADO   PENDE_ESQ     EQUILIBRADO
 *   EQUILIBRADO   EQUILIBRADO   EQUILIBRADO   EQUILIBRADO
 *
 * Insertion and removal share it: in both, LR's state alone decides the new states.
 */
static NoArvore *duplaDireita(NoArvore *p)
{
    NoArvore *l = p->esq;  // left child, goes down to the left
    NoArvore *lr = l->dir; // grandchild, new top: L leans right, so it is there
    // NOLINTNEXTLINE(clang-analyzer-core.NullDereference): the caller's states guarantee LR
    p->equilibrio = lr->equilibrio == PENDE_ESQ ? PENDE_DIR : EQUILIBRADO;
    l->equilibrio = lr->equilibrio == PENDE_DIR ? PENDE_ESQ : EQUILIBRADO;
    lr->equilibrio = EQUILIBRADO;
    p->esq = rotacaoEsquerda(l);
    return rotacaoDireita(p);
}

/*
 * The mirror: lifts the grandchild RL of P (right child R, R's left child RL):
 *
 *        P                    RL
 *       / \                 /    \
 *      a   R               P      R
 *         / \      ==>    / \    / \
 *        RL  d           a   b  c   d
 *       /  \
 *      b    c
 *
 *   RL before     P after       R after       RL after
 *   PENDE_DIR     PENDE_ESQ     EQUILIBRADO   EQUILIBRADO
 *   PENDE_ESQ     EQUILIBRADO   PENDE_DIR     EQUILIBRADO
 *   EQUILIBRADO   EQUILIBRADO   EQUILIBRADO   EQUILIBRADO
 */
static NoArvore *duplaEsquerda(NoArvore *p)
{
    NoArvore *r = p->dir;  // right child, goes down to the right
    NoArvore *rl = r->esq; // grandchild, new top: R leans left, so it is there
    // NOLINTNEXTLINE(clang-analyzer-core.NullDereference): the caller's states guarantee RL
    p->equilibrio = rl->equilibrio == PENDE_DIR ? PENDE_ESQ : EQUILIBRADO;
    r->equilibrio = rl->equilibrio == PENDE_ESQ ? PENDE_DIR : EQUILIBRADO;
    rl->equilibrio = EQUILIBRADO;
    p->dir = rotacaoDireita(r);
    return rotacaoEsquerda(p);
}

/*
 * P leaned left and its left subtree grew. After the rebalancing the subtree has its height of
 * before the insertion, so the growth stops here:
 *
 *   L            rotation                    new top
 *   PENDE_ESQ    right at P; P, L balanced   L
 *   PENDE_DIR    double (see duplaDireita)   LR
 */
NoArvore *BalancearEsquerda(NoArvore *no, int *mudouAltura)
{
    NoArvore *l = no->esq; // the subtree that grew
    NoArvore *topo;        // new top of the subtree
    if (l->equilibrio == PENDE_ESQ) {
        no->equilibrio = EQUILIBRADO;
        l->equilibrio = EQUILIBRADO;
        topo = rotacaoDireita(no);
    } else {
        topo = duplaDireita(no);
    }
    *mudouAltura = 0;
    return topo;
}

// The mirror of BalancearEsquerda: P leaned right and its right subtree grew.
NoArvore *BalancearDireita(NoArvore *no, int *mudouAltura)
{
    NoArvore *r = no->dir; // the subtree that grew
    NoArvore *topo;        // new top of the subtree
    if (r->equilibrio == PENDE_DIR) {
        no->equilibrio = EQUILIBRADO;
        r->equilibrio = EQUILIBRADO;
        topo = rotacaoEsquerda(no);
    } else {
        topo = duplaEsquerda(no);
    }
    *mudouAltura = 0;
    return topo;
}

/*
 * Growth rules, applied to the node in *raiz after one of its subtrees grew by one level:
 *
 *   state before   left grew                     right grew
 *   PENDE_DIR      EQUILIBRADO, stop             BalancearDireita, stop
 *   EQUILIBRADO    PENDE_ESQ, goes on up         PENDE_DIR, goes on up
 *   PENDE_ESQ      BalancearEsquerda, stop       EQUILIBRADO, stop
 */
static void cresceuEsquerda(NoArvore **raiz, int *mudouAltura)
{
    NoArvore *p = *raiz;
    if (p->equilibrio == PENDE_DIR) {
        p->equilibrio = EQUILIBRADO;
        *mudouAltura = 0;
    } else if (p->equilibrio == EQUILIBRADO) {
        p->equilibrio = PENDE_ESQ;
    } else {
        *raiz = BalancearEsquerda(p, mudouAltura);
    }
}

static void cresceuDireita(NoArvore **raiz, int *mudouAltura)
{
    NoArvore *p = *raiz;
    if (p->equilibrio == PENDE_ESQ) {
        p->equilibrio = EQUILIBRADO;
        *mudouAltura = 0;
    } else if (p->equilibrio == EQUILIBRADO) {
        p->equilibrio = PENDE_DIR;
    } else {
        *raiz = BalancearDireita(p, mudouAltura);
    }
}

/*
 * The word being inserted, prepared for the descent: its first 24 bytes, zero-padded, as three
 * big-endian integers. Stored texts are zero-padded to whole 8-byte words too, so comparing
 * integer by integer orders exactly as strcmp does, and a scanner word (at most 20 letters) is
 * decided within its three integers.
 */
struct Chave {
    const char *texto;  // the word
    uint64_t pedaco[3]; // bytes 0-7, 8-15, 16-23 of the padded word, big-endian
    size_t tamanho;     // letters of the word; from 24 on, the rest is compared with strcmp
};

// The value of the sizeof(T) bytes at texto, in the machine's order.
template <typename T> static uint64_t carrega(const char *texto)
{
    T valor;
    memcpy(&valor, texto, sizeof valor);
    return valor;
}

static uint64_t oitoBytes(const char *texto) // big-endian value of 8 bytes
{
    return __builtin_bswap64(carrega<uint64_t>(texto));
}

/*
 * The key integers are read straight from the word, never past its zero byte, and without a
 * copy: a copy made with stores of other sizes than the loads that follow it stalls every one of
 * them. A part of fewer than 8 letters is read with loads that overlap inside the word.
 */
static_assert(std::endian::native == std::endian::little, "the loads are byte-swapped");

// Big-endian value of the word's first tamanho < 8 bytes, zero-padded to 8.
static uint64_t inicioCurto(const char *texto, size_t tamanho)
{
    uint64_t valor = 0; // the bytes in the machine's order
    if (tamanho >= 3)   // bytes 0-3 and tamanho-3..tamanho (its zero byte last) cover the word
        valor = carrega<uint32_t>(texto) | carrega<uint32_t>(texto + tamanho - 3)
                                               << (8 * (tamanho - 3));
    else if (tamanho >= 1) // bytes 0-1, the zero byte among them for a single letter
        valor = carrega<uint16_t>(texto);
    return __builtin_bswap64(valor);
}

// Big-endian value of the bytes from desde to the end of a word of tamanho bytes, fewer than 8
// of them, zero-padded to 8; the word has at least 8 bytes.
static uint64_t finalCurto(const char *texto, size_t desde, size_t tamanho)
{
    size_t faltam = tamanho - desde;
    if (faltam == 0)
        return 0;
    uint64_t ultimos = carrega<uint64_t>(texto + tamanho - 8); // the word's last 8 bytes
    return __builtin_bswap64(ultimos >> (8 * (8 - faltam)));
}

// Length of palavra: counted a byte at a time over the key's bytes, where a word of the scanner
// always ends (the steps then repeat those the scanner has just taken over the same word and are
// well predicted, where a call of strlen costs more than the whole count), and by strlen beyond.
static size_t tamanhoDaPalavra(const char *palavra)
{
    size_t tamanho = 0;
    while (tamanho < sizeof(Chave::pedaco) && palavra[tamanho] != '\0')
        ++tamanho;
    if (tamanho == sizeof(Chave::pedaco))
        tamanho += strlen(palavra + tamanho);
    return tamanho;
}

static Chave preparaChave(const char *palavra)
{
    size_t tamanho = tamanhoDaPalavra(palavra);
    Chave chave = {palavra, {0, 0, 0}, tamanho};
    if (tamanho < 8) {
        chave.pedaco[0] = inicioCurto(palavra, tamanho);
    } else if (tamanho < 16) {
        chave.pedaco[0] = oitoBytes(palavra);
        chave.pedaco[1] = finalCurto(palavra, 8, tamanho);
    } else {
        chave.pedaco[0] = oitoBytes(palavra);
        chave.pedaco[1] = oitoBytes(palavra + 8);
        chave.pedaco[2] = tamanho < 24 ? finalCurto(palavra, 16, tamanho) : oitoBytes(palavra + 16);
    }
    return chave;
}

// strcmp(chave->texto, termo) in sign, for a termo stored zero-padded (see criaNoJunto). Reads
// the i-th 8 bytes of termo only when the bytes before them are letters equal to the key's, so
// never beyond its padding.
static int comparaChave(const Chave *chave, const char *termo)
{
    for (size_t i = 0; i < 3; ++i) {
        uint64_t outro = oitoBytes(termo + 8 * i);
        if (chave->pedaco[i] != outro)
            return chave->pedaco[i] < outro ? -1 : 1;
        if (((outro - 0x0101010101010101ULL) & ~outro & 0x8080808080808080ULL) != 0)
            return 0; // both end in these 8 bytes
    }
    return chave->tamanho >= 24 ? strcmp(chave->texto + 24, termo + 24) : 0;
}

// Longest path an insertion can walk: an AVL tree of height 64 holds more than 10^13 nodes, far
// beyond any memory at 64 bytes a node.
constexpr int ALTURA_MAXIMA = 64;

void insereAVL(NoArvore **raiz, const char *palavra, int *mudouAltura, int *comparacoes)
{
    Chave chave = preparaChave(palavra);
    NoArvore **caminho[ALTURA_MAXIMA]; // root slots of the nodes passed, from the top
    bool direita[ALTURA_MAXIMA];       // the word went right at that node
    int passos = 0;                    // nodes passed
    int custo = 0;                     // comparisons counted on the way

    // 1. Search down from the top. One three-way comparison decides each node; the count follows
    //    the two-test rule: one for a word that goes left, two for one that goes right. Both
    //    children are read before the comparison, so that the next node's address is at hand
    //    whichever way it goes, even when the way was guessed wrong.
    NoArvore **vaga = raiz; // the slot being looked at
    NoArvore *p = *vaga;    // the node in it
    while (p != NULL) {
        NoArvore *esq = p->esq;
        NoArvore *dir = p->dir;
        int ordem = comparaChave(&chave, textoDoBloco(p));
        // 4. An equal word, two comparisons more: only its count changes, not the shape.
        if (ordem == 0) {
            verbeteDoBloco(p)->repeticoes += 1; // p->verbete, one load sooner
            *comparacoes += custo + 2;
            *mudouAltura = 0;
            return;
        }
        if (passos == ALTURA_MAXIMA)
            semMemoria();
        caminho[passos] = vaga;
        direita[passos] = ordem > 0;
        ++passos;
        custo += ordem > 0 ? 2 : 1;
        vaga = ordem > 0 ? &p->dir : &p->esq;
        p = ordem > 0 ? dir : esq;
    }
    *comparacoes += custo;

    // 2. The empty slot receives the new node, at no comparison; the subtree there grew.
    *vaga = criaNoJunto(palavra, chave.tamanho, passos > 0 ? *caminho[passos - 1] : NULL);
    *mudouAltura = 1;

    // 3. Back up the path, each node applying its growth rule while the growth goes on; the
    //    first rotation ends it.
    while (passos > 0 && *mudouAltura) {
        --passos;
        if (direita[passos])
            cresceuDireita(caminho[passos], mudouAltura);
        else
            cresceuEsquerda(caminho[passos], mudouAltura);
    }
}

/*
 * P leaned right and its left subtree shrank.
 *
 *   R            RL            rotation      P after       R after       new top  mudouAltura
 *   PENDE_DIR    not read      left at P     EQUILIBRADO   EQUILIBRADO   R        stays 1
 *   EQUILIBRADO  not read      left at P     PENDE_DIR     PENDE_ESQ     R        0
 *   PENDE_ESQ    any           double (see duplaEsquerda)                RL       stays 1
 */
NoArvore *BalancearDireita_RM(NoArvore *no, int *mudouAltura)
{
    NoArvore *r = no->dir; // the taller subtree
    if (r->equilibrio == PENDE_ESQ)
        return duplaEsquerda(no);
    if (r->equilibrio == PENDE_DIR) {
        no->equilibrio = EQUILIBRADO;
        r->equilibrio = EQUILIBRADO;
    } else {
        no->equilibrio = PENDE_DIR;
        r->equilibrio = PENDE_ESQ;
        *mudouAltura = 0;
    }
    return rotacaoEsquerda(no);
}

/*
 * The mirror: P leaned left and its right subtree shrank.
 *
 *   L            LR            rotation      P after       L after       new top  mudouAltura
 *   PENDE_ESQ    not read      right at P    EQUILIBRADO   EQUILIBRADO   L        stays 1
 *   EQUILIBRADO  not read      right at P    PENDE_ESQ     PENDE_DIR     L        0
 *   PENDE_DIR    any           double (see duplaDireita)                 LR       stays 1
 */
NoArvore *BalancearEsquerda_RM(NoArvore *no, int *mudouAltura)
{
    NoArvore *l = no->esq; // the taller subtree
    if (l->equilibrio == PENDE_DIR)
        return duplaDireita(no);
    if (l->equilibrio == PENDE_ESQ) {
        no->equilibrio = EQUILIBRADO;
        l->equilibrio = EQUILIBRADO;
    } else {
        no->equilibrio = PENDE_ESQ;
        l->equilibrio = PENDE_DIR;
        *mudouAltura = 0;
    }
    return rotacaoDireita(no);
}

/*
 * Shrink rules, applied to the node in *raiz after one of its subtrees lost one level:
 *
 *   state before   left shrank                   right shrank
 *   PENDE_ESQ      EQUILIBRADO, goes on up       BalancearEsquerda_RM
 *   EQUILIBRADO    PENDE_DIR, stop               PENDE_ESQ, stop
 *   PENDE_DIR      BalancearDireita_RM           EQUILIBRADO, goes on up
 */
static void encolheuEsquerda(NoArvore **raiz, int *mudouAltura)
{
    NoArvore *p = *raiz;
    if (p->equilibrio == PENDE_ESQ) {
        p->equilibrio = EQUILIBRADO;
    } else if (p->equilibrio == EQUILIBRADO) {
        p->equilibrio = PENDE_DIR;
        *mudouAltura = 0;
    } else {
        *raiz = BalancearDireita_RM(p, mudouAltura);
    }
}

static void encolheuDireita(NoArvore **raiz, int *mudouAltura)
{
    NoArvore *p = *raiz;
    if (p->equilibrio == PENDE_DIR) {
        p->equilibrio = EQUILIBRADO;
    } else if (p->equilibrio == EQUILIBRADO) {
        p->equilibrio = PENDE_ESQ;
        *mudouAltura = 0;
    } else {
        *raiz = BalancearEsquerda_RM(p, mudouAltura);
    }
}

// Unlinks the node holding the greatest word of the subtree in *raiz (its rightmost node, which
// has no dir) and returns it, rebalancing on the way up. *mudouAltura: 1 if the subtree shrank.
static NoArvore *retiraMaior(NoArvore **raiz, int *mudouAltura)
{
    NoArvore *p = *raiz;
    if (p->dir == NULL) {
        *raiz = p->esq;
        *mudouAltura = 1;
        return p;
    }
    NoArvore *maior = retiraMaior(&p->dir, mudouAltura); // the predecessor being moved out
    if (*mudouAltura)
        encolheuDireita(raiz, mudouAltura);
    return maior;
}

int64_t removeAVL(NoArvore **raiz, const Verbete *chave, int *mudouAltura)
{
    NoArvore *p = *raiz; // node whose subtree may hold the word

    // 1. Not in this subtree.
    if (p == NULL) {
        *mudouAltura = 0;
        return 0;
    }

    // 2.-3. Search down, then apply the shrink rule on the way back.
    int ordem = strcmp(chave->termo, p->verbete->termo);
    if (ordem != 0) {
        int64_t removidas = removeAVL(ordem < 0 ? &p->esq : &p->dir, chave, mudouAltura);
        if (*mudouAltura) {
            if (ordem < 0)
                encolheuEsquerda(raiz, mudouAltura);
            else
                encolheuDireita(raiz, mudouAltura);
        }
        return removidas;
    }

    // 4. P holds the word.
    int64_t removidas = p->verbete->repeticoes + 1; // occurrences that leave the index

    // 5. At most one child: it takes P's place.
    // 6. Two children: the predecessor (rightmost node of the left subtree) is unlinked and takes
    //    P's place with P's children and state, so the predecessor's word now stands where P's
    //    did; then the left subtree's shrink is absorbed as in 2.
    if (p->esq == NULL) {
        *raiz = p->dir;
        *mudouAltura = 1;
    } else if (p->dir == NULL) {
        *raiz = p->esq;
        *mudouAltura = 1;
    } else {
        NoArvore *q = retiraMaior(&p->esq, mudouAltura); // the predecessor
        q->esq = p->esq;
        q->dir = p->dir;
        q->equilibrio = p->equilibrio;
        *raiz = q;
        if (*mudouAltura)
            encolheuEsquerda(raiz, mudouAltura);
    }
    liberaBloco(p);
    return removidas;
}
