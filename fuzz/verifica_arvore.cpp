// Fuzz target for the word tree: runs a sequence of insertions, removals, searches and clearings
// and checks the tree after every step against a plain reference of its contents, against its
// invariants, and the comparison count and height flag each step reports.
//
// The input is read as white-space- or zero-separated tokens; a token's first byte picks the
// operation and the rest of it is the word (any bytes but white space and zero, as a typed key):
//
//   +word  insert            -word  remove with a key record of its own
//   ?word  search            =word  remove with the tree's own record as the key, when present
//   !      clear the tree
//
// Any other first byte picks by its value modulo 16: 0-7 insert, 8-11 remove, 12-13 search,
// 14 remove with the tree's record, 15 clear. A token without a word, other than a clearing,
// does nothing. So "+b +a +c +b -b" is a readable input, and every byte string is a valid one.
#include "confere.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

enum Operacao { INSERE, REMOVE, BUSCA, REMOVE_COM_REGISTRO, LIMPA };

// Only a tree this small is drawn into a step's description: drawing larger ones at every step
// would cost more than the checks, and the inputs libFuzzer minimises a failure to are small.
constexpr size_t MAIOR_DESENHO = 10;

bool ehSeparador(unsigned char c)
{
    return c == '\0' || c == ' ' || (c >= '\t' && c <= '\r');
}

Operacao operacaoDe(unsigned char c)
{
    switch (c) {
    case '+':
        return INSERE;
    case '-':
        return REMOVE;
    case '?':
        return BUSCA;
    case '=':
        return REMOVE_COM_REGISTRO;
    case '!':
        return LIMPA;
    default:
        break;
    }
    int resto = c % 16;
    return resto < 8    ? INSERE
           : resto < 12 ? REMOVE
           : resto < 14 ? BUSCA
           : resto < 15 ? REMOVE_COM_REGISTRO
                        : LIMPA;
}

const char *nomeDe(Operacao operacao)
{
    switch (operacao) {
    case INSERE:
        return "insert";
    case REMOVE:
        return "remove";
    case BUSCA:
        return "search";
    case REMOVE_COM_REGISTRO:
        return "remove by the tree's record";
    case LIMPA:
        return "clear";
    }
    return "?";
}

// The tree under test with what it must hold.
struct Estado {
    NoArvore *raiz;
    Referencia esperado;
    int altura; // height after the last step, as checked
};

// A word in storage of its own, zero-terminated, as a caller hands it over.
std::vector<char> copiaDe(const std::string &palavra)
{
    std::vector<char> texto(palavra.begin(), palavra.end());
    texto.push_back('\0');
    return texto;
}

// Inserts palavra; checks the comparisons it added, the height flag, that the tree took a copy
// of the text, and that a repeat changed neither shape nor states.
void insere(Estado *estado, const std::string &palavra, const std::string &contexto)
{
    auto achado = estado->esperado.find(palavra);
    bool repetida = achado != estado->esperado.end();
    std::vector<uintptr_t> antes; // the tree before a repeat, which must leave it as it is
    if (repetida)
        antes = retrato(estado->raiz);
    int custo = custoInsercao(estado->raiz, palavra.c_str());

    std::vector<char> texto = copiaDe(palavra);
    const int base = 1000; // comparacoes is only ever added to, whatever it held
    int comparacoes = base;
    int mudouAltura = -1; // every path must set it
    insereAVL(&estado->raiz, texto.data(), &mudouAltura, &comparacoes);
    memset(texto.data(), '#', palavra.size()); // the caller's storage is its own again

    if (repetida)
        ++achado->second.repeticoes;
    else
        estado->esperado[palavra] = {0, nullptr};
    int altura = confereArvore(estado->raiz, &estado->esperado, contexto);

    if (comparacoes - base != custo)
        falha(contexto + ": comparacoes raised by " + std::to_string(comparacoes - base) +
              ", the counting rule gives " + std::to_string(custo));
    int cresceu = altura - estado->altura;
    if (cresceu != 0 && cresceu != 1)
        falha(contexto + ": height went from " + std::to_string(estado->altura) + " to " +
              std::to_string(altura));
    if (mudouAltura != cresceu)
        falha(contexto + ": mudouAltura is " + std::to_string(mudouAltura) +
              ", the height went from " + std::to_string(estado->altura) + " to " +
              std::to_string(altura));
    if (repetida && retrato(estado->raiz) != antes)
        falha(contexto + ": a repeat changed the tree to " + forma(estado->raiz));
    estado->altura = altura;
}

