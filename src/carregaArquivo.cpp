#include "carregaArquivo.h"

#include "console.h"
#include "paginaGrande.h"

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// Prints the fatal message that printf makes of formato and what follows it, releases nome (the
// name typed, or NULL) and ends the process with status 1 through the console. Variadic as printf
// is, so that the compiler checks each call's literal format against its arguments.
// NOLINTNEXTLINE(cert-dcl50-cpp): a parameter pack would pass the format on as no literal
[[noreturn]] [[gnu::format(printf, 3, 4)]] static void falha(Console *console, char *nome,
                                                             const char *formato, ...)
{
    va_list argumentos;
    va_start(argumentos, formato);
    escreveFormatoLista(&console->saida, formato, argumentos);
    va_end(argumentos);
    free(nome);
    encerraConsole(console, 1);
}

// Opens nome for reading when it is a regular file, whose size then goes to *tamanho; returns the
// descriptor, or -1. Never blocks: a FIFO without a writer is refused like any other non-file.
static int abreArquivoRegular(const char *nome, long *tamanho)
{
    int fd = open(nome, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info;
    off_t fim;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || (fim = lseek(fd, 0, SEEK_END)) < 0 ||
        lseek(fd, 0, SEEK_SET) != 0) {
        close(fd);
        return -1;
    }
    *tamanho = static_cast<long>(fim);
    return fd;
}

// Asks for the whole pages inside the tamanho bytes at texto to be backed by huge pages where
// they can: a large text then costs a few page faults instead of one per 4 KiB. Only a hint: the
// pages are the ones the text fills anyway, so the memory taken is the same.
static void pedePaginasGrandes(char *texto, long tamanho)
{
#ifdef MADV_HUGEPAGE // where the system has no such hint, small pages serve as well
    if (static_cast<size_t>(tamanho) < PAGINA_GRANDE)
        return; // nothing to gain below one huge page
    long pagina = sysconf(_SC_PAGESIZE);
    if (pagina <= 0)
        return;
    size_t bytesDaPagina = static_cast<size_t>(pagina);
    size_t resto = reinterpret_cast<uintptr_t>(texto) % bytesDaPagina;
    size_t antes = resto == 0 ? 0 : bytesDaPagina - resto; // bytes before the first whole page
    size_t inteiras = (static_cast<size_t>(tamanho) - antes) / bytesDaPagina * bytesDaPagina;
    madvise(texto + antes, inteiras, MADV_HUGEPAGE);
#else
    static_cast<void>(texto);
    static_cast<void>(tamanho);
#endif
}

// Reads up to tamanho bytes of fd into texto; returns how many arrived (fewer if the file shrank
// after its size was taken), or -1 when a read fails: a file that cannot be read is not loaded
// in part, and a failure is not asked again, since it would only fail again.
static long leTudo(int fd, char *texto, long tamanho)
{
    long lidos = 0;
    while (lidos < tamanho) {
        ssize_t n = read(fd, texto + lidos, static_cast<size_t>(tamanho - lidos));
        if (n > 0)
            lidos += n;
        else if (n == 0)
            break;
        else if (errno != EINTR)
            return -1;
    }
    return lidos;
}

char *carregaArquivo(Console *console)
{
    escreveTexto(&console->saida, "\n\tNome do Arquivo: ");
    char *nome = NULL;        // the name as typed
    size_t tamanhoDoNome = 0; // its length, zero bytes inside included
    ResultadoEntrada lida = leEntrada(&console->entrada, &nome, &tamanhoDoNome);
    if (lida == ResultadoEntrada::FIM)
        falha(console, NULL, "\nErro.: Nome do arquivo nao informado\n");
    if (lida == ResultadoEntrada::SEM_MEMORIA)
        falha(console, NULL, "\nErro.: Espaco em memoria insuficiente\n");

    // A name with a zero byte inside names no file: the system would see only its start.
    if (strlen(nome) != tamanhoDoNome)
        falha(console, nome, "\nErro.: Nao foi possivel abrir %s\n", nome);
    long tamanho = 0; // the file's length in bytes
    int fd = abreArquivoRegular(nome, &tamanho);
    if (fd < 0)
        falha(console, nome, "\nErro.: Nao foi possivel abrir %s\n", nome);
    if (tamanho > TAMANHO_MAXIMO_ARQUIVO) {
        close(fd);
        falha(console, nome,
              "\nErro.: O arquivo %s excede o tamanho maximo de %ld bytes permitidos\n", nome,
              TAMANHO_MAXIMO_ARQUIVO);
    }
    char *texto = static_cast<char *>(malloc(static_cast<size_t>(tamanho) + 1));
    if (texto == NULL) {
        close(fd);
        falha(console, nome, "\nErro.: Espaco em memoria insuficiente\n");
    }
    pedePaginasGrandes(texto, tamanho);
    long lidos = leTudo(fd, texto, tamanho);
    close(fd);
    if (lidos < 0) {
        free(texto);
        falha(console, nome, "\nErro.: Nao foi possivel abrir %s\n", nome);
    }
    // The text ends after the bytes that really arrived: none of it is left unwritten.
    texto[lidos] = '\0';
    free(nome);
    return texto;
}
