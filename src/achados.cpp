#include "achados.h"

#include "blocoDoNo.h"
#include "regraDoCusto.h"
#include "sondas.h"

#include <cstdint>
#include <cstring>

/*
 * The table: BALDES buckets of two entries each, one bucket per word, chosen by the high bits of
 * a multiplicative hash of the key's three integers; a tag of the next 32 bits tells most other
 * words apart without reading their nodes, and the node's own text decides. A bucket is 32 bytes,
 * half a cache line, so a look-up reads one line of the table and, on a hit, the word's node,
 * which the count raised needs anyway. A word found by a descent takes the bucket's second entry
 * and a word found in the second entry moves to the first: a word that keeps coming stays, and
 * the words seen once more take turns in the second. 16384 buckets, 512 KiB, half the
 * processor's second-level cache: with half as many, 0.15 of the words of a text of 10^5
 * distinct words went to a descent that found them, against 0.10 with these; twice as many took a
 * few hundredths more of the time off but raised the peak memory by 2 MiB there.
 */
constexpr int BITS_BALDES = 14;
constexpr size_t BALDES = size_t{1} << BITS_BALDES;
constexpr int VIAS = 2; // entries a bucket

struct Achado {
    NoArvore *no; // the word's node, or NULL for an empty entry
    int custo;    // comparisons a descent to it books
    uint32_t tag; // bits of the word's hash beside the bucket's
};

struct Balde {
    Achado vias[VIAS];
};

struct Achados {
    int consultas; // look-ups of the current window
    int achadas;   // of them, words found in the table
    int folga;     // while standing aside, words still to let go by; 0 in use
    int proxima;   // the words to let go by the next time it stands aside
    alignas(32) Balde baldes[BALDES];
};

// The hash of a word whose key integers are those of chave: its bucket in the high bits, its tag
// below them. Only the three integers are read, so a stored text and a key of the same word give
// the same.
static uint64_t espalha(const Chave *chave)
{
    return chave->pedaco[0] * 0x9E3779B97F4A7C15ULL + chave->pedaco[1] * 0xC2B2AE3D27D4EB4FULL +
           chave->pedaco[2] * 0x165667B19E3779F9ULL;
}

static Balde *baldeDe(Achados *achados, uint64_t hash)
{
    return &achados->baldes[hash >> (64 - BITS_BALDES)];
}

static uint32_t tagDe(uint64_t hash)
{
    return static_cast<uint32_t>(hash >> (32 - BITS_BALDES));
}

// Whether any of the 8 bytes of valor is zero.
static bool temZero(uint64_t valor)
{
    return ((valor - 0x0101010101010101ULL) & ~valor & 0x8080808080808080ULL) != 0;
}

// Whether the table can hold the word of chave: its key's integers hold the whole word.
static bool cabe(const Chave *chave)
{
    return chave->tamanho < sizeof(Chave::pedaco);
}

static void esvazia(Achados *achados)
{
    memset(achados->baldes, 0, sizeof achados->baldes);
}

#ifdef CONTAVOC_SEM_ACHADOS
constexpr bool ACHADOS_LIGADOS = false;
#else
constexpr bool ACHADOS_LIGADOS = true;
#endif

Achados *achadosParaInsercao(NoArvore *raiz, int palavras)
{
    if (!ACHADOS_LIGADOS)
        return NULL;
    Achados *achados = static_cast<Achados *>(anexoDaArvore(raiz));
    if (achados == NULL) {
        achados = static_cast<Achados *>(criaAnexoDaArvore(raiz, sizeof(Achados)));
        if (achados == NULL)
            return NULL;
        achados->consultas = 0;
        achados->achadas = 0;
        achados->folga = 0;
        achados->proxima = PALAVRAS_DE_FOLGA;
        esvazia(achados);
    }
    if (achados->folga > 0) {
        achados->folga = achados->folga > palavras ? achados->folga - palavras : 0;
        return NULL;
    }
    return achados;
}

// The entry of the word of chave in its bucket, or NULL.
static const Achado *entradaDe(const Achados *achados, const Chave *chave)
{
    if (!cabe(chave))
        return NULL;
    uint64_t hash = espalha(chave);
    uint32_t tag = tagDe(hash);
    for (const Achado &achado : achados->baldes[hash >> (64 - BITS_BALDES)].vias) {
        if (achado.tag == tag && achado.no != NULL &&
            comparaChave(chave, textoDoBloco(achado.no)) == 0)
            return &achado;
    }
    return NULL;
}

NoArvore *achadoDe(const Achados *achados, const Chave *chave, int *custo)
{
    const Achado *achado = entradaDe(achados, chave);
    if (achado == NULL)
        return NULL;
    *custo = achado->custo;
    return achado->no;
}

