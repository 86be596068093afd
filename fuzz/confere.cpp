#include "confere.h"

#include "sondas.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// palavra's bytes as forma writes them: letters and digits as they are, any other as \xHH.
std::string legivel(const char *palavra)
{
    std::string texto;
    for (const char *p = palavra; *p != '\0'; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            texto += static_cast<char>(c);
        } else {
            texto += "\\x";
            texto += "0123456789ABCDEF"[c >> 4];
            texto += "0123456789ABCDEF"[c & 0xF];
        }
    }
    return texto;
}

} // namespace

std::string forma(const NoArvore *no)
{
    if (no == nullptr)
        return ".";
    const char *estado = no->equilibrio == PENDE_ESQ     ? "<"
                         : no->equilibrio == PENDE_DIR   ? ">"
                         : no->equilibrio == EQUILIBRADO ? "="
                                                         : "?";
    std::string meio = legivel(no->verbete->termo) + estado;
    if (no->esq == nullptr && no->dir == nullptr)
        return meio;
    std::string todo = "(";
    todo += forma(no->esq);
    todo += " " + meio + " ";
    todo += forma(no->dir);
    return todo + ")";
}

std::string mostra(const std::string &palavra)
{
    std::string texto = "\"";
    texto += legivel(palavra.c_str());
    return texto + "\"";
}

namespace {

// State of one in-order walk; with a reference it runs alongside the reference's words in their
// order.
struct Passeio {
    Referencia *esperado;       // nullptr: the invariants alone
    Referencia::iterator atual; // the reference's next word
    size_t limite;              // most nodes on a path of a sound tree
    const char *anterior;       // the word met just before, or nullptr
    std::string motivo;         // the first broken rule; empty while none is
};

// Notes regra as the walk's broken rule; returns -1, the walk's answer from then on.
int quebra(Passeio *passeio, const std::string &regra)
{
    passeio->motivo = regra;
    return -1;
}

// Checks the record of no against the reference's next word and moves past that word; returns
// the broken rule, or an empty text.
std::string confereRegistro(const NoArvore *no, Passeio *passeio)
{
    const char *termo = no->verbete->termo;
    Referencia::iterator &ref = passeio->atual;
    if (ref == passeio->esperado->end() || strcmp(termo, ref->first.c_str()) < 0)
        return "the tree holds " + mostra(termo) + ", which it should not";
    if (strcmp(termo, ref->first.c_str()) > 0)
        return "the tree lacks " + mostra(ref->first);
    if (no->verbete->repeticoes != ref->second.repeticoes)
        return mostra(termo) + " has repeticoes " + std::to_string(no->verbete->repeticoes) +
               ", should have " + std::to_string(ref->second.repeticoes);
    if (ref->second.registro == nullptr)
        ref->second.registro = no->verbete;
    else if (ref->second.registro != no->verbete)
        return mostra(termo) + " is no longer held in the record it was first seen in";
    ++ref;
    return "";
}

// Walks the subtree in order, checking every node; returns the subtree's height, or -1 once a
// rule is broken.
int percorre(const NoArvore *no, size_t profundidade, Passeio *passeio)
{
    if (no == nullptr)
        return 0;
    // A cycle would recurse for ever, and a shared subtree repeats words: the first is caught
    // here, the second by the order check.
    if (profundidade > passeio->limite)
        return quebra(passeio, "a path of more than " + std::to_string(passeio->limite) +
                                   " nodes (a cycle?)");
    if (no->verbete == nullptr || no->verbete->termo == nullptr)
        return quebra(passeio, "a node without a record or a word");
    const char *termo = no->verbete->termo;
    if (no->equilibrio != PENDE_ESQ && no->equilibrio != PENDE_DIR && no->equilibrio != EQUILIBRADO)
        return quebra(passeio,
                      mostra(termo) + " holds equilibrio " + std::to_string(no->equilibrio));

    int esq = percorre(no->esq, profundidade + 1, passeio);
    if (esq < 0)
        return -1;
    if (passeio->anterior != nullptr && strcmp(passeio->anterior, termo) >= 0)
        return quebra(passeio, "order broken: " + mostra(termo) + " comes after " +
                                   mostra(passeio->anterior));
    passeio->anterior = termo;
    if (passeio->esperado != nullptr) {
        std::string regra = confereRegistro(no, passeio);
        if (!regra.empty())
            return quebra(passeio, regra);
    }
    int dir = percorre(no->dir, profundidade + 1, passeio);
    if (dir < 0)
        return -1;

    int verdade = esq == dir ? EQUILIBRADO : esq > dir ? PENDE_ESQ : PENDE_DIR;
    if (esq > dir + 1 || dir > esq + 1 || no->equilibrio != verdade) {
        std::string alturas =
            " (heights " + std::to_string(esq) + " left, " + std::to_string(dir) + " right)";
        if (esq > dir + 1 || dir > esq + 1)
            return quebra(passeio, "unbalanced at " + mostra(termo) + alturas);
        return quebra(passeio, "equilibrio of " + mostra(termo) + " is " +
                                   std::to_string(no->equilibrio) + ", its subtrees say " +
                                   std::to_string(verdade) + alturas);
    }
    return 1 + (esq > dir ? esq : dir);
}

// The walk over the whole tree and the checks that follow it; see verificaConteudo.
int verifica(const NoArvore *raiz, Referencia *esperado, std::string *motivo)
{
    // No path of a sound tree holds more nodes than it has words; one more is let through, so
    // that a word the tree should not hold is named as such.
    size_t limite = static_cast<size_t>(NOS_MAXIMOS_NO_CAMINHO) + 1;
    if (esperado != nullptr && esperado->size() + 1 < limite)
        limite = esperado->size() + 1;
    Passeio passeio{esperado, {}, limite, nullptr, ""};
    if (esperado != nullptr)
        passeio.atual = esperado->begin();
    int altura = percorre(raiz, 1, &passeio);
    if (altura >= 0 && esperado != nullptr && passeio.atual != esperado->end())
        altura = quebra(&passeio, "the tree lacks " + mostra(passeio.atual->first));
    if (altura >= 0 && alturaAVL(raiz) != altura)
        altura = quebra(&passeio, "alturaAVL says " + std::to_string(alturaAVL(raiz)) +
                                      ", the tree's height is " + std::to_string(altura));
    if (motivo != nullptr)
        *motivo = passeio.motivo;
    return altura;
}

} // namespace

