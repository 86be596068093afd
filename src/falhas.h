// Fatal exits: the failures after which the program cannot go on. Each prints its message on
// standard output, where the dialogue is, and ends the process with status 1 from wherever it is
// detected. The loader, a deliverable object of its own, prints its failures itself.
#ifndef FALHAS_H
#define FALHAS_H

// Storage has run out (a node, a key, the listing's prefix or the console's streams).
[[noreturn]] void semMemoria(void);

// The scanner was given no text at all.
[[noreturn]] void semTexto(void);

#endif
