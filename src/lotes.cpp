/*
 * Hands the gathered rows to the tree, then reuses them.
 */
#include "lotes.h"

void iniciaLotes(Lotes *lotes)
{
    lotes->guardadas = 0;
}

bool insereLote(Lotes *lotes, NoArvore **raiz, int *comparacoes)
{
    bool inseridas =
        insereFileiras(raiz, lotes->fileiras, lotes->letras, lotes->guardadas, comparacoes);
    // Emptied even when insertion ran out of memory.
    lotes->guardadas = 0;
    return inseridas;
}
