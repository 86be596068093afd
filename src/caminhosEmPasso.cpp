#include "caminhosEmPasso.h"

#include "blocoDoNo.h"
#include "chavePalavra.h"

#include <cstddef>
#include <cstdint>

/*
 * The rounds visit every word of the batch, so that no step waits for the one before it, and
 * the way, the cost and the end are chosen by arithmetic, so that no level waits on a branch
 * guessed wrong. The first eight bytes decide nearly every node; the whole comparison runs only
 * where they are equal, and not even there for a word of fewer than eight letters, whose first
 * eight bytes hold its zero byte.
 */
void aqueceCaminhos(NoArvore *raiz, const Chave chaves[], int quantas, FimDoCaminho fins[])
{
    uint64_t inicios[LOTE_MAXIMO]; // the words' first eight bytes
    uint8_t andando[LOTE_MAXIMO];  // 1 while the walk of the word is under way
    for (int i = 0; i < quantas; ++i) {
        inicios[i] = inicioDaChave(&chaves[i]);
        fins[i].no = raiz; // the path's nodes are written as they are passed
        fins[i].esquerdas = 0;
        fins[i].passos = 0;
        fins[i].achada = false;
        andando[i] = 1;
    }
    for (bool algum = true; algum;) {
        // One round: every word of the batch one node down, or staying where its walk ended.
        // The steps of a round depend on nothing of one another, so the processor overlaps
        // them; an ended walk only repeats its last step, at no cost and with no effect.
        algum = false;
        for (int i = 0; i < quantas; ++i) {
            FimDoCaminho *fim = &fins[i];
            NoArvore *p = fim->no;
            NoArvore *filhos[2] = {p->esq, p->dir}; // read with the node, before the way is known
            uint64_t outro = inicioDoTexto(textoDoBloco(p));
            int ordem = static_cast<int>(inicios[i] > outro) - static_cast<int>(inicios[i] < outro);
            unsigned ativa = andando[i];
            // Bitwise, not short-circuit: an ended walk stays on its word, where the first
            // eight bytes are equal, and a branch on that alone would be guessed wrong.
            unsigned exata = static_cast<unsigned>(ordem == 0) &
                             static_cast<unsigned>(chaves[i].tamanho >= 8) & ativa;
            if (__builtin_expect(exata != 0, 0))
                ordem = comparaChave(&chaves[i], textoDoBloco(p));
            NoArvore *filho = filhos[ordem > 0];
            unsigned passa = ativa & static_cast<unsigned>(ordem != 0); // p passed, not found
            uint64_t comVia = fim->esquerdas << 1 | static_cast<uint64_t>(ordem < 0);
            fim->esquerdas = passa != 0 ? comVia : fim->esquerdas;
            // The node passed goes on the path, where an ended walk writes past its end.
            fim->nos[fim->passos < NOS_MAXIMOS_NO_CAMINHO ? fim->passos : NOS_MAXIMOS_NO_CAMINHO] =
                p;
            fim->passos += static_cast<int>(passa);
            fim->achada |= (ativa & static_cast<unsigned>(ordem == 0)) != 0;
            bool acabou = (ordem == 0) | (filho == NULL);
            NoArvore *seguinte = acabou ? p : filho;
            __builtin_prefetch(seguinte);
            fim->no = seguinte;
            andando[i] = static_cast<uint8_t>(ativa & !acabou);
            algum |= andando[i] != 0;
        }
    }
}
