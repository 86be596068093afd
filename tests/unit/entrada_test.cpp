// Standard input: the token and number readers, what each takes of standard input and what it
// leaves for the next prompt; what the listing's pause drops and takes; what goes back to a
// seekable input at the end.
#include "apoio.h"
#include "entrada.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The next byte of standard input, taken, as getchar would give it (EOF at the end).
int proximo(Console *console)
{
    int c = entradaInterna::proximoByte(&console->entrada);
    if (c == entradaInterna::ACABOU)
        return EOF;
    entradaInterna::tomaByte(&console->entrada, c);
    return c;
}

// What a reading of leEntrada gave: its outcome, the entry and its length where there is one
// (the length as *tamanho gives it, or "none" when it is asked for with NULL), and the next
// character left in standard input.
std::string entradaLida(ResultadoEntrada resultado, const std::string &entrada,
                        const std::string &tamanho, int proximo)
{
    std::string texto = "outcome " + std::to_string(static_cast<int>(resultado));
    if (resultado == ResultadoEntrada::LIDA)
        texto += ", entry \"" + entrada + "\", length " + tamanho;
    return texto + ", next " + std::to_string(proximo);
}

TEST(Entrada, EntradasEResto)
{
    const std::string longa(1000, 'q'); // the storage doubles five times
    struct {
        const char *nome;
        std::string entrada;
        std::string lida;           // the entry's text, up to a zero byte inside
        size_t tamanho;             // its length, zero bytes included
        ResultadoEntrada resultado; // the outcome
        int proximo;                // next character left in standard input (EOF: none)
    } casos[] = {
        {"one word", "casa\n", "casa", 4, ResultadoEntrada::LIDA, '\n'},
        {"after white space of every kind", "\n \t\v\f\rcasa resto", "casa", 4,
         ResultadoEntrada::LIDA, ' '},
        {"end of input right after it", "x", "x", 1, ResultadoEntrada::LIDA, EOF},
        {"31 bytes: the first storage", std::string(31, 'a') + "\n", std::string(31, 'a'), 31,
         ResultadoEntrada::LIDA, '\n'},
        {"32 bytes: the first growth", std::string(32, 'b') + "\n", std::string(32, 'b'), 32,
         ResultadoEntrada::LIDA, '\n'},
        {"33 bytes", std::string(33, 'c') + "\t", std::string(33, 'c'), 33, ResultadoEntrada::LIDA,
         '\t'},
        {"1000 bytes", longa + " x", longa, 1000, ResultadoEntrada::LIDA, ' '},
        {"zero byte inside", std::string("a\0b c", 5), "a", 3, ResultadoEntrada::LIDA, ' '},
        {"high bytes are no white space", "\xbb\xe9\xa0z\n", "\xbb\xe9\xa0z", 4,
         ResultadoEntrada::LIDA, '\n'},
        {"empty input", "", "", 0, ResultadoEntrada::FIM, EOF},
        {"white space alone", " \n\t\n", "", 0, ResultadoEntrada::FIM, EOF},
    };
    for (const auto &caso : casos) {
        for (bool comTamanho : {true, false}) {
            SCOPED_TRACE(std::string(caso.nome) + (comTamanho ? "" : ", no length asked"));
            Resultado r = executaNoConsole(
                [comTamanho](Console *console) {
                    char *entrada = nullptr;
                    size_t tamanho = 12345;
                    ResultadoEntrada resultado =
                        leEntrada(&console->entrada, &entrada, comTamanho ? &tamanho : nullptr);
                    std::string medido = comTamanho ? std::to_string(tamanho) : "none";
                    std::string relato = entradaLida(resultado, entrada != nullptr ? entrada : "",
                                                     medido, proximo(console));
                    free(entrada);
                    fprintf(stderr, "%s", relato.c_str());
                    return 0;
                },
                caso.entrada);
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.relato, entradaLida(caso.resultado, caso.lida,
                                            comTamanho ? std::to_string(caso.tamanho) : "none",
                                            caso.proximo));
            EXPECT_EQ(r.saida, "");
        }
    }
}

// What a reading of leNumero gave: its outcome, the value where there is one, and the next
// character left in standard input.
std::string numeroLido(ResultadoNumero resultado, int valor, int proximo)
{
    std::string texto = "outcome " + std::to_string(static_cast<int>(resultado));
    if (resultado == ResultadoNumero::LIDO || resultado == ResultadoNumero::FORA_DE_FAIXA)
        texto += ", value " + std::to_string(valor);
    return texto + ", next " + std::to_string(proximo);
}

