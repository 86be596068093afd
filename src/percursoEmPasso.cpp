#include "percursoEmPasso.h"

#include <cstdint>
#include <cstdlib>

constexpr int NOS_DO_PEDACO = (1 << ALTURA_DO_PEDACO) - 1; // most nodes of a piece

// Most items of one batch, the pieces and the nodes above the cut between them: a batch is walked
// and handed over at once when it holds PEDACOS_EM_PASSO pieces or ITENS_DO_LOTE items.
constexpr int ITENS_DO_LOTE = 2 * PEDACOS_EM_PASSO;

// A node above the cut, or the top of a piece, in the order of the walk.
struct Item {
    const NoArvore *no;
    int nivel;  // its depth
    int pedaco; // the piece's place in the batch; -1 for a node above the cut
};

// The walk of one piece: an in-order walk with a stack of its own.
struct Pedaco {
    const NoArvore *pilha[ALTURA_DO_PEDACO + 1]; // the nodes whose left subtree is being walked
    int niveis[ALTURA_DO_PEDACO + 1];            // and their depths below the piece's top
    const NoArvore *atual; // the subtree to go down into next, NULL once the way down has ended
    int nivel;             // its depth
    int topo;              // nodes on the stack
    int feitos;            // nodes put on the piece's list
    bool andando;          // whether the walk has nodes left
};

struct Percurso {
    EntregaDoPercurso entrega;
    void *contexto;
    int corte;   // the depth of the pieces' tops
    int itens;   // items of the current batch
    int pedacos; // pieces of the current batch
    Item item[ITENS_DO_LOTE];
    const NoArvore *topos[PEDACOS_EM_PASSO];              // each piece's top
    const NoArvore *nos[PEDACOS_EM_PASSO][NOS_DO_PEDACO]; // each piece's nodes in order
    uint8_t niveis[PEDACOS_EM_PASSO][NOS_DO_PEDACO];      // and their depths below its top
    int feitos[PEDACOS_EM_PASSO];                         // and how many there are
    Pedaco pedaco[PEDACOS_EM_PASSO];                      // the walks of the batch's pieces
};

// Nodes on the longest path down from raiz: the way down by the taller side of every node.
static int alturaDe(const NoArvore *raiz)
{
    int altura = 0;
    for (const NoArvore *no = raiz; no != NULL;
         no = no->equilibrio == PENDE_DIR ? no->dir : no->esq)
        ++altura;
    return altura;
}

bool valePercorrerEmPasso(const NoArvore *raiz)
{
    return alturaDe(raiz) >= ALTURA_DO_PERCURSO_EM_PASSO;
}

/*
 * The pieces of the batch walked side by side until all have ended. A step of a piece's walk:
 * where the way down goes on, the node goes on the stack and the way turns to its left child;
 * where it has ended, the node on top of the stack comes off, goes on the list, and the way
 * turns to its right child. Both cases read the node they move to, and the choice between them
 * is made by selection, not by a branch, so that the steps of a round, each waiting on a node of
 * its own, wait together; each step asks the memory for the next node of its piece.
 */
static void andaEmPasso(Percurso *percurso)
{
    Pedaco *pedacos = percurso->pedaco;
    int andando = percurso->pedacos;
    for (int k = 0; k < percurso->pedacos; ++k) {
        pedacos[k].atual = percurso->topos[k];
        pedacos[k].nivel = 0;
        pedacos[k].topo = 0;
        pedacos[k].feitos = 0;
        pedacos[k].andando = true;
        __builtin_prefetch(percurso->topos[k]);
    }
    while (andando > 0) {
        for (int k = 0; k < percurso->pedacos; ++k) {
            Pedaco *pedaco = &pedacos[k];
            if (!pedaco->andando)
                continue;
            const NoArvore *atual = pedaco->atual;
            int desce = static_cast<int>(atual != NULL);
            int topo = pedaco->topo;
            if ((desce | topo) == 0) { // every node of the piece on its list: rare, and guessed
                pedaco->andando = false;
                percurso->feitos[k] = pedaco->feitos;
                --andando;
                continue;
            }
            // The node goes on the stack, or, where the way down has ended (atual is NULL, and is
            // written past the top, to be written over), the top comes off: either way the node
            // to move to is at topo - 1 + desce, and no branch waits on which.
            pedaco->pilha[topo] = atual;
            pedaco->niveis[topo] = pedaco->nivel;
            const NoArvore *no = pedaco->pilha[topo - 1 + desce];
            int nivel = pedaco->niveis[topo - 1 + desce];
            // Written on either way, kept only where the node comes off the stack.
            percurso->nos[k][pedaco->feitos] = no;
            percurso->niveis[k][pedaco->feitos] = static_cast<uint8_t>(nivel);
            pedaco->feitos += 1 - desce;
            const NoArvore *filhos[2] = {no->esq, no->dir};
            const NoArvore *seguinte = filhos[1 - desce];
            __builtin_prefetch(seguinte);
            pedaco->atual = seguinte;
            pedaco->nivel = nivel + 1;
            pedaco->topo = topo - 1 + 2 * desce;
        }
    }
}

// The batch walked and handed over in order; the next batch starts empty.
static void esvaziaLote(Percurso *percurso)
{
    andaEmPasso(percurso);
    for (int i = 0; i < percurso->itens; ++i) {
        const Item &item = percurso->item[i];
        if (item.pedaco < 0) {
            percurso->entrega(percurso->contexto, item.no, item.nivel);
            continue;
        }
        for (int j = 0; j < percurso->feitos[item.pedaco]; ++j)
            percurso->entrega(percurso->contexto, percurso->nos[item.pedaco][j],
                              percurso->corte + percurso->niveis[item.pedaco][j]);
    }
    percurso->itens = 0;
    percurso->pedacos = 0;
}

// Notes an item of the walk; a batch whose pieces or items are full is walked and handed over.
static void poeItem(Percurso *percurso, const NoArvore *no, int nivel, bool pedaco)
{
    int onde = percurso->itens++;
    percurso->item[onde] = {no, nivel, pedaco ? percurso->pedacos : -1};
    if (pedaco)
        percurso->topos[percurso->pedacos++] = no;
    if (percurso->pedacos == PEDACOS_EM_PASSO || percurso->itens == ITENS_DO_LOTE)
        esvaziaLote(percurso);
}

// The in-order walk of the nodes above the cut under no, at depth nivel, each piece a single item.
static void percorreAcima(Percurso *percurso, const NoArvore *no, int nivel)
{
    if (no == NULL)
        return;
    if (nivel == percurso->corte) {
        poeItem(percurso, no, nivel, true);
        return;
    }
    percorreAcima(percurso, no->esq, nivel + 1);
    poeItem(percurso, no, nivel, false);
    percorreAcima(percurso, no->dir, nivel + 1);
}

bool percorreEmPasso(const NoArvore *raiz, EntregaDoPercurso entrega, void *contexto)
{
    Percurso *percurso = static_cast<Percurso *>(malloc(sizeof(Percurso)));
    if (percurso == NULL)
        return false;
    int altura = alturaDe(raiz);
    percurso->entrega = entrega;
    percurso->contexto = contexto;
    percurso->corte = altura > ALTURA_DO_PEDACO ? altura - ALTURA_DO_PEDACO : 0;
    percurso->itens = 0;
    percurso->pedacos = 0;
    percorreAcima(percurso, raiz, 0);
    esvaziaLote(percurso);
    free(percurso);
    return true;
}
