// Console dialogue: the main loop, its commands and the two prompts they share.
#ifndef MAIN_H
#define MAIN_H

#include "arvoreAVL.h"
#include "console.h"

// Prompts for a key and returns a record whose termo is the entry exactly as typed, in storage
// of its own that the caller releases; termo is NULL when input has ended. Out of memory: prints
// the message and ends the process with status 1.
Verbete leDado(Console *console);

// Prompts for the listing's page size and returns it; an entry that is no number, or ended
// input, gives 0 (a pause before every entry), a number beyond int the nearest int.
int leMaxRows(Console *console);

#endif