int verificaInvariantes(const NoArvore *raiz, std::string *motivo)
{
    return verifica(raiz, nullptr, motivo);
}

int verificaConteudo(const NoArvore *raiz, Referencia *esperado, std::string *motivo)
{
    return verifica(raiz, esperado, motivo);
}

int custoInsercao(const NoArvore *raiz, const char *palavra)
{
    int custo = 0;
    for (const NoArvore *no = raiz; no != nullptr;) {
        int ordem = strcmp(palavra, no->verbete->termo);
        custo += ordem < 0 ? 1 : 2;
        if (ordem == 0)
            break;
        no = ordem < 0 ? no->esq : no->dir;
    }
    return custo;
}

namespace {

// What verificaAchados gathers over the cache's entries.
struct ConferenciaAchados {
    const NoArvore *raiz;
    long entradas;
    std::string motivo; // the first entry found wrong
};

void confereAchado(const NoArvore *no, int custo, void *contexto)
{
    auto *conferencia = static_cast<ConferenciaAchados *>(contexto);
    conferencia->entradas += 1;
    if (!conferencia->motivo.empty())
        return;
    const char *palavra = no->verbete->termo;
    const NoArvore *achado = conferencia->raiz; // where a fresh descent finds the word
    while (achado != nullptr && strcmp(palavra, achado->verbete->termo) != 0)
        achado = strcmp(palavra, achado->verbete->termo) < 0 ? achado->esq : achado->dir;
    int fresco = custoInsercao(conferencia->raiz, palavra);
    if (achado != no)
        conferencia->motivo =
            "the cache holds " + mostra(palavra) + " at a node a descent does not find";
    else if (custo != fresco)
        conferencia->motivo = "the cache books " + std::to_string(custo) + " comparisons for " +
                              mostra(palavra) + ", a descent " + std::to_string(fresco);
}

} // namespace

std::string verificaAchados(const NoArvore *raiz, long *entradas)
{
    ConferenciaAchados conferencia = {raiz, 0, ""};
    percorreAchados(raiz, confereAchado, &conferencia);
    if (entradas != nullptr)
        *entradas = conferencia.entradas;
    return conferencia.motivo;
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

void falha(const std::string &descricao)
{
    fprintf(stderr, "contavoc fuzz: %s\n", descricao.c_str());
    abort();
}

int confereArvore(const NoArvore *raiz, Referencia *esperado, const std::string &contexto)
{
    std::string motivo;
    int altura = verificaConteudo(raiz, esperado, &motivo);
    if (altura < 0)
        falha(contexto + ": " + motivo);
    motivo = verificaAchados(raiz);
    if (!motivo.empty())
        falha(contexto + ": " + motivo);
    return altura;
}
