#include "lotes.h"

#include "blocoDoNo.h"
#include "chavePalavra.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

void iniciaLotes(Lotes *lotes)
{
    for (int i = 0; i < LOTE_CAMINHOS; ++i)
        lotes->palavras[i] = lotes->linhas[i];
    lotes->guardadas = 0;
    lotes->descida = LOTES_LIGADOS ? DIRETA : ANTECIPADA;
    lotes->emEnsaio = false;
    lotes->restam = PALAVRAS_ENTRE_ENSAIOS;
    lotes->espera = PALAVRAS_ENTRE_ENSAIOS;
    for (long &tempo : lotes->tempos)
        tempo = 0;
}

void comecaEnsaio(Lotes *lotes)
{
    lotes->emEnsaio = true;
    lotes->restam = LOTES_DO_ENSAIO;
    for (long &tempo : lotes->tempos)
        tempo = 0;
}

Descida descidaDoLote(const Lotes *lotes)
{
    static_assert(LOTES_DO_ENSAIO % DESCIDAS == 0, "a trial gives every way as many batches");
    Descida descida =
        lotes->emEnsaio ? static_cast<Descida>(lotes->restam % DESCIDAS) : lotes->descida;
    return descida == AQUECIDA && lotes->guardadas < 2 ? ANTECIPADA : descida;
}

/*
 * The rounds visit every word of the batch, so that no step waits for the one before it, and
 * the way, the cost and the end are chosen by arithmetic, so that no level waits on a branch
 * guessed wrong. The first eight bytes decide nearly every node; the whole comparison runs only
 * where they are equal, and not even there for a word of fewer than eight letters, whose first
 * eight bytes hold its zero byte.
 */
uint64_t aqueceCaminhos(NoArvore *raiz, const char *const palavras[], int quantas,
                        uint64_t procuradas, NoArvore *nos[], int custos[])
{
    Chave chaves[LOTE_CAMINHOS];     // the words' keys
    uint64_t inicios[LOTE_CAMINHOS]; // their first eight bytes
    uint8_t andando[LOTE_CAMINHOS];  // 1 while the search of the word is under way
    for (int i = 0; i < quantas; ++i) {
        chaves[i] = preparaChave(palavras[i]);
        inicios[i] = inicioDaChave(&chaves[i]);
        nos[i] = raiz;
        custos[i] = 0;
        andando[i] = static_cast<uint8_t>((procuradas >> i) & 1);
    }
    uint64_t achadas = 0; // searches that ended at their word
    for (bool algum = procuradas != 0; algum;) {
        // One round: every word of the batch one node down, or staying where its search ended.
        // The steps of a round depend on nothing of one another, so the processor overlaps
        // them; an ended search only repeats its last step, at no cost and with no effect.
        algum = false;
        for (int i = 0; i < quantas; ++i) {
            NoArvore *p = nos[i];
            NoArvore *filhos[2] = {p->esq, p->dir}; // read with the node, before the way is known
            uint64_t outro = inicioDoTexto(textoDoBloco(p));
            int ordem = static_cast<int>(inicios[i] > outro) - static_cast<int>(inicios[i] < outro);
            unsigned ativa = andando[i];
            // Bitwise, not short-circuit: an ended search stays on its word, where the first
            // eight bytes are equal, and a branch on that alone would be guessed wrong.
            unsigned exata = static_cast<unsigned>(ordem == 0) &
                             static_cast<unsigned>(chaves[i].tamanho >= 8) & ativa;
            if (__builtin_expect(exata != 0, 0))
                ordem = comparaChave(&chaves[i], textoDoBloco(p));
            NoArvore *filho = filhos[ordem > 0];
            bool fim = (ordem == 0) | (filho == NULL);
            custos[i] += static_cast<int>(ativa * (1 + (ordem >= 0)));
            achadas |= static_cast<uint64_t>(ativa & (ordem == 0)) << i;
            NoArvore *seguinte = fim ? p : filho;
            __builtin_prefetch(seguinte);
            nos[i] = seguinte;
            andando[i] = static_cast<uint8_t>(ativa & !fim);
            algum |= andando[i] != 0;
        }
    }
    return achadas;
}

// Inserts the word of the batch's row i into the tree at *raiz (insereChave, asking ahead where
// antecipa), its key read from the row.
static void insereLinha(const Lotes *lotes, int i, bool antecipa, NoArvore **raiz, int *comparacoes)
{
    Chave chave = chaveDaLinha(lotes->linhas[i], static_cast<size_t>(lotes->letras[i]));
    int mudouAltura = 0; // the insertion's height report, which nothing reads
    insereChave(raiz, &chave, antecipa, &mudouAltura, comparacoes);
}

/*
 * A warmed batch: the walk in step of all its words; then, up to the first word that the walk
 * did not find, each word has its count raised at the node the walk found and adds the walk's
 * cost, since until a word is added the tree's shape, and so every path, stays as the walk saw
 * it. From that word on, insertion may rotate the nodes on the paths of the words after it, so
 * they go in through insereChave, down paths the walk has warmed, with no need to ask ahead.
 */
void insereLote(const Lotes *lotes, NoArvore **raiz, int *comparacoes)
{
    static_assert(LOTE_CAMINHOS < 64, "a batch's words are bits of a 64-bit mask");
    int quantas = lotes->guardadas;
    Descida descida = descidaDoLote(lotes);
    if (descida != AQUECIDA || *raiz == NULL) {
        for (int i = 0; i < quantas; ++i)
            insereLinha(lotes, i, descida != DIRETA, raiz, comparacoes);
        return;
    }
    NoArvore *nos[LOTE_CAMINHOS]; // where each word's walk ended
    int custos[LOTE_CAMINHOS];    // and its comparisons
    uint64_t todas = (uint64_t{1} << quantas) - 1;
    uint64_t achadas = aqueceCaminhos(*raiz, lotes->palavras, quantas, todas, nos, custos);
    int i = 0;
    for (; i < quantas && (achadas >> i & 1) != 0; ++i) {
        nos[i]->verbete->repeticoes += 1;
        *comparacoes += custos[i];
    }
    for (; i < quantas; ++i)
        insereLinha(lotes, i, false, raiz, comparacoes);
}

void anotaLote(Lotes *lotes, const Cronometro *cronometro)
{
    if (lotes->emEnsaio) {
        timeval intervalo = intervaloMarcas(cronometro);
        lotes->tempos[descidaDoLote(lotes)] += intervalo.tv_sec * 1000000L + intervalo.tv_usec;
        if (--lotes->restam == 0) {
            Descida melhor = melhorDescida(lotes->tempos, lotes->descida);
            bool mantida = melhor == lotes->descida;
            lotes->descida = melhor;
            lotes->emEnsaio = false;
            lotes->restam = mantida ? lotes->espera : PALAVRAS_ENTRE_ENSAIOS;
            lotes->espera =
                mantida ? std::min(2 * lotes->espera, ESPERA_MAXIMA) : PALAVRAS_ENTRE_ENSAIOS;
        }
    } else {
        lotes->restam -= lotes->guardadas;
        if (LOTES_LIGADOS && lotes->restam <= 0)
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
