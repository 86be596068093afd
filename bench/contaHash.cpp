// The hash-map word counter, the peer a user chasing speed would write: contaMapa's careful scan
// (one fread a file, the inline letter test, one reused std::string) into a
// std::unordered_map<std::string, long>, then the entries sorted by word and printed through
// printf as "word count" lines. Same words as contavoc.
#include "leArquivo.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: contaHash FILE...\n");
        return 2;
    }
    std::unordered_map<std::string, long> counts;
    std::string text;
    std::string word;
    for (int i = 1; i < argc; ++i) {
        if (!leArquivo(argv[i], &text)) {
            std::fprintf(stderr, "contaHash: cannot read %s\n", argv[i]);
            return 1;
        }
        for (char ch : text) {
            unsigned char c = static_cast<unsigned char>(ch);
            if (static_cast<unsigned char>((c | 0x20) - 'a') < 26) {
                if (word.size() < 20)
                    word += static_cast<char>(c | 0x20);
            } else if (!word.empty()) {
                ++counts[word];
                word.clear();
            }
        }
        if (!word.empty()) {
            ++counts[word];
            word.clear();
        }
    }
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
