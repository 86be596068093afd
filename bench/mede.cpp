// Runs one command with its standard input from a file (or /dev/null) and its output thrown away,
// and prints "WALL_SECONDS PEAK_RSS_KIB" of it. The peak is the largest of the command and the
// processes it waited for, as wait4 reports it. Starting from this small process keeps the
// figures clear of the caller's own memory, which a child inherits in its peak until exec.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: mede INPUT|- COMMAND [ARG...]\n");
        return 2;
    }
    timespec inicio, fim;
    clock_gettime(CLOCK_MONOTONIC, &inicio);
    pid_t filho = fork();
    if (filho < 0) {
        std::perror("fork");
        return 1;
    }
    if (filho == 0) {
        int entrada = open(std::strcmp(argv[1], "-") == 0 ? "/dev/null" : argv[1], O_RDONLY);
        int nulo = open("/dev/null", O_WRONLY);
        if (entrada < 0 || nulo < 0 || dup2(entrada, 0) < 0 || dup2(nulo, 1) < 0)
            _exit(126);
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    int status = 0;
    rusage uso;
    if (wait4(filho, &status, 0, &uso) < 0) {
        std::perror("wait4");
        return 1;
    }
    clock_gettime(CLOCK_MONOTONIC, &fim);
    double parede = static_cast<double>(fim.tv_sec - inicio.tv_sec) +
                    static_cast<double>(fim.tv_nsec - inicio.tv_nsec) / 1e9;
    std::printf("%.6f %ld\n", parede, uso.ru_maxrss);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
