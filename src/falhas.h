// Fatal exits: the failures after which the program cannot go on. Each prints its message on
// standard output, where the dialogue is, and ends the process with status 1 through the console
// (encerraConsole) from wherever it is detected. The loader, a deliverable object of its own,
// prints its failures itself.
#ifndef FALHAS_H
#define FALHAS_H

#include "console.h"

// Storage has run out (a node, a key, the listing's prefix or the console's buffers).
[[noreturn]] void semMemoria(Console *console);

// The scanner was given no text at all.
[[noreturn]] void semTexto(Console *console);

#endif
