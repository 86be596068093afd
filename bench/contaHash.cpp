// The hash-map word counter, the peer a user chasing speed would write: the peers' scan
// (palavrasDosPares.h: one fread a file, the inline letter test, one reused std::string) into a
// std::unordered_map<std::string, long>, then the entries sorted by word and printed through
// printf as "word count" lines. Same words as contavoc.
#include "palavrasDosPares.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

int main(int argc, char **argv)
{
    std::unordered_map<std::string, long> counts;
    int status = contaArquivos(argc, argv, "contaHash", &counts);
    if (status != 0)
        return status;
    std::vector<std::pair<const std::string *, long>> sorted;
    sorted.reserve(counts.size());
    for (const auto &[w, n] : counts)
        sorted.emplace_back(&w, n);
    std::sort(sorted.begin(), sorted.end(),
              [](const auto &a, const auto &b) { return *a.first < *b.first; });
    for (const auto &[w, n] : sorted)
        std::printf("%s %ld\n", w->c_str(), n);
    return 0;
}