TEST(Numero, EntradasEResto)
{
    struct {
        const char *entrada;
        ResultadoNumero resultado;
        int valor;   // when read or out of range
        int proximo; // next character left in standard input (EOF: none)
    } casos[] = {
        {"5\n", ResultadoNumero::LIDO, 5, '\n'},
        {"\n\n  -1 7", ResultadoNumero::LIDO, -1, ' '},
        {"+42\t", ResultadoNumero::LIDO, 42, '\t'},
        {"2147483647\n", ResultadoNumero::LIDO, INT_MAX, '\n'},
        {"-2147483648\n", ResultadoNumero::LIDO, INT_MIN, '\n'},
        {"2147483648\n", ResultadoNumero::FORA_DE_FAIXA, INT_MAX, '\n'},
        {"4294967296\n", ResultadoNumero::FORA_DE_FAIXA, INT_MAX, '\n'},
        {"-2147483649\n", ResultadoNumero::FORA_DE_FAIXA, INT_MIN, '\n'},
        {"99999999999999999999999999\n", ResultadoNumero::FORA_DE_FAIXA, INT_MAX, '\n'},
        {"abc 5\n", ResultadoNumero::INVALIDO, 0, ' '},
        {"5abc\n", ResultadoNumero::INVALIDO, 0, '\n'},
        {"-\n", ResultadoNumero::INVALIDO, 0, '\n'},
        {"+-3\n", ResultadoNumero::INVALIDO, 0, '\n'},
        {"", ResultadoNumero::FIM, 0, EOF},
        {" \n\t\n", ResultadoNumero::FIM, 0, EOF},
        {"7", ResultadoNumero::LIDO, 7, EOF},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.entrada);
        Resultado r = executaNoConsole(
            [](Console *console) {
                int valor = 0;
                ResultadoNumero resultado = leNumero(&console->entrada, &valor);
                fprintf(stderr, "%s", numeroLido(resultado, valor, proximo(console)).c_str());
                return 0;
            },
            caso.entrada);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.relato, numeroLido(caso.resultado, caso.valor, caso.proximo));
        EXPECT_EQ(r.saida, "");
    }
}

// Runs passos on the console's input, one operation a letter: 'n' a number (its value reported),
// 'e' an entry (its text reported), 'p' a pause; returns the report.
std::string percorre(Console *console, const std::string &passos)
{
    std::string relato;
    for (char passo : passos) {
        if (passo == 'n') {
            int valor = 0;
            ResultadoNumero lido = leNumero(&console->entrada, &valor);
            relato += lido == ResultadoNumero::LIDO ? std::to_string(valor) + " " : "? ";
        } else if (passo == 'e') {
            char *texto = nullptr;
            if (leEntrada(&console->entrada, &texto, nullptr) == ResultadoEntrada::LIDA)
                relato += std::string(texto) + " ";
            free(texto);
        } else {
            pausa(&console->entrada);
            relato += "| ";
        }
    }
    return relato;
}

// What the pauses drop and take, seen by what the prompts after them read and what is left.
TEST(Pausa, OQueDescartaEToma)
{
    const std::string longa(200000, 'j'); // beyond any one read
    struct {
        const char *nome;
        std::string entrada;
        const char *passos;
        std::string relato; // each step's report, then what is left
    } casos[] = {
        {"the first pause drops the rest of the reply's line", "4 junk\nxy\n", "np",
         "4 | left: y\n"},
        {"the first pause, the reply ending its line", "4\nxy\n", "np", "4 | left: y\n"},
        {"a line longer than a read, dropped whole", "4 " + longa + "\nxy", "np", "4 | left: y"},
        {"no reply before it: nothing dropped", "xy\n", "pp", "| | left: \n"},
        {"later pauses drop only the white byte after the reply", "4\n\n3 xy\n", "npnpp",
         "4 | 3 | | left: \n"},
        {"consecutive pauses, a byte each, line feeds too", "4\nab\n\n", "nppp",
         "4 | | | left: \n"},
        {"entries after a pause go on where it stopped", "4\n\n  x \n 2  c \n", "npee",
         "4 | x 2 left:   c \n"},
        {"the end of input ends the wait", "4 junk", "npp", "4 | | left: "},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        Resultado r = executaNoConsole(
            [&caso](Console *console) {
                std::string relato = percorre(console, caso.passos);
                fprintf(stderr, "%sleft: %s", relato.c_str(), restoDaEntrada(console).c_str());
                return 0;
            },
            caso.entrada);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.relato, caso.relato);
    }
}

// What a file on standard input holds after the process that ran passos ended through its
// console: before a pause the rest of the last entry's line is taken, after one the white byte
// that ended the last entry; every byte behind goes back, however far the reads went.
TEST(Devolucao, ArquivoDeixadoOndeParou)
{
    const std::string longo(100000, 'r'); // beyond one read
    const std::string brancos(70000, ' ');
    struct {
        const char *nome;
        std::string entrada;
        const char *passos;
        std::string resto;
    } casos[] = {
        {"nothing read", "resto\n", "", "resto\n"},
        {"the reply's line is taken", "4 junk\nresto\n", "n", "resto\n"},
        {"the reply's line feed is taken", "4\nresto\n", "n", "resto\n"},
        {"a line beyond the first read", "4" + brancos + "\nresto\n", "n", "resto\n"},
        {"more than one read behind", "4\n" + longo, "n", longo},
        {"after a pause, the white byte after the reply", "4\n\n3 resto\n", "npn", "resto\n"},
        {"after a pause, what it left", "4\nx resto", "np", " resto"},
        {"the end of input reached", "4 ", "ne", ""},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        Resultado r = executaNoConsole(
            [&caso](Console *console) {
                // The steps and the end in a child of the child: the file's position, which
                // they share, then tells what they gave back.
                pid_t filho = fork();
                if (filho == 0) {
                    percorre(console, caso.passos);
                    encerraConsole(console, 0);
                }
                int estado = 0;
                if (filho < 0 || waitpid(filho, &estado, 0) != filho || estado != 0)
                    return 2;
                std::string resto;
                char bloco[4096];
                ssize_t n;
                while ((n = read(STDIN_FILENO, bloco, sizeof bloco)) > 0)
                    resto.append(bloco, static_cast<size_t>(n));
                fprintf(stderr, "%s", resto.c_str());
                return 0;
            },
            caso.entrada);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.relato, caso.resto);
    }
}

} // namespace
