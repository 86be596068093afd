#include "arvoreAVL.h"

#include "achados.h"
#include "blocoDoNo.h"
#include "caminhosEmPasso.h"
#include "chavePalavra.h"
#include "descida.h"
#include "sondas.h"

#include <cstdint>
#include <cstring>

NoArvore *criaNo(const char *palavra, size_t letras, const NoArvore *membro)
{
    NoArvore *no = novoBloco(palavra, letras, membro);
    if (no == NULL)
        return NULL;
    no->esq = NULL;
    no->dir = NULL;
    no->equilibrio = EQUILIBRADO;
    return no;
}

void criaArvoreAVL(NoArvore **raiz)
{
    *raiz = NULL;
}

void desalocaAVL(NoArvore *raiz)
{
    if (raiz != NULL)
        liberaBlocosDaArvore(raiz);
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
    // NOLINTNEXTLINE(clang-analyzer-core.NullDereference): a slot on the path holds its node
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
    // NOLINTNEXTLINE(clang-analyzer-core.NullDereference): a slot on the path holds its node
    if (p->equilibrio == PENDE_ESQ) {
        p->equilibrio = EQUILIBRADO;
        *mudouAltura = 0;
    } else if (p->equilibrio == EQUILIBRADO) {
        p->equilibrio = PENDE_DIR;
    } else {
        *raiz = BalancearDireita(p, mudouAltura);
    }
}

// The rule of a word found at the node no, whose path costs custo comparisons: one occurrence
// more, the comparisons added to *comparacoes; the shape stays. The descent and the cache both
// count a found word through it.
static inline void contaAchada(NoArvore *no, int custo, int *comparacoes)
{
    verbeteDoBloco(no)->repeticoes += 1; // no->verbete, one load sooner
    *comparacoes += custo;
}

/*
 * The subtree of a rotation whose paths keep their cost, whose top is topo now: a path that
 * trades a step on the left for one on the right in another order, or keeps its steps. Where the
 * left side had grown (a right rotation, or the double rotation lifting the left child's right
 * child), and its mirror:
 *
 *   rotation                 subtree that stays            its place now
 *   single, right at N       L's right (b)                 topo->dir->esq
 *   double, LR lifted        L's left (a)                  topo->esq->esq
 *   single, left at N        R's left (b)                  topo->esq->dir
 *   double, RL lifted        R's right (d)                 topo->dir->dir
 *
 * (In the single right rotation, b's words went left then right, 1 + 2, and now go right then
 * left, 2 + 1; in the double one, a's went left twice and still do.)
 */
static const NoArvore *paradaNoGiro(const NoArvore *topo, bool esquerdaCresceu, bool simples)
{
    if (esquerdaCresceu)
        return simples ? topo->dir->esq : topo->esq->esq;
    return simples ? topo->esq->dir : topo->dir->dir;
}

// What an insertion by descent did.
enum Insercao {
    SEM_MEMORIA, // nothing: the word is new and memory ran out
    SEM_GIRO,    // the word counted or added; no path of another word changed
    GIROU,       // the word added, and a rotation changed the paths of the subtree it rotated
};

/*
 * The insertion of a new word, steps 3 and 4 of insereChave (below): the word of chave, which the
 * tree at *raiz does not hold, hung at the end of the path of passos nodes nos whose ways are the
 * bits of esquerdas, the path that a descent from the root takes to the empty slot where the
 * word belongs, and the tree rebalanced on the way back up.
 */
static Insercao poeFolha(NoArvore **raiz, const Chave *chave, Achados *achados,
                         NoArvore *const nos[], uint64_t esquerdas, int passos, int *mudouAltura,
                         int *comparacoes)
{
    using descida::custoDoCaminho, descida::custoDoInicio, descida::foiAEsquerda,
        descida::vagaNoCaminho;

    // 3. The empty slot receives the new node, at no comparison; the subtree there grew. Without
    //    storage for it nothing has changed yet, the count included.
    NoArvore *novo = criaNo(chave->texto, chave->tamanho, passos > 0 ? nos[passos - 1] : NULL);
    if (novo == NULL) {
        *mudouAltura = 0;
        return SEM_MEMORIA;
    }
    *comparacoes += custoDoCaminho(passos, esquerdas);
    *vagaNoCaminho(raiz, nos, esquerdas, passos, passos) = novo;
    *mudouAltura = 1;

    // 4. Back up the path, each node applying its growth rule while the growth goes on; the
    //    first rotation ends it. The rotated subtree, as tall as the path from its old top down
    //    to the new leaf's parent, is the only part of the tree whose paths changed, and not all
    //    of it (paradaNoGiro): the cache's costs of its words follow (the path above it, of the
    //    first i nodes, stayed). A rotation at nos[i] lifts nos[i + 1] (single) or the node
    //    below it (double); it is never at the new leaf's parent, which cannot lean to the side
    //    of its empty slot.
    for (int i = passos - 1; i >= 0 && *mudouAltura; --i) {
        NoArvore **vaga = vagaNoCaminho(raiz, nos, esquerdas, passos, i);
        bool esquerda = foiAEsquerda(esquerdas, passos, i); // the side that grew
        if (esquerda)
            cresceuEsquerda(vaga, mudouAltura);
        else
            cresceuDireita(vaga, mudouAltura);
        if (*vaga != nos[i]) {
            if (achados != NULL)
                achadosAposRotacao(
                    achados, *vaga,
                    paradaNoGiro(*vaga, esquerda, i + 1 < passos && *vaga == nos[i + 1]),
                    custoDoInicio(passos, esquerdas, i), passos - i);
            return GIROU;
        }
    }
    return SEM_GIRO;
}

