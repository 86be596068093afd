// The smallest huge page of the machine's memory (2 MiB on x86-64), where a few page faults and
// one translation entry serve what small pages would need hundreds of: the loader asks for a
// large text to be backed by such pages, and the tree's storage takes its slabs in this size,
// aligned to it. A header alone, for the loader's deliverable object as for the program.
#ifndef PAGINAGRANDE_H
#define PAGINAGRANDE_H

#include <cstddef>

constexpr size_t PAGINA_GRANDE = size_t{1} << 21;

#endif
