#include "confere.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

void falha(const std::string &descricao)
{
    fprintf(stderr, "contavoc fuzz: %s\n", descricao.c_str());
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
            texto += "\\x";
            texto += "0123456789ABCDEF"[c >> 4];
            texto += "0123456789ABCDEF"[c & 0xF];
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

std::vector<uintptr_t> retrato(const NoArvore *no)
{
    std::vector<uintptr_t> quadro;
    std::vector<const NoArvore *> pendentes{no}; // preorder, by an explicit stack
    while (!pendentes.empty()) {
        const NoArvore *atual = pendentes.back();
        pendentes.pop_back();
        quadro.push_back(reinterpret_cast<uintptr_t>(atual));
        if (atual == nullptr)
            continue;
        quadro.push_back(reinterpret_cast<uintptr_t>(atual->verbete));
        quadro.push_back(static_cast<uintptr_t>(atual->equilibrio));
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
    const std::string *contexto;
    Referencia::iterator atual; // the reference's next word
    Referencia::iterator fim;
    size_t limite;        // no path of a sound tree is longer than its number of words
    const char *anterior; // the word met just before, or nullptr
};

// Walks the subtree in order, checking every node; returns the subtree's height.
int percorre(const NoArvore *no, size_t profundidade, Passeio *passeio)
{
    if (no == nullptr)
        return 0;
    const std::string &contexto = *passeio->contexto;
    // A cycle would recurse for ever, and a shared subtree repeats words: the first is caught
    // here, the second by the order check.
    if (profundidade > passeio->limite)
        falha(contexto + ": a path deeper than the " + std::to_string(passeio->limite) +
              " words the tree should hold (a cycle?)");
    if (no->verbete == nullptr || no->verbete->termo == nullptr)
        falha(contexto + ": a node without a record or a word");
    const char *termo = no->verbete->termo;
    if (no->equilibrio != PENDE_ESQ && no->equilibrio != PENDE_DIR && no->equilibrio != EQUILIBRADO)
        falha(contexto + ": " + mostra(termo) + " holds equilibrio " +
              std::to_string(no->equilibrio));

    int esq = percorre(no->esq, profundidade + 1, passeio);

    if (passeio->anterior != nullptr && ordem(passeio->anterior, termo) >= 0)
        falha(contexto + ": order broken: " + mostra(termo) + " comes after " +
              mostra(passeio->anterior));
    passeio->anterior = termo;
    Referencia::iterator &ref = passeio->atual;
    if (ref == passeio->fim || ordem(termo, ref->first.c_str()) < 0)
        falha(contexto + ": the tree holds " + mostra(termo) + ", which it should not");
    if (ordem(termo, ref->first.c_str()) > 0)
        falha(contexto + ": the tree lacks " + mostra(ref->first));
    if (no->verbete->repeticoes != ref->second.repeticoes)
        falha(contexto + ": " + mostra(termo) + " has repeticoes " +
              std::to_string(no->verbete->repeticoes) + ", should have " +
              std::to_string(ref->second.repeticoes));
    if (ref->second.registro == nullptr)
        ref->second.registro = no->verbete;
    else if (ref->second.registro != no->verbete)
        falha(contexto + ": " + mostra(termo) +
              " is no longer held in the record it was first seen in");
    ++ref;

    int dir = percorre(no->dir, profundidade + 1, passeio);

    if (esq > dir + 1 || dir > esq + 1)
        falha(contexto + ": unbalanced at " + mostra(termo) + ": heights " + std::to_string(esq) +
              " left, " + std::to_string(dir) + " right");
    int verdade = esq == dir ? EQUILIBRADO : esq > dir ? PENDE_ESQ : PENDE_DIR;
    if (no->equilibrio != verdade)
        falha(contexto + ": equilibrio of " + mostra(termo) + " is " +
              std::to_string(no->equilibrio) + ", its subtrees say " + std::to_string(verdade) +
              " (heights " + std::to_string(esq) + " left, " + std::to_string(dir) + " right)");
    return 1 + (esq > dir ? esq : dir);
}

} // namespace

int confereArvore(const NoArvore *raiz, Referencia *esperado, const std::string &contexto)
{
    Passeio passeio{&contexto, esperado->begin(), esperado->end(), esperado->size(), nullptr};
    int altura = percorre(raiz, 1, &passeio);
    if (passeio.atual != passeio.fim)
        falha(contexto + ": the tree lacks " + mostra(passeio.atual->first));
    if (alturaAVL(raiz) != altura)
        falha(contexto + ": alturaAVL says " + std::to_string(alturaAVL(raiz)) +
              ", the tree's height is " + std::to_string(altura));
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
