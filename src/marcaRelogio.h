// Insertion stopwatch: wall-clock marks around the insertions and their running sum.
#ifndef MARCARELOGIO_H
#define MARCARELOGIO_H

#include <sys/time.h>

// Time summed since the last reset is segundos + microssegundos / 1e6; the two accumulators are
// never normalised, so microssegundos may be negative or exceed 999999.
struct Cronometro {
    int segundos;       // whole seconds summed
    int microssegundos; // microseconds summed, unnormalised
    timeval inicio;     // mark taken just before the insertions of a batch
    timeval fim;        // mark taken just after them
};

// Sets both accumulators to 0; the marks are left as they are.
void resetTempo(Cronometro *cronometro);

// Stores the current wall-clock time into *marca (no time zone asked, status not examined).
void marcaRelogio(timeval *marca);

// The interval from inicio to fim: the two marks' seconds and microseconds subtracted apart,
// with no carry, so tv_usec may be negative (from -999999 to 999999).
timeval intervaloMarcas(const Cronometro *cronometro);

// Adds intervaloMarcas to the accumulators, seconds and microseconds separately, with no carry.
void atualizaTempo(Cronometro *cronometro);

// Returns the summed time in seconds; changes nothing.
double convert2sec(const Cronometro *cronometro);

#endif
