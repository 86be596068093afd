#include "lotes.h"

void iniciaLotes(Lotes *lotes)
{
    for (int i = 0; i < LOTE_CAMINHOS; ++i)
        lotes->palavras[i] = lotes->linhas[i];
    lotes->guardadas = 0;
    lotes->modo = AVULSAS;
    lotes->restam = PALAVRAS_ENTRE_ENSAIOS;
    lotes->espera = PALAVRAS_ENTRE_ENSAIOS;
    lotes->tempoAquecidos = 0;
    lotes->tempoSimples = 0;
}

void comecaEnsaio(Lotes *lotes)
{
    lotes->modo = ENSAIO;
    lotes->restam = LOTES_DO_ENSAIO;
    lotes->tempoAquecidos = 0;
    lotes->tempoSimples = 0;
}

bool aqueceLote(const Lotes *lotes)
{
    if (lotes->guardadas < 2)
        return false;
    return lotes->modo == AQUECIDAS || (lotes->modo == ENSAIO && lotes->restam % 2 == 0);
}

// Microseconds from the mark inicio to the mark fim.
static long intervalo(const Cronometro *cronometro)
{
    return (cronometro->fim.tv_sec - cronometro->inicio.tv_sec) * 1000000L +
           (cronometro->fim.tv_usec - cronometro->inicio.tv_usec);
}

void anotaLote(Lotes *lotes, const Cronometro *cronometro)
{
    if (lotes->modo == ENSAIO) {
        (aqueceLote(lotes) ? lotes->tempoAquecidos : lotes->tempoSimples) += intervalo(cronometro);
        if (--lotes->restam == 0) {
            bool paga = aquecimentoPaga(lotes->tempoAquecidos, lotes->tempoSimples);
            lotes->modo = paga ? AQUECIDAS : AVULSAS;
            lotes->restam = paga ? PALAVRAS_ENTRE_ENSAIOS : lotes->espera;
            lotes->espera =
                paga ? PALAVRAS_ENTRE_ENSAIOS
                     : (lotes->espera < ESPERA_MAXIMA ? 2 * lotes->espera : ESPERA_MAXIMA);
        }
    } else {
        lotes->restam -= lotes->guardadas;
        if (lotes->restam <= 0)
            comecaEnsaio(lotes);
    }
    lotes->guardadas = 0;
}

// Share of the others' time that the warmed batches must save: below it the difference is within
// what the clock's microseconds and the machine's noise move over one trial.
constexpr long FRACAO_GANHA = 8; // an eighth

bool aquecimentoPaga(long tempoAquecidos, long tempoSimples)
{
    return tempoAquecidos < tempoSimples - tempoSimples / FRACAO_GANHA;
}
