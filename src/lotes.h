// Batches of words for the tree: the rows where the scanner gathers words, the insertion of a
// batch, and the decision of when a batch's paths are warmed first (aqueceCaminhos).
//
// Every word goes to the tree in a batch of up to LOTE_CAMINHOS words, and the stopwatch's two
// marks bracket a whole batch (consome, processaTexto.h): the clock is read twice a batch, not
// twice a word, and what it sums is still the time of all the tree's work on the words.
//
// A batch goes in word by word through insereAVL, or warmed: its words' paths walked in step
// first (aqueceCaminhos), so that the waits of sixteen descents overlap and no level of any of
// them hangs on a branch guessed wrong; the walk ends at each word's node, so that a word it
// found needs no second descent. Either way the tree, the counts and the comparisons are those of
// inserting the words one by one.
//
// The warming walk pays where the descents wait for memory and costs where the paths are in the
// caches anyway; which of the two a text meets depends on the tree, on how often the text brings
// words whose paths are cold, and on the machine. So the decision rests on what the walk is seen
// to save: now and then a trial hands LOTES_DO_ENSAIO batches over, warmed and not in turn, and
// the marks around each batch tell the time of both kinds. Where the warmed batches were clearly
// faster, the batches are warmed until the next trial, which comes after PALAVRAS_ENTRE_ENSAIOS
// words; elsewhere they are not, and each trial in a row that finds no gain doubles the wait for
// the next, up to ESPERA_MAXIMA words, so that a text where warming never pays pays little for
// the trials.
#ifndef LOTES_H
#define LOTES_H

#include "arvoreAVL.h"
#include "marcaRelogio.h"
#include "palavra.h"

#include <cstdint>

// Most words of a batch.
constexpr int LOTE_CAMINHOS = 16;

// Words handed over between the start of a text, or a trial that found a gain, and the next
// trial; and the longest wait after trials that found none.
constexpr int PALAVRAS_ENTRE_ENSAIOS = 8192;
constexpr int ESPERA_MAXIMA = 8 * PALAVRAS_ENTRE_ENSAIOS;

// Batches of a trial, every other one warmed: an even number.
constexpr int LOTES_DO_ENSAIO = 32;

// The benchmarks' build with batching forced off (CONTAVOC_SEM_LOTES) hands every word to the
// tree on its own, between marks of its own, and never holds a trial.
#ifdef CONTAVOC_SEM_LOTES
constexpr bool LOTES_LIGADOS = false;
#else
constexpr bool LOTES_LIGADOS = true;
#endif

// Words of a full batch: one where batching is off.
constexpr int PALAVRAS_POR_LOTE = LOTES_LIGADOS ? LOTE_CAMINHOS : 1;

// Bytes of a row: a word of TAMANHO_MAXIMO_PALAVRA letters, then zero bytes up to the row's end,
// which leaves room for the scanner to write whole 16-byte pieces and for the word's key to be
// read from the row as it stands (chaveDaLinha).
constexpr int LARGURA_LINHA = 32;
static_assert(LARGURA_LINHA > TAMANHO_MAXIMO_PALAVRA, "a row holds a word and its zero byte");
static_assert(LARGURA_LINHA >= 24, "a row holds a word key's 24 bytes");

// How the batches go to the tree now.
enum ModoLotes {
    SIMPLES,   // not warmed
    ENSAIO,    // a trial: every other batch warmed
    AQUECIDAS, // warmed
};

// The batching state of one text.
struct Lotes {
    char linhas[LOTE_CAMINHOS][LARGURA_LINHA]; // the batch's words, a row each
    const char *palavras[LOTE_CAMINHOS];       // the rows, as the tree takes them
    int letras[LOTE_CAMINHOS];                 // the letters of each row's word
    int guardadas;                             // words of the batch gathered so far
    ModoLotes modo;
    int restam;          // SIMPLES, AQUECIDAS: words before the next trial; ENSAIO: its batches
    int espera;          // words from the end of a trial that found no gain to the next one
    long tempoAquecidos; // microseconds of the trial's warmed batches so far
    long tempoSimples;   // microseconds of its other batches so far
};

// Starts *lotes for a new text: an empty batch, not warmed until a trial says so.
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

// Starts a trial; its first batch is warmed.
void comecaEnsaio(Lotes *lotes);

// Whether the batch of guardadas words about to go to the tree is warmed first: every batch of
// AQUECIDAS and every other batch of a trial, when it holds two words or more.
bool aqueceLote(const Lotes *lotes);

// Inserts the batch's words (at least one) into the tree at *raiz, in order, after a walk
// warming their paths where aqueceLote says so: the tree, its counts and the comparisons added
// to *comparacoes are exactly those of insereAVL on each word in turn. Leaves the batch as it is.
// Out of memory: semMemoria.
void insereLote(const Lotes *lotes, NoArvore **raiz, int *comparacoes);

// Notes that the batch went to the tree between the marks inicio and fim of cronometro, and
// empties it. A trial's last batch brings its decision (aquecimentoPaga) and the wait for the
// next trial; the words of other batches count towards it.
void anotaLote(Lotes *lotes, const Cronometro *cronometro);

// Whether warming paid in a trial whose warmed batches took tempoAquecidos microseconds and its
// others, as many, tempoSimples: only when it clearly saved time, beyond the noise of the marks.
bool aquecimentoPaga(long tempoAquecidos, long tempoSimples);

// Walks the paths of the words palavras[i] whose bits i are set in procuradas, of the batch's
// quantas words (1 <= quantas <= LOTE_CAMINHOS), from raiz, a tree that is not empty: all the
// walks in step, one level a round, so that their waits for memory overlap and the insertions
// that follow find their paths in the caches. A walk ends at the node that holds its word or at
// the node under which its word would hang: it is the search of insereAVL, and for each word
// walked nos[i] takes that node and custos[i] the comparisons the search counts (1 for a node
// passed on the left, 2 on the right, 2 at the node that holds the word). Returns the bits of the
// words found. Changes nothing, counts nothing.
uint32_t aqueceCaminhos(NoArvore *raiz, const char *const palavras[], int quantas,
                        uint32_t procuradas, NoArvore *nos[], int custos[]);

#endif
