// The careful std::map word counter that contavoc is measured against, as a user who minds speed
// would write it: each file read whole with one fread, letters tested inline (A-Z a-z, no locale
// call), the word built in one reused std::string, std::map<std::string, long> counts over all
// the files named, "word count" lines in order through printf. Same words as contavoc: runs of
// A-Z a-z, lower-cased, first 20 letters kept; a file's end ends its last word.
#include "leArquivo.h"

#include <cstdio>
#include <map>
#include <string>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: contaMapa FILE...\n");
        return 2;
    }
    std::map<std::string, long> counts;
    std::string text;
    std::string word;
    for (int i = 1; i < argc; ++i) {
        if (!leArquivo(argv[i], &text)) {
            std::fprintf(stderr, "contaMapa: cannot read %s\n", argv[i]);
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
    for (const auto &[w, n] : counts)
        std::printf("%s %ld\n", w.c_str(), n);
    return 0;
}