// Searches palavra; checks the answer is the tree's own record, or nothing, and that the search
// changed neither the tree nor the key.
void busca(Estado *estado, const std::string &palavra, const std::string &contexto)
{
    std::vector<uintptr_t> antes = retrato(estado->raiz);
    std::vector<char> texto = copiaDe(palavra);
    Verbete chave{texto.data(), -77}; // a key's repeticoes is never read nor set
    const Verbete *achado = buscaAVL(estado->raiz, &chave);

    auto esperado = estado->esperado.find(palavra);
    if (esperado == estado->esperado.end()) {
        if (achado != nullptr)
            falha(contexto + ": found a record for a word not in the tree");
    } else if (achado != esperado->second.registro) {
        falha(contexto + ": the answer is not the tree's record of the word");
    }
    if (chave.termo != texto.data() || chave.repeticoes != -77 || palavra != texto.data())
        falha(contexto + ": the search changed its key");
    if (retrato(estado->raiz) != antes)
        falha(contexto + ": the search changed the tree to " + forma(estado->raiz));
    confereArvore(estado->raiz, &estado->esperado, contexto);
}

// Removes palavra with a key of its own or, when doRegistro and the word is present, with the
// tree's own record as the key; checks the occurrences returned, the height flag and that an
// absent word changes nothing.
void retira(Estado *estado, const std::string &palavra, bool doRegistro,
            const std::string &contexto)
{
    std::vector<uintptr_t> antes = retrato(estado->raiz);
    std::vector<char> texto = copiaDe(palavra);
    Verbete propria{texto.data(), -77}; // a key's repeticoes is never read nor set
    const Verbete *chave = &propria;
    if (doRegistro) {
        const Verbete *registro = buscaAVL(estado->raiz, &propria);
        if (registro != nullptr)
            chave = registro; // released by the removal: not read after it
    }
    int mudouAltura = -1; // every path must set it
    int64_t removidas = removeAVL(&estado->raiz, chave, &mudouAltura);

    auto esperado = estado->esperado.find(palavra);
    int64_t devidas = 0; // occurrences that must leave the index
    if (esperado != estado->esperado.end()) {
        devidas = esperado->second.repeticoes + 1;
        estado->esperado.erase(esperado);
    }
    if (removidas != devidas)
        falha(contexto + ": removeAVL returned " + std::to_string(removidas) + ", the word had " +
              std::to_string(devidas) + " occurrences");
    if (propria.termo != texto.data() || propria.repeticoes != -77 || palavra != texto.data())
        falha(contexto + ": the removal changed its key");

    int altura = confereArvore(estado->raiz, &estado->esperado, contexto);
    int encolheu = estado->altura - altura;
    if (encolheu != 0 && encolheu != 1)
        falha(contexto + ": height went from " + std::to_string(estado->altura) + " to " +
              std::to_string(altura));
    if (mudouAltura != encolheu)
        falha(contexto + ": mudouAltura is " + std::to_string(mudouAltura) +
              ", the height went from " + std::to_string(estado->altura) + " to " +
              std::to_string(altura));
    if (devidas == 0 && retrato(estado->raiz) != antes)
        falha(contexto + ": removing an absent word changed the tree to " + forma(estado->raiz));
    estado->altura = altura;
}

void limpa(Estado *estado)
{
    desalocaAVL(estado->raiz);
    criaArvoreAVL(&estado->raiz);
    if (estado->raiz != nullptr)
        falha("criaArvoreAVL left the root non-empty");
    estado->esperado.clear();
    estado->altura = 0;
}

// "step N: operation "word"", with the tree before the step when it is small.
std::string contextoDe(int passo, Operacao operacao, const std::string &palavra,
                       const Estado &estado)
{
    std::string contexto = "step " + std::to_string(passo) + ": " + nomeDe(operacao);
    if (operacao != LIMPA) {
        contexto += ' ';
        contexto += mostra(palavra);
    }
    if (estado.esperado.size() <= MAIOR_DESENHO) {
        contexto += ", tree before ";
        contexto += forma(estado.raiz);
    }
    return contexto;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    Estado estado{nullptr, {}, 0};
    criaArvoreAVL(&estado.raiz);
    int passo = 0;
    for (size_t i = 0; i < tamanho;) {
        if (ehSeparador(dados[i])) {
            ++i;
            continue;
        }
        Operacao operacao = operacaoDe(dados[i++]);
        size_t inicio = i;
        while (i < tamanho && !ehSeparador(dados[i]))
            ++i;
        std::string palavra(reinterpret_cast<const char *>(dados) + inicio, i - inicio);
        if (operacao != LIMPA && palavra.empty())
            continue;

        std::string contexto = contextoDe(++passo, operacao, palavra, estado);
        switch (operacao) {
        case INSERE:
            insere(&estado, palavra, contexto);
            break;
        case REMOVE:
            retira(&estado, palavra, false, contexto);
            break;
        case REMOVE_COM_REGISTRO:
            retira(&estado, palavra, true, contexto);
            break;
        case BUSCA:
            busca(&estado, palavra, contexto);
            break;
        case LIMPA:
            limpa(&estado);
            break;
        }
    }
    desalocaAVL(estado.raiz);
    return 0;
}
