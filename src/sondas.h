// What the tests and the tree checker read of the tree and of its storage, and the program never
// needs: the height of a tree, the count of a reserve's slabs, the found-word cache's entries. Defined with the modules they look into.
#ifndef SONDAS_H
#define SONDAS_H

struct NoArvore; // arvoreAVL.h

// Number of nodes on the longest path down from no (0 for an empty tree).
int alturaAVL(const NoArvore *no);

// Slabs of storage from the system that the reserve of bloco (any block of it that is not
// released) holds, a run of slabs of one large block counted as one.
long lascasDaReserva(const void *bloco);

// Calls visita(no, custo, contexto) for every word the found-word cache of the tree under raiz
// holds (achados.h): its node and the comparisons it books for it. Nothing when there is none.
void percorreAchados(const NoArvore *raiz,
                     void (*visita)(const NoArvore *no, int custo, void *contexto), void *contexto);

#endif
