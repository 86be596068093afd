#include "apoio.h"

#include "palavra.h"
#include "processaTexto.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

static void coleta(const NoArvore *no, std::map<std::string, int64_t> *palavras)
{
    if (no == nullptr)
        return;
    coleta(no->esq, palavras);
    (*palavras)[no->verbete->termo] = no->verbete->repeticoes;
    coleta(no->dir, palavras);
}

bool guardaNaFileira(Lotes *lotes, const char *palavra)
{
    size_t letras = strlen(palavra);
    char *fileira = fileiraLivre(lotes);
    memset(fileira, 0, LARGURA_FILEIRA);
    memcpy(fileira, palavra, letras + 1);
    return guardaPalavra(lotes, static_cast<int>(letras));
}

std::map<std::string, int64_t> conteudo(const NoArvore *no)
{
    std::map<std::string, int64_t> palavras;
    coleta(no, &palavras);
    return palavras;
}

// A text of quantas random words, each followed by one separator; the words as the scanner
// yields them go to *palavras. Every twelfth word repeats an earlier one; some share their first
// eight letters, some are longer than the scanner keeps.
static std::string textoGrande(int quantas, unsigned semente, std::vector<std::string> *palavras)
{
    std::mt19937 gerador(semente);
    std::uniform_int_distribution<int> letra(0, 25);
    std::uniform_int_distribution<int> tamanho(1, 24);
    const char *separadores[] = {" ", "\n", ", ", "-", "0"};
    std::string texto;
    for (int i = 0; i < quantas; ++i) {
        std::string palavra;
        // First true at i = 11, when eleven words are already listed, so the modulo never divides
        // by zero. The word drawn is already in lower case and cut, so it is listed again
        // unchanged.
        if (i % 12 == 11) {
            palavra = (*palavras)[gerador() % palavras->size()];
        } else {
            // With the prefix a word reaches 8 + 24 = 32 letters. When i is a multiple of 3 the
            // random letters are capitals, so i = 15 gives "prefixos" followed by capitals.
            palavra = i % 5 == 0 ? "prefixos" : ""; // eight letters that many words share
            for (int n = tamanho(gerador); n > 0; --n)
                palavra += static_cast<char>((i % 3 == 0 ? 'A' : 'a') + letra(gerador));
        }
        texto += palavra + separadores[i % 5];
        // Setting bit 0x20 turns 'A' (0x41) into 'a' (0x61) and leaves lower case as it is. The
        // text already holds the word uncut and in its original case; only the expected list is
        // normalised.
        for (char &c : palavra)
            c = static_cast<char>(c | 0x20);
        palavras->push_back(palavra.substr(0, TAMANHO_MAXIMO_PALAVRA));
    }
    return texto;
}

void confereTextosGrandes(const std::vector<CasoTextoGrande> &casos, unsigned semente)
{
    for (const CasoTextoGrande &caso : casos) {
        SCOPED_TRACE(caso.nome);
        std::vector<std::string> palavras;
        std::string texto = textoGrande(caso.palavras, semente, &palavras) + caso.final;
        if (!caso.final.empty())
            palavras.emplace_back("fim");

        // The reference: the words one by one, each costing what a fresh walk of the tree before
        // it gives (custoInsercao), whatever the cache of found words does.
        int comparacoesEsperadas = 0;
        NoArvore *esperada;
        criaArvoreAVL(&esperada);
        for (const std::string &palavra : palavras) {
            comparacoesEsperadas += custoInsercao(esperada, palavra.c_str());
            int mudouAltura = 0;
            int ignoradas = 0;
            insereAVL(&esperada, palavra.c_str(), &mudouAltura, &ignoradas);
        }
        NoArvore *raiz;
        criaArvoreAVL(&raiz);
        Cronometro cronometro = {};
        resetTempo(&cronometro);
        int comparacoes = 0;
        EXPECT_EQ(processaTexto(texto.c_str(), &raiz, &cronometro, &comparacoes),
                  static_cast<int>(palavras.size()));
        EXPECT_EQ(comparacoes, comparacoesEsperadas);
        EXPECT_EQ(conteudo(raiz), conteudo(esperada));
        EXPECT_TRUE(forma(raiz) == forma(esperada)); // the strings are too long to print
        EXPECT_EQ(verificaAchados(raiz), "");
        desalocaAVL(raiz);
        desalocaAVL(esperada);
    }
}

// The name of a fresh temporary file or directory: a mkstemp template under TMPDIR, or /tmp.
static std::vector<char> modelo()
{
    const char *pasta = getenv("TMPDIR");
    std::string nome = pasta != nullptr && pasta[0] != '\0' ? pasta : "/tmp";
    nome += "/contavoc-teste-XXXXXX";
    // The extra 1 keeps the ending zero. The buffer must be writable, since mkstemp and mkdtemp
    // replace the X's in place.
    return std::vector<char>(nome.c_str(), nome.c_str() + nome.size() + 1);
}

std::string arquivoTemporario(const std::string &conteudo)
{
    std::vector<char> nome = modelo();
    int fd = mkstemp(nome.data());
    if (fd < 0)
        abort();
    size_t escritos = 0;
    while (escritos < conteudo.size()) {
        // write may take fewer bytes than asked, so the loop resumes at escritos; empty content
        // skips it and leaves an empty file.
        ssize_t n = write(fd, conteudo.data() + escritos, conteudo.size() - escritos);
        if (n <= 0)
            abort();
        escritos += static_cast<size_t>(n);
    }
    close(fd);
    return nome.data();
}

