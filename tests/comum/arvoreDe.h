// Trees built from words as the tests and the benchmarks build them, word by word through
// insereAVL: the one builder they share.
#ifndef ARVOREDE_H
#define ARVOREDE_H

#include "arvoreAVL.h"

#include <string>
#include <vector>

namespace arvoreDeInterna {

inline const char *texto(const char *palavra)
{
    return palavra;
}

inline const char *texto(const std::string &palavra)
{
    return palavra.c_str();
}

} // namespace arvoreDeInterna

// Inserts the words in order into *raiz, each through insereAVL, and adds their comparisons to
// *comparacoes. Palavras: any sequence of C strings or std::strings.
template <typename Palavras>
void insereTodas(NoArvore **raiz, const Palavras &palavras, int *comparacoes)
{
    int mudouAltura = 0;
    for (const auto &palavra : palavras)
        insereAVL(raiz, arvoreDeInterna::texto(palavra), &mudouAltura, comparacoes);
}

// A new tree of the words inserted in order ({"b", "a"}, or a vector made elsewhere, of C
// strings or std::strings); their comparisons go to *comparacoes when given.
template <typename Palavras = std::vector<const char *>>
NoArvore *arvoreDe(const Palavras &palavras, int *comparacoes = nullptr)
{
    NoArvore *raiz;
    criaArvoreAVL(&raiz);
    int contagem = 0;
    insereTodas(&raiz, palavras, &contagem);
    if (comparacoes != nullptr)
        *comparacoes = contagem;
    return raiz;
}

#endif
