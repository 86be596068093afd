#include "confere.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <vector>

void falha(const char *formato, ...)
{
    va_list argumentos;
    va_start(argumentos, formato);
    fputs("contavoc fuzz: ", stderr);
    vfprintf(stderr, formato, argumentos);
    fputc('\n', stderr);
    va_end(argumentos);
    abort();
}

std::string mostra(const std::string &palavra)
{
    std::string texto = "\"";
    for (char byte : palavra) {
        unsigned char c = static_cast<unsigned char>(byte);
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            texto += static_cast<char>(c);
        } else {
            char escape[5];
            snprintf(escape, sizeof escape, "\\x%02X", c);
            texto += escape;
        }
    }
    return texto + "\"";
}

std::string desenho(const NoArvore *no)
{
    if (no == nullptr)
        return ".";
    const char *estado = no->equilibrio == PENDE_ESQ     ? "<"
                         : no->equilibrio == PENDE_DIR   ? ">"
                         : no->equilibrio == EQUILIBRADO ? "="
                                                         : "?";
    std::string meio = mostra(no->verbete->termo) + estado;
    if (no->esq == nullptr && no->dir == nullptr)
        return meio;
    std::string todo = "(";
    todo += desenho(no->esq);
    todo += " " + meio + " ";
    todo += desenho(no->dir);
    return todo + ")";
}

std::vector<const void *> retrato(const NoArvore *no)
{
    std::vector<const void *> quadro;
    std::vector<const NoArvore *> pendentes{no}; // preorder, by an explicit stack
    while (!pendentes.empty()) {
        const NoArvore *atual = pendentes.back();
        pendentes.pop_back();
        quadro.push_back(atual);
        if (atual == nullptr)
            continue;
        quadro.push_back(atual->verbete);
        quadro.push_back(reinterpret_cast<const void *>(static_cast<intptr_t>(atual->equilibrio)));
        pendentes.push_back(atual->dir);
        pendentes.push_back(atual->esq);
    }
    return quadro;
}

namespace {

// Byte-wise order of two zero-terminated texts, bytes taken as unsigned: <0, 0 or >0.
int ordem(const char *a, const char *b)
{
    const unsigned char *x = reinterpret_cast<const unsigned char *>(a);
    const unsigned char *y = reinterpret_cast<const unsigned char *>(b);
    while (*x != 0 && *x == *y) {
        ++x;
        ++y;
    }
    return *x - *y;
}

// State of one in-order walk, which runs alongside the reference's words in their order.
struct Passeio {
    const char *contexto;
    Referencia::iterator atual; // the reference's next word
    Referencia::iterator fim;
    size_t limite;              // no path of a sound tree is longer than its number of words
    const char *anterior;       // the word met just before, or nullptr
};

// Walks the subtree in order, checking every node; returns the subtree's height.
int percorre(const NoArvore *no, size_t profundidade, Passeio *passeio)
{
    if (no == nullptr)
        return 0;
    const char *contexto = passeio->contexto;
    // A cycle would recurse for ever, and a shared subtree repeats words: the first is caught
    // here, the second by the order check.
    if (profundidade > passeio->limite)
        falha("%s: a path deeper than the %zu words the tree should hold (a cycle?)", contexto,
              passeio->limite);
    if (no->verbete == nullptr || no->verbete->termo == nullptr)
        falha("%s: a node without a record or a word", contexto);
    const char *termo = no->verbete->termo;
    if (no->equilibrio != PENDE_ESQ && no->equilibrio != PENDE_DIR &&
        no->equilibrio != EQUILIBRADO)
        falha("%s: %s holds equilibrio %d", contexto, mostra(termo).c_str(), no->equilibrio);

    int esq = percorre(no->esq, profundidade + 1, passeio);

    if (passeio->anterior != nullptr && ordem(passeio->anterior, termo) >= 0)
        falha("%s: order broken: %s comes after %s", contexto, mostra(termo).c_str(),
              mostra(passeio->anterior).c_str());
    passeio->anterior = termo;
    Referencia::iterator &ref = passeio->atual;
    if (ref == passeio->fim || ordem(termo, ref->first.c_str()) < 0)
        falha("%s: the tree holds %s, which it should not", contexto, mostra(termo).c_str());
    if (ordem(termo, ref->first.c_str()) > 0)
        falha("%s: the tree lacks %s", contexto, mostra(ref->first).c_str());
    if (no->verbete->repeticoes != ref->second.repeticoes)
        falha("%s: %s has repeticoes %d, should have %d", contexto, mostra(termo).c_str(),
              no->verbete->repeticoes, ref->second.repeticoes);
    if (ref->second.registro == nullptr)
        ref->second.registro = no->verbete;
    else if (ref->second.registro != no->verbete)
        falha("%s: %s is no longer held in the record it was first seen in", contexto,
              mostra(termo).c_str());
    ++ref;

    int dir = percorre(no->dir, profundidade + 1, passeio);

    if (esq > dir + 1 || dir > esq + 1)
        falha("%s: unbalanced at %s: heights %d left, %d right", contexto, mostra(termo).c_str(),
              esq, dir);
    int verdade = esq == dir ? EQUILIBRADO : esq > dir ? PENDE_ESQ : PENDE_DIR;
    if (no->equilibrio != verdade)
        falha("%s: equilibrio of %s is %d, its subtrees say %d (heights %d left, %d right)",
              contexto, mostra(termo).c_str(), no->equilibrio, verdade, esq, dir);
    return 1 + (esq > dir ? esq : dir);
}

} // namespace

int confereArvore(const NoArvore *raiz, Referencia *esperado, const std::string &contexto)
{
    Passeio passeio{contexto.c_str(), esperado->begin(), esperado->end(), esperado->size(),
                    nullptr};
    int altura = percorre(raiz, 1, &passeio);
    if (passeio.atual != passeio.fim)
        falha("%s: the tree lacks %s", contexto.c_str(), mostra(passeio.atual->first).c_str());
    if (alturaAVL(raiz) != altura)
        falha("%s: alturaAVL says %d, the tree's height is %d", contexto.c_str(),
              alturaAVL(raiz), altura);
    return altura;
}

int custoInsercao(const NoArvore *raiz, const std::string &palavra)
{
    int custo = 0;
    for (const NoArvore *no = raiz; no != nullptr;) {
        std::string termo = no->verbete->termo;
        if (palavra < termo) {
            custo += 1;
            no = no->esq;
        } else if (termo < palavra) {
            custo += 2;
            no = no->dir;
        } else {
            custo += 2;
            break;
        }
    }
    return custo;
}