NoArvore *procuraAchado(Achados *achados, const Chave *chave, int *custo, const Achado **entrada)
{
    if (achados->folga > 0)
        return NULL; // stood aside within the batch: empty
    if (++achados->consultas == JANELA_ACHADOS) {
        // The window's share: below a FRACAO_MINIMA-th, the look-ups cost more than they save.
        if (achados->achadas < JANELA_ACHADOS / FRACAO_MINIMA) {
            esvazia(achados);
            achados->folga = achados->proxima;
            achados->proxima =
                achados->proxima < FOLGA_MAXIMA / 2 ? 2 * achados->proxima : FOLGA_MAXIMA;
        } else {
            achados->proxima = PALAVRAS_DE_FOLGA;
        }
        achados->consultas = 0;
        achados->achadas = 0;
    }
    Achado *achado = const_cast<Achado *>(entradaDe(achados, chave)); // the table is achados'
    if (achado == NULL)
        return NULL;
    achados->achadas += 1;
    *custo = achado->custo;
    NoArvore *no = achado->no;
    Achado *primeira = baldeDe(achados, espalha(chave))->vias;
    if (achado != primeira) { // found again: up to the first entry, the one a new word spares
        Achado outra = *primeira;
        *primeira = *achado;
        *achado = outra;
    }
    *entrada = primeira;
    return no;
}

bool custoAinda(const Achado *entrada, const NoArvore *no, int *custo)
{
    if (entrada->no != no)
        return false;
    *custo = entrada->custo;
    return true;
}

void guardaAchado(Achados *achados, const Chave *chave, NoArvore *no, int custo)
{
    if (!cabe(chave) || achados->folga > 0)
        return; // aside, the table stays empty: the rotations meanwhile are not followed
    uint64_t hash = espalha(chave);
    Achado *vias = baldeDe(achados, hash)->vias;
    // A word found by a descent takes the second entry, or the first while it is empty, so that
    // a word seen once more does not push out one that keeps coming; a word found twice in one
    // batch is found by two descents, and its entry is kept once.
    Achado *destino = vias[0].no == NULL || vias[0].no == no ? &vias[0] : &vias[1];
    *destino = {no, custo, tagDe(hash)};
}

// The entry of no's word takes the cost custo, where the table holds it. The key's integers are
// read from the stored text, eight bytes at a time up to those that hold its zero, as comparaChave
// reads it.
static void atualizaNo(Achados *achados, NoArvore *no, int custo)
{
    const char *termo = textoDoBloco(no);
    Chave chave = {termo, {0, 0, 0}, 0};
    for (size_t i = 0; i < 3; ++i) {
        chave.pedaco[i] = inicioDoTexto(termo + 8 * i);
        if (temZero(chave.pedaco[i]))
            break;
        chave.tamanho += 8;
    }
    if (!cabe(&chave))
        return; // 24 letters or more
    for (Achado &achado : baldeDe(achados, espalha(&chave))->vias) {
        if (achado.no == no)
            achado.custo = custo;
    }
}

// Every node of the subtree under no, reached at custoAcima comparisons, takes its cost: the
// rule's, step by step down the tree as it stands; the subtree under parado is passed by.
static void atualizaSubarvore(Achados *achados, NoArvore *no, const NoArvore *parado,
                              int custoAcima)
{
    if (no == NULL || no == parado)
        return;
    __builtin_prefetch(no->esq);
    __builtin_prefetch(no->dir);
    atualizaNo(achados, no, custoAcima + CUSTO_DO_ACHADO);
    atualizaSubarvore(achados, no->esq, parado, custoAcima + custoDoPasso(true));
    atualizaSubarvore(achados, no->dir, parado, custoAcima + custoDoPasso(false));
}

void achadosAposRotacao(Achados *achados, NoArvore *topo, const NoArvore *parado, int custoAcima,
                        int altura)
{
    if (achados->folga > 0)
        return; // empty
    if (altura > ALTURA_PERCORRIDA)
        esvazia(achados);
    else
        atualizaSubarvore(achados, topo, parado, custoAcima);
}

void achadosAposRemocao(const NoArvore *raiz)
{
    Achados *achados = static_cast<Achados *>(anexoDaArvore(raiz));
    if (achados != NULL)
        esvazia(achados);
}

void percorreAchados(const NoArvore *raiz,
                     void (*visita)(const NoArvore *no, int custo, void *contexto), void *contexto)
{
    if (raiz == NULL)
        return;
    const Achados *achados = static_cast<const Achados *>(anexoDaArvore(raiz));
    if (achados == NULL)
        return;
    for (const Balde &balde : achados->baldes) {
        for (const Achado &achado : balde.vias) {
            if (achado.no != NULL)
                visita(achado.no, achado.custo, contexto);
        }
    }
}
