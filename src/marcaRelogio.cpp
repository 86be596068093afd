#include "marcaRelogio.h"

#include <cstddef>

void resetTempo(Cronometro *cronometro)
{
    cronometro->segundos = 0;
    cronometro->microssegundos = 0;
}

void marcaRelogio(timeval *marca)
{
    gettimeofday(marca, NULL);
}

void atualizaTempo(Cronometro *cronometro)
{
    cronometro->segundos += static_cast<int>(cronometro->fim.tv_sec - cronometro->inicio.tv_sec);
    cronometro->microssegundos +=
        static_cast<int>(cronometro->fim.tv_usec - cronometro->inicio.tv_usec);
}

double convert2sec(const Cronometro *cronometro)
{
    return static_cast<double>(cronometro->segundos) +
           static_cast<double>(cronometro->microssegundos) / 1000000.0;
}
