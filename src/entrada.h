// Prompt input: the two readers of one white-space-delimited entry of standard input that every
// prompt uses, a token of any length (leEntrada) and a decimal int (leNumero), and what each
// prompt does when input ends.
//
// Both readers skip the white space before the entry, take the entry up to the next white space
// or the end of input, and put that one white-space byte back: the next prompt starts there, so
// whatever follows an entry on its line is what the next prompt reads. White space is isspace's
// in the POSIX locale, the test by which the console hands entries over one at a time after a
// pause (console.h).
//
// Ended input is never waited on again: each prompt takes it as the answer that ends its command
// at once.
//
//   prompt                           at the end of input
//   the menu (Menu)                  option 0: the program leaves
//   the page size (leMaxRows)        0 lines: every pause of the listing passes at once
//   the key (leDado)                 no key: nothing is found or removed
//   the file name (carregaArquivo)   "Nome do arquivo nao informado", status 1
//
// A header alone: the loader, a deliverable object compiled from its own source, takes its copy
// of leEntrada from here and so needs nothing of the program's other modules.
#ifndef ENTRADA_H
#define ENTRADA_H

#include <cctype>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

// Outcomes of leEntrada.
enum class ResultadoEntrada {
    LIDA,        // an entry was read
    FIM,         // input ended before any entry
    SEM_MEMORIA, // no storage for the entry
};

// Reads one entry of any length. LIDA: *entrada is new storage holding the entry, owned by the
// caller, zero-terminated; its length goes to *tamanho unless that is NULL (a zero byte inside
// makes it longer than the text). SEM_MEMORIA: nothing is kept and the entry's rest stays unread.
inline ResultadoEntrada leEntrada(char **entrada, size_t *tamanho);

// Outcomes of leNumero.
enum class ResultadoNumero {
    LIDO,          // an optional sign and decimal digits, whose value is in *valor
    FORA_DE_FAIXA, // such a number beyond int: *valor is INT_MAX or INT_MIN
    INVALIDO,      // anything else
    FIM,           // input ended before any entry
};

// Reads one entry and consumes it whole, whatever it holds; says what it was.
inline ResultadoNumero leNumero(int *valor);

/*
 * Definitions. The helpers of the namespace serve them alone and are no part of the offer.
 */
namespace entradaInterna {

// The one reading of an entry that both readers share: skips the white space before it, hands
// each of its bytes in turn to toma (a callable bool toma(int c), c as getchar gives it) and puts
// back the white space that ends it. When toma returns false the reading stops there, the rest
// of the entry unread. False, with nothing handed over, when input ends before an entry.
template <typename Toma> inline bool percorreEntrada(Toma toma)
{
    int c;
    do
        c = getchar();
    while (c != EOF && isspace(c));
    if (c == EOF)
        return false;
    for (; c != EOF && !isspace(c); c = getchar())
        if (!toma(c))
            return true;
    if (c != EOF)
        static_cast<void>(ungetc(c, stdin)); // one character just read always goes back
    return true;
}

} // namespace entradaInterna

inline ResultadoEntrada leEntrada(char **entrada, size_t *tamanhoLido)
{
    char *texto = NULL;    // the entry so far
    size_t capacidade = 0; // bytes at texto: 32, then doubled whenever full, so it is never cut
    size_t tamanho = 0;    // bytes of the entry in texto
    bool lida = entradaInterna::percorreEntrada([&](int c) {
        if (tamanho + 1 >= capacidade) { // room for c and the zero byte behind it
            size_t maior = capacidade == 0 ? 32 : 2 * capacidade;
            char *novo =
                static_cast<char *>(capacidade == 0 ? malloc(maior) : realloc(texto, maior));
            if (novo == NULL) {
                free(texto);
                texto = NULL; // no storage: the entry is dropped
                return false;
            }
            texto = novo;
            capacidade = maior;
        }
        texto[tamanho++] = static_cast<char>(c);
        return true;
    });
    if (!lida)
        return ResultadoEntrada::FIM;
    if (texto == NULL) // every entry has a byte, and texto holds it unless storage ran out
        return ResultadoEntrada::SEM_MEMORIA;
    texto[tamanho] = '\0';
    *entrada = texto;
    if (tamanhoLido != NULL)
        *tamanhoLido = tamanho;
    return ResultadoEntrada::LIDA;
}

inline ResultadoNumero leNumero(int *valor)
{
    bool primeiro = true;    // the next byte is the entry's first, where a sign may stand
    bool negativo = false;   // the entry began with '-'
    long long magnitude = 0; // stops growing once past any int, so it cannot overflow
    int digitos = 0;
    bool outros = false; // a byte that belongs to no number
    bool lida = entradaInterna::percorreEntrada([&](int c) {
        bool sinal = primeiro && (c == '-' || c == '+');
        primeiro = false;
        if (sinal) {
            negativo = c == '-';
        } else if (isdigit(c) == 0) {
            outros = true;
        } else {
            ++digitos;
            if (magnitude <= static_cast<long long>(INT_MAX) + 1)
                magnitude = magnitude * 10 + (c - '0');
        }
        return true; // a number's entry is consumed whole
    });
    if (!lida)
        return ResultadoNumero::FIM;
    if (outros || digitos == 0)
        return ResultadoNumero::INVALIDO;
    long long numero = negativo ? -magnitude : magnitude;
    if (numero > INT_MAX || numero < INT_MIN) {
        *valor = negativo ? INT_MIN : INT_MAX;
        return ResultadoNumero::FORA_DE_FAIXA;
    }
    *valor = static_cast<int>(numero);
    return ResultadoNumero::LIDO;
}

#endif
