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

// Loads through standard input "entrada" and exits 0 when the text equals esperado byte for
// byte, zero terminator included (esperado may hold zero bytes of the file), 2 otherwise.
Resultado carrega(const std::string &entrada, const std::string &esperado)
{
    return executa(
        [&esperado] {
            char *texto = carregaArquivo();
            int igual = memcmp(texto, esperado.c_str(), esperado.size() + 1) == 0;
            free(texto);
            return igual ? 0 : 2;
        },
        entrada);
}

TEST(Carregador, TextoIgualAoArquivo)
{
    std::string bytes;
    for (int c = 0; c < 256; ++c)
        bytes += static_cast<char>(c);
    struct {
        const char *nome;
        std::string conteudo;
    } casos[] = {
        {"empty", ""},
        {"every byte value, CR and NUL", bytes + "\r\n\r"},
        {"zero byte inside", std::string("ab\0cd", 5)},
        {"exactly the limit", std::string(8388608, 'x')},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        std::string arquivo = arquivoTemporario(caso.conteudo);
        Resultado r = carrega(arquivo + "\n", caso.conteudo);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.saida, PROMPT);
        unlink(arquivo.c_str());
    }
}

TEST(Carregador, LeituraDoNome)
{
    std::string arquivo = arquivoTemporario("conteudo");
    std::string pasta = pastaTemporaria(); // another suite may run the same test at once
    std::string longo = pasta + "/" + std::string(200, 'n');
    FILE *f = fopen(longo.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("longo", f);
    ASSERT_EQ(fclose(f), 0);
    struct {
        const char *nome;
        std::string entrada;
        std::string esperado;
    } casos[] = {
        {"after blank lines, one prompt", "\n  \n\t" + arquivo + "\n", "conteudo"},
        {"name longer than 59 characters", longo + "\n", "longo"},
        {"end of input right after the name", arquivo, "conteudo"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        Resultado r = carrega(caso.entrada, caso.esperado);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.saida, PROMPT);
    }
    unlink(longo.c_str());
    rmdir(pasta.c_str());

    // Only the first word is the name: the rest stays for the next read.
    Resultado r = executa(
        [] {
            free(carregaArquivo());
            char resto[16] = {};
            return fgets(resto, sizeof resto, stdin) != nullptr && strcmp(resto, " 2 x\n") == 0 ? 0
                                                                                                : 2;
        },
        arquivo + " 2 x\n");
    EXPECT_EQ(r.status, 0);
    unlink(arquivo.c_str());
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
    Resultado r = executa(
        [&esperado] {
            free(carregaArquivo());
            char *texto = carregaArquivo();
            int igual = memcmp(texto, esperado.c_str(), esperado.size() + 1) == 0;
            free(texto);
            return igual ? 0 : 2;
        },
        antes + "\n" + nome + "\n");
    EXPECT_EQ(r.status, 0);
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
        EXPECT_EQ(r.saida, PROMPT + caso.mensagem);
    }
    unlink(grande.c_str());
    unlink(fifo.c_str());
    rmdir(pasta.c_str());
}

} // namespace