/*
 * The descent of one word, whose key is chave, into the tree at *raiz: the word counted at its
 * node, or added as a new leaf with the tree rebalanced on the way up. *mudouAltura and
 * *comparacoes as for insereAVL. achados, the tree's cache or NULL, learns the word where the
 * descent finds it and the new costs of any rotated subtree; the descent does not look the word
 * up in it (the callers have).
 */
static Insercao insereChave(NoArvore **raiz, const Chave *chave, Achados *achados, int *mudouAltura,
                            int *comparacoes)
{
    using descida::custoDoCaminho, descida::desce, descida::escolhe;
    NoArvore *nos[NOS_MAXIMOS_NO_CAMINHO]; // the nodes passed, from the top
    uint64_t esquerdas = 0; // the ways at them: bit k is 1 where the word went left k nodes up
    int passos = 0;         // nodes passed

    // 1. Search down from the top. One three-way comparison decides each node; the count follows
    //    the two-test rule, summed from the ways at the end (regraDoCusto.h). Both children are
    //    read, and asked of the memory, before the comparison, so that the next node is on its
    //    way whichever way the word goes, and the way is chosen from the first eight bytes
    //    (desce). Only where the first eight bytes are equal (at the word's own node, or rarely
    //    on a long shared beginning) does the full comparison decide.
    NoArvore *p = *raiz;                          // the node being looked at
    const uint64_t inicio = inicioDaChave(chave); // the word's first eight bytes
    while (p != NULL) {
        NoArvore *esq = p->esq;
        NoArvore *dir = p->dir;
        __builtin_prefetch(esq);
        __builtin_prefetch(dir);
        uint64_t outro = inicioDoTexto(textoDoBloco(p));
        NoArvore *filho = desce(inicio, outro, esq, dir, &esquerdas);
        if (__builtin_expect(inicio == outro, 0)) {
            int ordem = comparaChave(chave, textoDoBloco(p));
            // 2. An equal word: only its count changes, not the shape.
            if (ordem == 0) {
                // The tie's way bit is 0 (desce): it adds no left turn to the cost.
                int custo = custoDoCaminho(passos, esquerdas) + CUSTO_DO_ACHADO;
                contaAchada(p, custo, comparacoes);
                if (achados != NULL)
                    guardaAchado(achados, chave, p, custo);
                *mudouAltura = 0;
                return SEM_GIRO;
            }
            esquerdas |= static_cast<uint64_t>(ordem < 0); // over the tie's 0
            filho = escolhe(ordem > 0, dir, esq);
        }
        if (passos == NOS_MAXIMOS_NO_CAMINHO) { // a path no memory can hold: the tree stays
            *mudouAltura = 0;
            return SEM_MEMORIA;
        }
        nos[passos++] = p;
        p = filho;
    }
    return poeFolha(raiz, chave, achados, nos, esquerdas, passos, mudouAltura, comparacoes);
}

/*
 * Whether the path that the warming walk kept in fim is still the one a descent from the root
 * raiz takes, for a tree that has only gained leaves and rotated since the walk: the top is
 * still raiz, every node of the path still leads on the side taken to the next one, and the last
 * leads to the word's node (found) or to an empty slot (not found). A node's word never changes,
 * so a descent's comparisons there go the same way; and a link unchanged is all the rest of a
 * path that may have changed (an earlier word of the batch hung in that slot, a rotation on
 * the way). A path of more nodes than an insertion may pass is never taken as it stands.
 */
static bool caminhoAinda(const NoArvore *raiz, const FimDoCaminho *fim)
{
    using descida::foiAEsquerda;
    if (fim->passos >= NOS_MAXIMOS_NO_CAMINHO)
        return false;
    const NoArvore *fimDoCaminho = fim->achada ? fim->no : NULL; // what the last link leads to
    const NoArvore *acima = raiz; // what leads to the next node: the root, then each link
    bool igual = true;            // every link so far as kept; all are read, none waits
    for (int k = 0; k < fim->passos; ++k) {
        igual &= acima == fim->nos[k];
        const NoArvore *no = fim->nos[k];
        acima = foiAEsquerda(fim->esquerdas, fim->passos, k) ? no->esq : no->dir;
    }
    return igual && acima == fimDoCaminho;
}

// The tree's cache for the insertion of palavras words into the tree at *raiz, or NULL.
static Achados *achadosDe(NoArvore **raiz, int palavras)
{
    return *raiz != NULL ? achadosParaInsercao(*raiz, palavras) : NULL;
}

