/*
 * Accumulates wall-clock time over many intervals: reset once, set both marks around each
 * interval, add their difference, then read the total.
 */
#include "marcaRelogio.h"

#include <cstddef>

void resetTempo(Cronometro *cronometro)
{
    cronometro->segundos = 0;
    cronometro->microssegundos = 0;
}

void marcaRelogio(timeval *marca)
{
    // This clock can be set back between two marks, making an interval negative.
    gettimeofday(marca, NULL);
}

timeval intervaloMarcas(const Cronometro *cronometro)
{
    timeval intervalo;
    intervalo.tv_sec = cronometro->fim.tv_sec - cronometro->inicio.tv_sec;
    intervalo.tv_usec = cronometro->fim.tv_usec - cronometro->inicio.tv_usec;
    return intervalo;
}

void atualizaTempo(Cronometro *cronometro)
{
    timeval intervalo = intervaloMarcas(cronometro);
    cronometro->segundos += static_cast<int>(intervalo.tv_sec);
    cronometro->microssegundos += static_cast<int>(intervalo.tv_usec);
}

double convert2sec(const Cronometro *cronometro)
{
    // The signed sum settles the borrow: marks 10.9 s and 11.1 s add 1 and -800000, giving 0.2.
    return static_cast<double>(cronometro->segundos) +
           static_cast<double>(cronometro->microssegundos) / 1000000.0;
}
