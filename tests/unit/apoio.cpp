#include "apoio.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

std::string forma(const NoArvore *no)
{
    if (no == nullptr)
        return ".";
    const char *estado = no->equilibrio == PENDE_ESQ     ? "<"
                         : no->equilibrio == PENDE_DIR   ? ">"
                         : no->equilibrio == EQUILIBRADO ? "="
                                                         : "?";
    std::string meio = std::string(no->verbete->termo) + estado;
    if (no->esq == nullptr && no->dir == nullptr)
        return meio;
    std::string desenho = "(";
    desenho += forma(no->esq);
    desenho += " " + meio + " ";
    desenho += forma(no->dir);
    return desenho + ")";
}

static void anota(std::string *motivo, const char *regra, const char *palavra)
{
    if (motivo != nullptr)
        *motivo = std::string(regra) + palavra;
}

// Checks the subtree with every word strictly between *menor and *maior (nullptr: unbounded).
static int verifica(const NoArvore *no, const char *menor, const char *maior, std::string *motivo)
{
    if (no == nullptr)
        return 0;
    const char *palavra = no->verbete->termo;
    if ((menor != nullptr && strcmp(menor, palavra) >= 0) ||
        (maior != nullptr && strcmp(palavra, maior) >= 0)) {
        anota(motivo, "order broken at ", palavra);
        return -1;
    }
    int esq = verifica(no->esq, menor, palavra, motivo);
    int dir = esq < 0 ? -1 : verifica(no->dir, palavra, maior, motivo);
    if (esq < 0 || dir < 0)
        return -1;
    int esperado = esq == dir ? EQUILIBRADO : esq == dir + 1 ? PENDE_ESQ : PENDE_DIR;
    if (esq > dir + 1 || dir > esq + 1) {
        anota(motivo, "unbalanced at ", palavra);
        return -1;
    }
    if (no->equilibrio != esperado) {
        anota(motivo, "equilibrio untrue at ", palavra);
        return -1;
    }
    return 1 + (esq > dir ? esq : dir);
}

int verificaInvariantes(const NoArvore *no, std::string *motivo)
{
    return verifica(no, nullptr, nullptr, motivo);
}

static void coleta(const NoArvore *no, std::map<std::string, int64_t> *palavras)
{
    if (no == nullptr)
        return;
    coleta(no->esq, palavras);
    (*palavras)[no->verbete->termo] = no->verbete->repeticoes;
    coleta(no->dir, palavras);
}

std::map<std::string, int64_t> conteudo(const NoArvore *no)
{
    std::map<std::string, int64_t> palavras;
    coleta(no, &palavras);
    return palavras;
}

NoArvore *arvoreDe(std::initializer_list<const char *> palavras, int *comparacoes)
{
    NoArvore *raiz;
    criaArvoreAVL(&raiz);
    int mudouAltura = 0;
    int contagem = 0;
    for (const char *palavra : palavras)
        insereAVL(&raiz, palavra, &mudouAltura, &contagem);
    if (comparacoes != nullptr)
        *comparacoes = contagem;
    return raiz;
}

std::string arquivoTemporario(const std::string &conteudo)
{
    char nome[] = "/tmp/contavoc-teste-XXXXXX";
    int fd = mkstemp(nome);
    if (fd < 0)
        abort();
    size_t escritos = 0;
    while (escritos < conteudo.size()) {
        ssize_t n = write(fd, conteudo.data() + escritos, conteudo.size() - escritos);
        if (n <= 0)
            abort();
        escritos += static_cast<size_t>(n);
    }
    close(fd);
    return nome;
}

std::string pastaTemporaria()
{
    char nome[] = "/tmp/contavoc-teste-XXXXXX";
    if (mkdtemp(nome) == nullptr)
        abort();
    return nome;
}

static std::string leArquivo(const std::string &nome)
{
    std::string texto;
    FILE *f = fopen(nome.c_str(), "rb");
    if (f == nullptr)
        return texto;
    char bloco[65536];
    size_t n;
    while ((n = fread(bloco, 1, sizeof bloco, f)) > 0)
        texto.append(bloco, n);
    static_cast<void>(fclose(f));
    return texto;
}

Resultado executa(const std::function<int()> &corpo, const std::string &entrada)
{
    std::string nomeEntrada = arquivoTemporario(entrada);
    std::string nomeSaida = arquivoTemporario("");
    fflush(nullptr);
    pid_t filho = fork();
    if (filho == 0) {
        int in = open(nomeEntrada.c_str(), O_RDONLY);
        int out = open(nomeSaida.c_str(), O_WRONLY | O_TRUNC);
        if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0)
            _exit(100);
        int status = corpo();
        fflush(stdout);
        _exit(status);
    }
    int estado = 0;
    waitpid(filho, &estado, 0);
    Resultado resultado;
    resultado.status = WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado);
    resultado.saida = leArquivo(nomeSaida);
    unlink(nomeEntrada.c_str());
    unlink(nomeSaida.c_str());
    return resultado;
}
