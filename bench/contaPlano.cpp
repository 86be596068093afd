// The open-addressing word counter, the strongest peer: the peers' scan (palavrasDosPares.h: one
// fread a file, the inline letter test) over the file's own buffer, lower-cased in place, each
// word a std::string_view into it (first 20 letters) counted in an absl::flat_hash_map; at the
// end the entries sorted by word and printed through printf as "word count" lines. Same words as
// contavoc. The keys point into the texts, so a file's buffer lives to the end, unless the file
// brought no new word: then the next file is read into it.
#include "palavrasDosPares.h"

#include <absl/container/flat_hash_map.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using Contagens = absl::flat_hash_map<std::string_view, long>;

// Lower-cases the letters of texto in place and counts each of its words in *counts.
void conta(std::string *texto, Contagens *counts)
{
    char *inicio = nullptr;
    for (char &ch : *texto) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (ehLetra(c)) {
            ch = static_cast<char>(c | 0x20);
            if (inicio == nullptr)
                inicio = &ch;
        } else if (inicio != nullptr) {
            ++(*counts)[std::string_view(inicio, std::min<size_t>(&ch - inicio, PRIMEIRAS_LETRAS))];
            inicio = nullptr;
        }
    }
    if (inicio != nullptr) {
        size_t tamanho = static_cast<size_t>(texto->data() + texto->size() - inicio);
        ++(*counts)[std::string_view(inicio, std::min<size_t>(tamanho, PRIMEIRAS_LETRAS))];
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: contaPlano FILE...\n");
        return 2;
    }
    Contagens counts;
    std::deque<std::string> texts(1); // a deque never moves its strings, short or long
    for (int i = 1; i < argc; ++i) {
        size_t antes = counts.size();
        if (!leArquivo(argv[i], &texts.back())) {
            std::fprintf(stderr, "contaPlano: cannot read %s\n", argv[i]);
            return 1;
        }
        conta(&texts.back(), &counts);
        if (counts.size() != antes)
            texts.emplace_back(); // the new keys point into this buffer: keep it
    }
    std::vector<std::pair<std::string_view, long>> sorted(counts.begin(), counts.end());
    std::sort(sorted.begin(), sorted.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[w, n] : sorted)
        std::printf("%.*s %ld\n", static_cast<int>(w.size()), w.data(), n);
    return 0;
}
