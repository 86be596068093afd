#include "lotes.h"

#include <algorithm>

void iniciaLotes(Lotes *lotes)
{
    lotes->guardadas = 0;
    lotes->descida = LOTES_LIGADOS ? DIRETA : ANTECIPADA;
    lotes->emEnsaio = false;
    lotes->palavrasAteEnsaio = PALAVRAS_ENTRE_ENSAIOS;
    lotes->lotesDoEnsaio = 0;
    lotes->espera = PALAVRAS_ENTRE_ENSAIOS;
    for (long &tempo : lotes->tempos)
        tempo = 0;
}

void comecaEnsaio(Lotes *lotes)
{
    lotes->emEnsaio = true;
    lotes->lotesDoEnsaio = LOTES_DO_ENSAIO;
    for (long &tempo : lotes->tempos)
        tempo = 0;
}

Descida descidaDoLote(const Lotes *lotes)
{
    static_assert(LOTES_DO_ENSAIO % DESCIDAS == 0, "a trial gives every way as many batches");
    Descida descida =
        lotes->emEnsaio ? static_cast<Descida>(lotes->lotesDoEnsaio % DESCIDAS) : lotes->descida;
    return descida == AQUECIDA && lotes->guardadas < 2 ? ANTECIPADA : descida;
}

bool insereLote(const Lotes *lotes, NoArvore **raiz, int *comparacoes)
{
    return insereLinhas(raiz, lotes->linhas, lotes->letras, lotes->guardadas, descidaDoLote(lotes),
                        comparacoes);
}

void anotaLote(Lotes *lotes, const Cronometro *cronometro)
{
    if (lotes->emEnsaio) {
        timeval intervalo = intervaloMarcas(cronometro);
        lotes->tempos[descidaDoLote(lotes)] += intervalo.tv_sec * 1000000L + intervalo.tv_usec;
        if (--lotes->lotesDoEnsaio == 0) {
            Descida melhor = melhorDescida(lotes->tempos, lotes->descida);
            bool mantida = melhor == lotes->descida;
            lotes->descida = melhor;
            lotes->emEnsaio = false;
            lotes->palavrasAteEnsaio = mantida ? lotes->espera : PALAVRAS_ENTRE_ENSAIOS;
            lotes->espera =
                mantida ? std::min(2 * lotes->espera, ESPERA_MAXIMA) : PALAVRAS_ENTRE_ENSAIOS;
        }
    } else {
        lotes->palavrasAteEnsaio -= lotes->guardadas;
        if (LOTES_LIGADOS && lotes->palavrasAteEnsaio <= 0)
            comecaEnsaio(lotes);
    }
    lotes->guardadas = 0;
}

// Share of the current way's time that another must save to be taken: below it the difference is
// within what the clock's microseconds and the machine's noise move over one trial, and changing
// the way for it would only bring the next trial sooner.
constexpr long FRACAO_GANHA = 16; // a sixteenth

Descida melhorDescida(const long tempos[DESCIDAS], Descida atual)
{
    Descida melhor = atual;
    for (int i = 0; i < DESCIDAS; ++i) {
        if (tempos[i] < tempos[melhor])
            melhor = static_cast<Descida>(i);
    }
    bool ganha = tempos[melhor] < tempos[atual] - tempos[atual] / FRACAO_GANHA;
    return ganha ? melhor : atual;
}
