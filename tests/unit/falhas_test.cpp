// The fatal exits: each message on standard output, nothing on the error stream, status 1.
#include "apoio.h"
#include "falhas.h"

#include <gtest/gtest.h>

namespace {

TEST(Falhas, MensagemEStatus1)
{
    // Each after output still gathered, which comes first.
    struct {
        const char *nome;
        void (*saida)(Console *);
        const char *mensagem;
    } casos[] = {
        {"semMemoria", semMemoria, "\n\tErro: memoria insuficiente!\n"},
        {"semTexto", semTexto, "\nErro.: Texto a ser processado eh nulo\n"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        Resultado r = executaNoConsole([&caso](Console *console) {
            escreveTexto(&console->saida, "antes");
            caso.saida(console);
            return 0;
        });
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.saida, std::string("antes") + caso.mensagem);
        EXPECT_EQ(r.relato, "");
    }
}

} // namespace
