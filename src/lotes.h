// Batches of words for the tree: the rows where the scanner gathers words, and the choice of how
// a batch's words go down the tree (Descida), by trials.
//
// Every word goes to the tree in a batch of up to PALAVRAS_POR_LOTE words, and the stopwatch's
// two marks bracket a whole batch (consome, processaTexto.h): the clock is read twice a batch,
// not twice a word, and what it sums is still the time of all the tree's work on the words.
//
// The tree takes a batch's words in one of three ways (insereLinhas, arvoreAVL.h): word by word,
// each with a descent of its own, which may ask at every node for both children ahead of the
// comparison; or warmed: the words' paths walked in step first, so that the waits of their
// descents overlap, a word found before the batch's first new one needing no second descent.
// Every way gives the tree, the counts and the comparisons of inserting the words one by one.
//
// Which way is fastest depends on the tree, on how often the text brings words whose paths are
// out of the caches, and on the machine: asking ahead and the walk pay where the descents wait for
// memory, and cost where the paths are in the caches anyway. So the choice rests on what each way
// is seen to take: now and then a trial hands LOTES_DO_ENSAIO batches over, the three ways in
// turn, and the marks around each batch tell the time of each. A way clearly faster than the one
// taken so far is taken until the next trial, which then comes after PALAVRAS_ENTRE_ENSAIOS
// words; each trial in a row that keeps the way doubles the wait for the next, up to
// ESPERA_MAXIMA words, so that a text whose fastest way stays the same pays little for the
// trials.
#ifndef LOTES_H
#define LOTES_H

#include "arvoreAVL.h"
#include "marcaRelogio.h"
#include "palavra.h"

// Words handed over between the start of a text, or a trial that changed the way, and the next
// trial; and the longest wait after trials that kept it.
constexpr int PALAVRAS_ENTRE_ENSAIOS = 8192;
constexpr int ESPERA_MAXIMA = 32 * PALAVRAS_ENTRE_ENSAIOS;

// Batches of a trial: the three ways in turn, 32 batches of each, enough to tell apart ways
// whose times differ by a tenth through the clock's microseconds.
constexpr int LOTES_DO_ENSAIO = 32 * DESCIDAS;

// The benchmarks' build with batching forced off (CONTAVOC_SEM_LOTES) hands every word to the
// tree on its own, between marks of its own, asking ahead as each insertion did before there
// were batches, and never holds a trial.
#ifdef CONTAVOC_SEM_LOTES
constexpr bool LOTES_LIGADOS = false;
#else
constexpr bool LOTES_LIGADOS = true;
#endif

// Most words of a batch, and the words of a full one: as many as the tree takes at once, or one
// where batching is off.
constexpr int PALAVRAS_POR_LOTE = LOTES_LIGADOS ? LOTE_MAXIMO : 1;
static_assert(PALAVRAS_POR_LOTE <= LOTE_MAXIMO, "the tree takes a whole batch at once");

// A row (LARGURA_LINHA bytes, arvoreAVL.h) holds a word of TAMANHO_MAXIMO_PALAVRA letters and
// zero bytes behind it, with room for the scanner to write whole 16-byte pieces.
static_assert(LARGURA_LINHA > TAMANHO_MAXIMO_PALAVRA, "a row holds a word and its zero byte");

// The batching state of one text.
struct Lotes {
    char linhas[PALAVRAS_POR_LOTE][LARGURA_LINHA]; // the batch's words, a row each
    int letras[PALAVRAS_POR_LOTE];                 // the letters of each row's word
    int guardadas;                                 // words of the batch gathered so far
    Descida descida;                               // the way of the batches outside a trial
    bool emEnsaio;                                 // a trial is under way
    int palavrasAteEnsaio; // outside a trial: words still to come before the next one
    int lotesDoEnsaio;     // in a trial: its batches still to come
    int espera;            // words from the end of a trial that kept the way to the next one
    long tempos[DESCIDAS]; // microseconds of the trial's batches of each way so far
};

// Starts *lotes for a new text: an empty batch, whose words take their own descents without
// asking ahead until a trial says otherwise (the build with batching off asks ahead).
void iniciaLotes(Lotes *lotes);

// The row where the scanner writes the next word: up to TAMANHO_MAXIMO_PALAVRA letters and zero
// bytes behind them up to the row's end, LARGURA_LINHA bytes.
inline char *linhaLivre(Lotes *lotes)
{
    return lotes->linhas[lotes->guardadas];
}

// Takes the word of letras letters just written in linhaLivre's row into the batch; returns
// whether the batch is now full, and must go to the tree (consome) before the scanner writes the
// next word.
inline bool guardaPalavra(Lotes *lotes, int letras)
{
    lotes->letras[lotes->guardadas] = letras;
    return ++lotes->guardadas == PALAVRAS_POR_LOTE;
}

// Starts a trial.
void comecaEnsaio(Lotes *lotes);

// The way of the batch of guardadas words about to go to the tree: a trial's turn or the way
// chosen; a batch of fewer than two words is never warmed, as there is nothing to overlap.
Descida descidaDoLote(const Lotes *lotes);

// Inserts the batch's words (at least one) into the tree at *raiz, in order, the way descidaDoLote
// says (insereLinhas): the tree, its counts and the comparisons added to *comparacoes are exactly
// those of insereAVL on each word in turn. Leaves the batch as it is. Returns false when memory
// runs out at a new word: the words before it are in the tree, it and those after it are not.
bool insereLote(const Lotes *lotes, NoArvore **raiz, int *comparacoes);

// Notes that the batch went to the tree between the marks inicio and fim of cronometro, and
// empties it. A trial's last batch brings its choice (melhorDescida) and the wait for the next
// trial; the words of other batches count towards it.
void anotaLote(Lotes *lotes, const Cronometro *cronometro);

// The way to take after a trial whose batches of each way took tempos microseconds, when atual
// was the way before it: the fastest, where it clearly saved time against atual, beyond the noise
// of the marks; else atual.
Descida melhorDescida(const long tempos[DESCIDAS], Descida atual);

#endif
