// The careful std::map word counter that contavoc is measured against, as a user who minds speed
// would write it: the peers' scan (palavrasDosPares.h: one fread a file, the inline letter test,
// one reused std::string) into std::map<std::string, long> counts over all the files named,
// "word count" lines in order through printf. Same words as contavoc.
#include "palavrasDosPares.h"

#include <cstdio>
#include <map>
#include <string>

int main(int argc, char **argv)
{
    std::map<std::string, long> counts;
    int status = contaArquivos(argc, argv, "contaMapa", &counts);
    if (status != 0)
        return status;
    for (const auto &[w, n] : counts)
        std::printf("%s %ld\n", w.c_str(), n);
    return 0;
}
