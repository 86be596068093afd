// Fuzz target for the word scanner: scans arbitrary bytes into a fresh tree with processaTexto
// and checks the words it handed over against a plain reference scanner. The words handed over
// are seen through the tree they built: its contents must be the reference's words with their
// counts, the returned count the reference's number of words, and the comparisons those of
// inserting the reference's words one by one. The input is the text's bytes; processaTexto gets
// them followed by one zero byte, so the text ends at the input's first zero byte or its end.
#include "confere.h"
#include "processaTexto.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The words of texto by the scanner's rules, written as plainly as possible: a run of A-Z a-z
// is one word, lower-cased, of which the first 20 letters are kept; every other byte separates;
// the first zero byte ends the text.
std::vector<std::string> palavrasDe(const std::string &texto)
{
    std::vector<std::string> palavras;
    std::string atual;
    bool dentro = false; // inside a run of letters
    for (char c : texto) {
        if (c == '\0')
            break;
        bool maiuscula = c >= 'A' && c <= 'Z';
        bool minuscula = c >= 'a' && c <= 'z';
        if (maiuscula || minuscula) {
            if (atual.size() < 20)
                atual += maiuscula ? static_cast<char>(c - 'A' + 'a') : c;
            dentro = true;
        } else if (dentro) {
            palavras.push_back(atual);
            atual.clear();
            dentro = false;
        }
    }
    if (dentro)
        palavras.push_back(atual);
    return palavras;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho)
{
    // Exactly the input and one zero byte, so a read past the terminator is out of bounds.
    std::vector<char> texto(reinterpret_cast<const char *>(dados),
                            reinterpret_cast<const char *>(dados) + tamanho);
    texto.push_back('\0');
    std::vector<char> original = texto;
    std::vector<std::string> palavras = palavrasDe(std::string(texto.begin(), texto.end()));

    NoArvore *raiz;
    criaArvoreAVL(&raiz);
    Cronometro cronometro;
    resetTempo(&cronometro);
    int comparacoes = 0;
    int entregues = processaTexto(texto.data(), &raiz, &cronometro, &comparacoes);

    if (texto != original)
        falha("processaTexto changed its text");
    if (entregues != static_cast<int>(palavras.size()))
        falha(std::string("processaTexto returned ") + std::to_string(entregues) +
              ", the text holds " + std::to_string(palavras.size()) + " words");

    // The same words inserted one at a time into a tree of our own, costed by the counting rule.
    Referencia esperado;
    NoArvore *outra;
    criaArvoreAVL(&outra);
    int custo = 0;
    for (const std::string &palavra : palavras) {
        custo += custoInsercao(outra, palavra.c_str());
        int mudouAltura;
        int ignoradas = 0;
        insereAVL(&outra, palavra.c_str(), &mudouAltura, &ignoradas);
        auto achado = esperado.find(palavra);
        if (achado == esperado.end())
            esperado[palavra] = {0, nullptr};
        else
            ++achado->second.repeticoes;
    }

    confereArvore(raiz, &esperado, "the scanned tree");
    if (comparacoes != custo)
        falha(std::string("the scan made ") + std::to_string(comparacoes) +
              " comparisons, inserting its words makes " + std::to_string(custo));
    if (forma(raiz) != forma(outra))
        falha("the scanned tree differs from the same words inserted in order");
    if (palavras.empty() && (cronometro.segundos != 0 || cronometro.microssegundos != 0))
        falha(std::string("a text without words left the stopwatch at ") +
              std::to_string(cronometro.segundos) + " s " +
              std::to_string(cronometro.microssegundos) + " us");

    desalocaAVL(raiz);
    desalocaAVL(outra);
    return 0;
}
