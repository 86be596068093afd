/*
 * Both functions print first, then call exit, which flushes the buffered message.
 */
#include "falhas.h"

#include <cstdio>
#include <cstdlib>

[[noreturn]] void semMemoria(void)
{
    printf("\n\tErro: memoria insuficiente!\n");
    exit(1);
}

[[noreturn]] void semTexto(void)
{
    printf("\nErro.: Texto a ser processado eh nulo\n");
    exit(1);
}
