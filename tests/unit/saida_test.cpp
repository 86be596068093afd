// Standard output: whatever is gathered, formatted or raw, reaches descriptor 1 whole and in
// order, however it falls against the buffer's end.
#include "apoio.h"
#include "saida.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Saida, TudoNaOrdem)
{
    constexpr size_t BUFFER = TAMANHO_BUFFER_SAIDA;
    const std::string vinte = "vinte bytes formados"; // 20 bytes
    struct {
        const char *nome;
        size_t antes;          // raw bytes gathered first
        std::string formatado; // then written through escreveFormato's "%s"
        size_t depois;         // then raw bytes again
    } casos[] = {
        {"a format in the free room", 10, vinte, 10},
        {"a format exactly as long as the free room, its zero beyond", BUFFER - 20, vinte, 0},
        {"a format past the free room", BUFFER - 5, vinte, 3},
        {"a format larger than the buffer", 7, std::string(BUFFER + 100, 'f'), 5},
        {"raw bytes larger than the buffer", 10, "", 2 * BUFFER},
        {"raw bytes that fill the buffer", BUFFER - 10, "", 10},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        std::string antes(caso.antes, 'a');
        std::string depois(caso.depois, 'd');
        std::string esperada = antes;
        esperada += caso.formatado;
        esperada += depois;
        Resultado r = executaNoConsole([&](Console *console) {
            escreveBytes(&console->saida, antes.data(), antes.size());
            escreveFormato(&console->saida, "%s", caso.formatado.c_str());
            escreveBytes(&console->saida, depois.data(), depois.size());
            return 0;
        });
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.relato, "");
        EXPECT_TRUE(r.saida == esperada) << r.saida.size() << " bytes of " << esperada.size();
    }
}

} // namespace
