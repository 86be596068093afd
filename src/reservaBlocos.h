// Storage of the word tree's blocks, grouped in reserves: all the blocks of one tree come from
// one reserve, and the reserve is found from any of its blocks, so nothing outside the blocks
// needs to hold it. A block is a whole number of 64-byte cells on a 64-byte boundary, so that a
// block of at most 64 bytes is read from memory in one cache line.
//
// A reserve takes its storage from the system in slabs of one huge page (a block larger than a
// slab's room takes a run of slabs of its own). A released block of one or two cells serves the
// next request of its size; a slab goes back to the system as soon as it holds no block, the
// last one when the reserve's last block is released or the reserve is released whole. Cells
// that hold no block, and the bytes of a block's cells past its request rounded up to a multiple
// of 8, are hidden from AddressSanitizer and from valgrind's memcheck, and memcheck sees each
// block as a heap block of its own, so that a use of a released block, or a read past a block's
// end, is reported as for storage from malloc, and a block still held at exit is reported as
// reachable when the tree still points to it.
#ifndef RESERVABLOCOS_H
#define RESERVABLOCOS_H

#include <cstddef>

// Returns a block of bytes (at least 1) bytes, contents undefined: in the reserve of vizinho
// (any block of it that is not released) or, when vizinho is NULL, as the first block of a new
// reserve. Returns NULL, with nothing changed, when memory runs out.
void *alocaBloco(const void *vizinho, size_t bytes);

// Releases bloco, which alocaBloco returned for the same bytes. Releasing a reserve's last block
// releases the reserve.
void liberaBloco(void *bloco, size_t bytes);

// Releases the reserve of bloco (any block of it that is not released) with every block still
// in it, and its attachment, in time proportional to the storage it took from the system, not to
// its blocks.
void liberaReserva(void *bloco);

// Blocks handed out and not yet released in the reserve of bloco (any block of it that is not
// released).
long blocosVivos(const void *bloco);

// Attaches to the reserve of bloco (any block of it that is not released) bytes bytes of its own
// storage (at most a slab's room), contents undefined, and returns them; NULL, with nothing
// changed, when memory runs out. The attachment is no block: the reserve's count of blocks
// leaves it out, and it keeps no slab from going back to the system. It is released with the
// reserve, by liberaReserva or with the last block, or with the slab it lies in when that slab's
// last block is released: then the reserve has none again (anexoDaReserva), and its user makes
// another if it wants one. So state that belongs to a tree, and that the tree can do without for
// a while, lives and dies with the tree's storage, found from any of its blocks. One attachment a
// reserve.
void *criaAnexo(const void *bloco, size_t bytes);

// The attachment of the reserve of bloco, or NULL when it has none.
void *anexoDaReserva(const void *bloco);

#endif
