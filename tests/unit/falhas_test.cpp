// The fatal exits: each message on standard output, nothing on the error stream, status 1.
#include "apoio.h"
#include "falhas.h"

#include <gtest/gtest.h>

namespace {

TEST(Falhas, MensagemEStatus1)
{
    struct {
        const char *nome;
        void (*saida)(void);
        const char *mensagem;
    } casos[] = {
        {"semMemoria", semMemoria, "\n\tErro: memoria insuficiente!\n"},
        {"semTexto", semTexto, "\nErro.: Texto a ser processado eh nulo\n"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        Resultado r = executa([&caso] {
            caso.saida();
            return 0;
        });
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.saida, caso.mensagem);
        EXPECT_EQ(r.relato, "");
    }
}

} // namespace
