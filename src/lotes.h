// Batches of words for the tree: the rows where the scanner gathers words, and the decision of
// when they go to the tree in batches whose paths are warmed first (aqueceCaminhos).
//
// The warming walk pays where the descents wait for memory and costs where the paths are in the
// caches anyway; which of the two a text meets depends on the tree, on how often the text brings
// words whose paths are cold, and on the machine. So the decision rests on what the walk is seen
// to save: now and then a trial hands LOTES_DO_ENSAIO batches over, warmed and not in turn, and
// the stopwatch's marks around each batch tell the time of both kinds. Both kinds read the clock
// alike (one pair of marks a batch), so the comparison weighs the walk alone. Where the warmed
// batches were clearly faster, the words go in warmed batches until the next trial, which comes
// after PALAVRAS_ENTRE_ENSAIOS words; elsewhere they go one by one, each between marks of its
// own as without batches, and each trial in a row that finds no gain doubles the wait for the
// next, up to ESPERA_MAXIMA words, so that a text where warming never pays pays little for the
// trials.
#ifndef LOTES_H
#define LOTES_H

#include "arvoreAVL.h"
#include "marcaRelogio.h"
#include "processaTexto.h"

// Words handed over between the start of a text, or a trial that found a gain, and the next
// trial; and the longest wait after trials that found none.
constexpr int PALAVRAS_ENTRE_ENSAIOS = 8192;
constexpr int ESPERA_MAXIMA = 8 * PALAVRAS_ENTRE_ENSAIOS;

// Batches of a trial, every other one warmed: an even number.
constexpr int LOTES_DO_ENSAIO = 32;

// The benchmarks' build with batching forced off (CONTAVOC_SEM_LOTES) hands every word over on
// its own and never holds a trial.
#ifdef CONTAVOC_SEM_LOTES
constexpr bool LOTES_LIGADOS = false;
#else
constexpr bool LOTES_LIGADOS = true;
#endif

// How the words go to the tree now.
enum ModoLotes {
    AVULSAS,   // one by one, as soon as each ends
    ENSAIO,    // in batches of a trial
    AQUECIDAS, // in warmed batches
};

// What the scanner does with the word it has just finished.
enum Destino {
    ENTREGA_AVULSA, // hands it over now, on its own
    GUARDADA,       // nothing: it waits in its row for the rest of its batch
    ENTREGA_LOTE,   // hands the batch over, this word the last of it
};

// The batching state of one text.
struct Lotes {
    char linhas[LOTE_CAMINHOS][TAMANHO_MAXIMO_PALAVRA + 1]; // the batch's words, a row each
    const char *palavras[LOTE_CAMINHOS];                    // the rows, as the tree takes them
    int guardadas;                                          // words of the batch gathered so far
    ModoLotes modo;
    int restam;          // AVULSAS, AQUECIDAS: words before the next trial; ENSAIO: its batches
    int espera;          // words from the end of a trial that found no gain to the next one
    long tempoAquecidos; // microseconds of the trial's warmed batches so far
    long tempoSimples;   // microseconds of its other batches so far
};

// Starts *lotes for a new text: its words go one by one until the first trial.
void iniciaLotes(Lotes *lotes);

// The row where the scanner writes the next word, up to TAMANHO_MAXIMO_PALAVRA letters and its
// zero byte.
inline char *linhaLivre(Lotes *lotes)
{
    return lotes->linhas[lotes->guardadas];
}

// Starts a trial; its first batch is warmed.
void comecaEnsaio(Lotes *lotes);

// Takes the word just finished in linhaLivre's row and says what the scanner does with it. The
// scanner hands a word over on its own before it writes the next one.
inline Destino guardaPalavra(Lotes *lotes)
{
    if (lotes->modo == AVULSAS) {
        if (LOTES_LIGADOS && --lotes->restam == 0)
            comecaEnsaio(lotes);
        return ENTREGA_AVULSA;
    }
    return ++lotes->guardadas < LOTE_CAMINHOS ? GUARDADA : ENTREGA_LOTE;
}

// Whether the batch of guardadas words about to go to the tree is warmed first: every batch of
// AQUECIDAS and every other batch of a trial, when it holds two words or more.
bool aqueceLote(const Lotes *lotes);

// Notes that the batch went to the tree between the marks inicio and fim of cronometro, and
// empties it. A trial's last batch brings its decision (aquecimentoPaga) and the wait for the
// next trial; the words of AQUECIDAS count towards it.
void anotaLote(Lotes *lotes, const Cronometro *cronometro);

// Whether warming paid in a trial whose warmed batches took tempoAquecidos microseconds and its
// others, as many, tempoSimples: only when it clearly saved time, beyond the noise of the marks.
bool aquecimentoPaga(long tempoAquecidos, long tempoSimples);

#endif