bool insereAVL(NoArvore **raiz, const char *palavra, int *mudouAltura, int *comparacoes)
{
    Chave chave = preparaChave(palavra);
    Achados *achados = achadosDe(raiz, 1); // the cache, NULL where there is none to use
    int custo = 0;                         // of the cached word's path
    const Achado *entrada = NULL;          // the cached word's entry
    NoArvore *achado = achados != NULL ? procuraAchado(achados, &chave, &custo, &entrada) : NULL;
    if (achado != NULL) {
        contaAchada(achado, custo, comparacoes);
        *mudouAltura = 0;
        return true;
    }
    return insereChave(raiz, &chave, achados, mudouAltura, comparacoes) != SEM_MEMORIA;
}

/*
 * A batch in two passes. First every word is looked up in the cache, in order: the words it
 * holds are noted with their nodes and costs. In a tree too large for the caches, the paths of
 * the other words, where there are enough of them, are then walked in step, so that their waits
 * for memory overlap (caminhosEmPasso.h). Then the words go in, in order: a word the cache told
 * is counted at its node for its path's cost as long as no rotation has moved a path since (a
 * new word without a rotation changes no other path), else at its entry's cost then; a word
 * whose walked path is still the descent's (caminhoAinda: links read side by side, not one
 * after the other) is counted at its end, or hung there; every other word takes its descent.
 */
bool insereFileiras(NoArvore **raiz, const char fileiras[][LARGURA_FILEIRA], const int letras[],
                    int quantas, int *comparacoes)
{
    static_assert(LARGURA_FILEIRA >= 24, "a row holds a word key's 24 bytes");
    using descida::custoDoCaminho;
    Achados *achados = achadosDe(raiz, quantas); // the cache, NULL where there is none to use
    Chave chaves[LOTE_MAXIMO];                   // the words' keys, read from their rows
    NoArvore *achadas[LOTE_MAXIMO];              // the node of each word found so far, or NULL
    int custos[LOTE_MAXIMO];                     // and its path's cost
    const Achado *entradas[LOTE_MAXIMO];         // and its entry in the cache
    Chave faltam[LOTE_MAXIMO];                   // the keys of the words the cache does not hold
    int quais[LOTE_MAXIMO];                      // and their places in the batch
    int quantasFaltam = 0;
    for (int i = 0; i < quantas; ++i) {
        chaves[i] = chaveDaFileira(fileiras[i], static_cast<size_t>(letras[i]));
        achadas[i] =
            achados != NULL ? procuraAchado(achados, &chaves[i], &custos[i], &entradas[i]) : NULL;
        if (achadas[i] == NULL) {
            faltam[quantasFaltam] = chaves[i];
            quais[quantasFaltam++] = i;
        }
    }
    FimDoCaminho fins[LOTE_MAXIMO]; // where the walk of each word the cache missed ended
    bool andou = quantasFaltam >= FALTAS_AQUECIDAS && *raiz != NULL &&
                 nosDaArvore(*raiz) >= NOS_DA_ARVORE_AQUECIDA;
    if (andou)
        aqueceCaminhos(*raiz, faltam, quantasFaltam, fins);
    bool girou = false; // a rotation has moved paths since the look-ups
    for (int i = 0, k = 0; i < quantas; ++i) {
        if (achadas[i] != NULL) { // told by the cache, which follows every rotation
            // Its entry has followed the rotations since, unless it went to another word.
            if (girou && !custoAinda(entradas[i], achadas[i], &custos[i]))
                achadas[i] = achadoDe(achados, &chaves[i], &custos[i]);
            if (achadas[i] != NULL) {
                contaAchada(achadas[i], custos[i], comparacoes);
                continue;
            }
        }
        const FimDoCaminho *fim = andou && k < quantasFaltam && quais[k] == i ? &fins[k++] : NULL;
        int mudouAltura = 0; // the insertion's height report, which nothing reads
        Insercao feita;
        if (fim != NULL && caminhoAinda(*raiz, fim)) { // the walk's path, still the descent's
            if (fim->achada) {
                int custo = custoDoCaminho(fim->passos, fim->esquerdas) + CUSTO_DO_ACHADO;
                contaAchada(fim->no, custo, comparacoes);
                if (achados != NULL)
                    guardaAchado(achados, &chaves[i], fim->no, custo);
                continue;
            }
            feita = poeFolha(raiz, &chaves[i], achados, fim->nos, fim->esquerdas, fim->passos,
                             &mudouAltura, comparacoes);
        } else {
            feita = insereChave(raiz, &chaves[i], achados, &mudouAltura, comparacoes);
        }
        if (feita == SEM_MEMORIA)
            return false;
        girou |= feita == GIROU;
    }
    return true;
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

    // 4. P holds the word. The nodes it moves and releases leave the cache first.
    int64_t removidas = p->verbete->repeticoes + 1; // occurrences that leave the index
    achadosAposRemocao(p);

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
    liberaBlocoDoNo(p);
    return removidas;
}
