// The loader, run in a child process: what the text holds, the limit, and every failure.
#include "apoio.h"
#include "carregaArquivo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string PROMPT = "\n\tNome do Arquivo: ";

// How the loaded texto parts from esperado (which may hold zero bytes of the file), its zero
// terminator included; empty when they agree byte for byte.
std::string diferenca(const char *texto, const std::string &esperado)
{
    for (size_t i = 0; i <= esperado.size(); ++i) {
        unsigned char visto = static_cast<unsigned char>(texto[i]);
        unsigned char devido = static_cast<unsigned char>(esperado.c_str()[i]);
        if (visto != devido)
            return "the text parts from the file at byte " + std::to_string(i) + " of " +
                   std::to_string(esperado.size()) + ": " + std::to_string(visto) +
                   " where the file has " + std::to_string(devido);
    }
    return "";
}

// Loads through standard input "entrada"; the child reports how the text parts from esperado
// (nothing when it agrees) and what standard input still held after the load.
Resultado carrega(const std::string &entrada, const std::string &esperado)
{
    return executaNoConsole(
        [&esperado](Console *console) {
            char *texto = carregaArquivo(console);
            std::string relato = diferenca(texto, esperado);
            free(texto);
            relato += "left: " + restoDaEntrada(console);
            fprintf(stderr, "%s", relato.c_str());
            return 0;
        },
        entrada);
}

// The text is the file's bytes, whatever they are, up to the limit; the name is the first word
// typed, of any length, after any blank lines, and the rest stays for the next read.
TEST(Carregador, TextoENome)
{
    std::string bytes;
    for (int c = 0; c < 256; ++c)
        bytes += static_cast<char>(c);
    std::string pasta = pastaTemporaria(); // another suite may run the same test at once
    std::string longo = pasta + "/" + std::string(200, 'n');
    struct {
        const char *nome;
        std::string conteudo; // the file's bytes
        bool nomeLongo;       // the file is named longo rather than by a fresh temporary name
        std::string antes;    // typed before the file's name
        std::string depois;   // typed after it
    } casos[] = {
        {"empty", "", false, "", "\n"},
        {"every byte value, CR and NUL", bytes + "\r\n\r", false, "", "\n"},
        {"zero byte inside", std::string("ab\0cd", 5), false, "", "\n"},
        {"exactly the limit", std::string(8388608, 'x'), false, "", "\n"},
        {"after blank lines, one prompt", "conteudo", false, "\n  \n\t", "\n"},
        {"name longer than 59 characters", "longo", true, "", "\n"},
        {"end of input right after the name", "conteudo", false, "", ""},
        {"only the first word is the name", "conteudo", false, "", " 2 x\n"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        std::string arquivo = longo;
        if (caso.nomeLongo) {
            FILE *f = fopen(longo.c_str(), "w");
            ASSERT_NE(f, nullptr);
            fputs(caso.conteudo.c_str(), f);
            ASSERT_EQ(fclose(f), 0);
        } else {
            arquivo = arquivoTemporario(caso.conteudo);
        }
        Resultado r = carrega(caso.antes + arquivo + caso.depois, caso.conteudo);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.relato, "left: " + caso.depois);
        EXPECT_EQ(r.saida, PROMPT);
        unlink(arquivo.c_str());
    }
    rmdir(pasta.c_str());
}

TEST(Carregador, ArquivoQueEncolheTrazSoOQueFoiLido)
{
    // Files under /sys report a size of a whole page and hold far fewer bytes.
    const char *nome = "/sys/kernel/mm/transparent_hugepage/enabled";
    FILE *f = fopen(nome, "r");
    if (f == nullptr)
        GTEST_SKIP() << nome << " is not here";
    char conteudo[4096] = {};
    size_t n = fread(conteudo, 1, sizeof conteudo - 1, f);
    static_cast<void>(fclose(f));
    struct stat info;
    ASSERT_EQ(stat(nome, &info), 0);
    ASSERT_GT(info.st_size, static_cast<off_t>(n));
    // A file of the same size loaded and released first leaves its bytes in the storage that
    // the short file then gets: none of them may show through after what arrived.
    std::string antes = arquivoTemporario(std::string(static_cast<size_t>(info.st_size), 'y'));
    std::string esperado(conteudo, n);
    Resultado r = executaNoConsole(
        [&esperado](Console *console) {
            free(carregaArquivo(console));
            char *texto = carregaArquivo(console);
            fprintf(stderr, "%s", diferenca(texto, esperado).c_str());
            free(texto);
            return 0;
        },
        antes + "\n" + nome + "\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.relato, "");
    unlink(antes.c_str());
}

TEST(Carregador, FalhasEncerramComStatus1)
{
    std::string grande = arquivoTemporario(std::string(8388609, 'x'));
    std::string pasta = pastaTemporaria();
    std::string fifo = pasta + "/fila";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct {
        const char *nome;
        std::string entrada;
        std::string mensagem;
    } casos[] = {
        {"absent", "/nao/existe.txt\n", "\nErro.: Nao foi possivel abrir /nao/existe.txt\n"},
        {"directory", "/tmp\n", "\nErro.: Nao foi possivel abrir /tmp\n"},
        {"fifo without writer", fifo + "\n", "\nErro.: Nao foi possivel abrir " + fifo + "\n"},
        {"one byte over the limit", grande + "\n",
         "\nErro.: O arquivo " + grande + " excede o tamanho maximo de 8388608 bytes permitidos\n"},
        {"end of input", "  \n", "\nErro.: Nome do arquivo nao informado\n"},
        {"percent signs are data", "/nao/%s%d%n\n",
         "\nErro.: Nao foi possivel abrir /nao/%s%d%n\n"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        Resultado r = carrega(caso.entrada, "");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.relato, ""); // ended in the loader
        EXPECT_EQ(r.saida, PROMPT + caso.mensagem);
    }
    unlink(grande.c_str());
    unlink(fifo.c_str());
    rmdir(pasta.c_str());
}

} // namespace