std::vector<std::string> palavrasEmOrdem(int quantas)
{
    std::vector<std::string> palavras;
    palavras.reserve(static_cast<size_t>(quantas));
    for (int i = 0; i < quantas; ++i) {
        char palavra[16];
        static_cast<void>(snprintf(palavra, sizeof palavra, "w%07d", i));
        palavras.emplace_back(palavra);
    }
    return palavras;
}

std::string pastaTemporaria()
{
    std::vector<char> nome = modelo();
    if (mkdtemp(nome.data()) == nullptr)
        abort();
    return nome.data();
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

// How long executa waits for its child: it is killed once it has shown no progress for
// SEGUNDOS_SEM_PROGRESSO (written nothing, and not been seen running or waiting for a processor),
// or once SEGUNDOS_NO_TOTAL have passed, progress or not. Neither is a measure of speed: a child
// that is merely slow (under an emulator, on a host busy many times over) keeps progressing.
constexpr int SEGUNDOS_SEM_PROGRESSO = 60;
constexpr int SEGUNDOS_NO_TOTAL = 1800;

static off_t tamanhoDe(const std::string &nome)
{
    struct stat estado = {};
    return stat(nome.c_str(), &estado) == 0 ? estado.st_size : 0;
}

// Whether the process runs or waits for a processor, as /proc shows it; true where /proc does not
// show it, so that only the bound on the whole applies there.
static bool emExecucao(pid_t processo)
{
    std::string caminho = "/proc/" + std::to_string(processo) + "/stat";
    FILE *f = fopen(caminho.c_str(), "r");
    if (f == nullptr)
        return true;
    char linha[1024];
    bool ativo = true;
    if (fgets(linha, sizeof linha, f) != nullptr) {
        const char *fim = strrchr(linha, ')');
        ativo = fim == nullptr || fim[1] != ' ' || fim[2] == 'R';
    }
    static_cast<void>(fclose(f));
    return ativo;
}

// Waits for the child while it progresses, its output going to the files saida and relato, and
// returns its wait status; a child that stopped is killed, and *parada says why.
static int esperaFilho(pid_t filho, const std::string &saida, const std::string &relato,
                       std::string *parada)
{
    using Relogio = std::chrono::steady_clock;
    const Relogio::time_point comeco = Relogio::now();
    Relogio::time_point ultimo = comeco;
    off_t escritos = -1;
    long pausa = 100000; // nanoseconds, doubled up to 20 ms: a quick child is not kept waiting
    for (;;) {
        int estado = 0;
        pid_t pronto = waitpid(filho, &estado, WNOHANG);
        if (pronto == filho || (pronto < 0 && errno != EINTR))
            return estado;
        Relogio::time_point agora = Relogio::now();
        off_t agoraEscritos = tamanhoDe(saida) + tamanhoDe(relato);
        if (agoraEscritos != escritos || emExecucao(filho)) {
            escritos = agoraEscritos;
            ultimo = agora;
        }
        bool parado = agora - ultimo > std::chrono::seconds(SEGUNDOS_SEM_PROGRESSO);
        if (parado || agora - comeco > std::chrono::seconds(SEGUNDOS_NO_TOTAL)) {
            kill(filho, SIGKILL);
            while (waitpid(filho, &estado, 0) < 0 && errno == EINTR) {
            }
            *parada = parado ? "no progress for " + std::to_string(SEGUNDOS_SEM_PROGRESSO) + " s"
                             : "not done within " + std::to_string(SEGUNDOS_NO_TOTAL) + " s";
            return estado;
        }
        struct timespec intervalo = {0, pausa};
        nanosleep(&intervalo, nullptr);
        pausa = std::min(2 * pausa, 20000000L);
    }
}

Resultado executa(const std::function<int()> &corpo, const std::string &entrada)
{
    std::string nomeEntrada = arquivoTemporario(entrada);
    std::string nomeSaida = arquivoTemporario("");
    std::string nomeRelato = arquivoTemporario("");
    fflush(nullptr);
    pid_t filho = fork();
    if (filho == 0) {
        int in = open(nomeEntrada.c_str(), O_RDONLY);
        int out = open(nomeSaida.c_str(), O_WRONLY | O_TRUNC);
        int err = open(nomeRelato.c_str(), O_WRONLY | O_TRUNC);
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
            _exit(100);
        int status = corpo();
        fflush(stdout);
        fflush(stderr);
        _exit(status);
    }
    std::string parada;
    int estado = esperaFilho(filho, nomeSaida, nomeRelato, &parada);
    Resultado resultado;
    resultado.status = WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado);
    resultado.saida = leArquivo(nomeSaida);
    resultado.relato = leArquivo(nomeRelato);
    if (!parada.empty())
        resultado.relato += "[the child was killed: " + parada + "]\n";
    unlink(nomeEntrada.c_str());
    unlink(nomeSaida.c_str());
    unlink(nomeRelato.c_str());
    return resultado;
}

Resultado executaNoConsole(const std::function<int(Console *)> &corpo, const std::string &entrada)
{
    return executa(
        [&corpo] {
            Console console;
            if (!preparaConsole(&console))
                return 100;
            encerraConsole(&console, corpo(&console));
        },
        entrada);
}

std::string restoDaEntrada(Console *console)
{
    std::string resto;
    for (int c = entradaInterna::proximoByte(&console->entrada); c != entradaInterna::ACABOU;
         c = entradaInterna::proximoByte(&console->entrada)) {
        entradaInterna::tomaByte(&console->entrada, c);
        resto += static_cast<char>(c);
    }
    return resto;
}
