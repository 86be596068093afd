/*
 * Lays a node, its record and its word's text in one block drawn from the tree's reserve, so that
 * one release frees all three.
 */
#include "blocoDoNo.h"

#include "chavePalavra.h"
#include "reservaBlocos.h"

#include <cstring>

// Bytes of the block of a word of letras letters.
static size_t tamanhoDoBloco(size_t letras)
{
    return sizeof(NoArvore) + sizeof(Verbete) + espacoDoTexto(letras);
}

NoArvore *novoBloco(const char *palavra, size_t letras, const NoArvore *vizinho)
{
    NoArvore *no = static_cast<NoArvore *>(alocaBloco(vizinho, tamanhoDoBloco(letras)));
    if (no == NULL)
        return NULL;
    Verbete *verbete = verbeteDoBloco(no);
    // The text starts right behind the record: with 8-byte pointers, at byte 32 + 16 = 48 of the
    // block.
    verbete->termo = reinterpret_cast<char *>(verbete + 1);
    guardaTexto(verbete->termo, palavra, letras);
    verbete->repeticoes = 0;
    no->verbete = verbete;
    return no;
}

void liberaBlocoDoNo(NoArvore *no)
{
    // No block stores its size; it is recomputed from the word, whose text must therefore still be
    // intact and as long as at allocation.
    liberaBloco(no, tamanhoDoBloco(strlen(textoDoBloco(no))));
}

void liberaBlocosDaArvore(NoArvore *no)
{
    liberaReserva(no);
}

long nosDaArvore(const NoArvore *no)
{
    return blocosVivos(no);
}

void *criaAnexoDaArvore(const NoArvore *no, size_t bytes)
{
    return criaAnexo(no, bytes);
}

void *anexoDaArvore(const NoArvore *no)
{
    return anexoDaReserva(no);
}
