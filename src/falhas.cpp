#include "falhas.h"

#include <cstdlib>

// The messages, each with its line feeds, as the dialogue shows them.
constexpr char SEM_MEMORIA[] = "\n\tErro: memoria insuficiente!\n";
constexpr char SEM_TEXTO[] = "\nErro.: Texto a ser processado eh nulo\n";

[[noreturn]] void semMemoria(Console *console)
{
    escreveTexto(&console->saida, SEM_MEMORIA);
    encerraConsole(console, 1);
}

[[noreturn]] void semTexto(Console *console)
{
    escreveTexto(&console->saida, SEM_TEXTO);
    encerraConsole(console, 1);
}
