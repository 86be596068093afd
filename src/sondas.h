// What the tests and the tree checker read of the tree and of its storage, and the program never
// needs: the height of a tree and the count of a reserve's blocks and slabs. Defined with the
// modules they look into.
#ifndef SONDAS_H
#define SONDAS_H

struct NoArvore; // arvoreAVL.h

// Number of nodes on the longest path down from no (0 for an empty tree).
int alturaAVL(const NoArvore *no);

// Blocks handed out and not yet released in the reserve of bloco (any block of it that is not
// released).
long blocosVivos(const void *bloco);

// Slabs of storage from the system that the reserve of bloco (any block of it that is not
// released) holds, a run of slabs of one large block counted as one.
long lascasDaReserva(const void *bloco);

#endif
