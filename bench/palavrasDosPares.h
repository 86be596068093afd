// The peers' scan, as a user who minds speed would write it: letters tested inline (A-Z a-z, no
// locale call), lower-cased, a word's first PRIMEIRAS_LETRAS letters kept, a file's end ending
// its last word; the same words as contavoc. The std::map and hash-map peers also share the loop
// over their files: each read whole with one fread, the word built in one reused std::string.
#ifndef PALAVRASDOSPARES_H
#define PALAVRASDOSPARES_H

#include "leArquivo.h"

#include <cstddef>
#include <cstdio>
#include <string>

constexpr size_t PRIMEIRAS_LETRAS = 20; // the letters of a word that contavoc keeps

inline bool ehLetra(unsigned char c)
{
    return static_cast<unsigned char>((c | 0x20) - 'a') < 26;
}

// Adds 1 to (*counts)[word] for each word of the files argv[1] to argv[argc - 1]. Returns the
// peer's exit status: 0; 2, with a usage line naming programa, when no file is named; 1 when a
// file cannot be read whole.
template <typename Contagens>
int contaArquivos(int argc, char **argv, const char *programa, Contagens *counts)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE...\n", programa);
        return 2;
    }
    std::string text;
    std::string word;
    for (int i = 1; i < argc; ++i) {
        if (!leArquivo(argv[i], &text)) {
            std::fprintf(stderr, "%s: cannot read %s\n", programa, argv[i]);
            return 1;
        }
        for (char ch : text) {
            unsigned char c = static_cast<unsigned char>(ch);
            if (ehLetra(c)) {
                if (word.size() < PRIMEIRAS_LETRAS)
                    word += static_cast<char>(c | 0x20);
            } else if (!word.empty()) {
                ++(*counts)[word];
                word.clear();
            }
        }
        if (!word.empty()) {
            ++(*counts)[word];
            word.clear();
        }
    }
    return 0;
}

#endif
