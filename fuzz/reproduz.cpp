// Replays saved inputs through a fuzz target's checks without libFuzzer: every argument is an
// input file or a directory whose files (in name order, dot files left out) are inputs. A broken
// check aborts with its description; the name of the input being replayed is printed before it.
// A missing argument path is an error, so a misnamed corpus cannot pass unnoticed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dados, size_t tamanho);

namespace {

// The inputs named by caminho: the file itself, or the files of the directory in name order.
// Returns false when caminho names neither.
bool entradasDe(const std::filesystem::path &caminho, std::vector<std::filesystem::path> *entradas)
{
    std::error_code erro;
    if (std::filesystem::is_regular_file(caminho, erro)) {
        entradas->push_back(caminho);
        return true;
    }
    if (!std::filesystem::is_directory(caminho, erro))
        return false;
    std::vector<std::filesystem::path> achadas;
    for (const auto &item : std::filesystem::directory_iterator(caminho, erro))
        if (item.is_regular_file() && item.path().filename().string()[0] != '.')
            achadas.push_back(item.path());
    std::sort(achadas.begin(), achadas.end());
    entradas->insert(entradas->end(), achadas.begin(), achadas.end());
    return !erro;
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<std::filesystem::path> entradas;
    for (int i = 1; i < argc; ++i) {
        if (!entradasDe(argv[i], &entradas)) {
            fprintf(stderr, "%s: no such input file or directory\n", argv[i]);
            return 2;
        }
    }
    for (const auto &entrada : entradas) {
        fprintf(stderr, "replaying %s\n", entrada.c_str());
        std::ifstream arquivo(entrada, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(arquivo)),
                                std::istreambuf_iterator<char>());
        if (!arquivo.good() && !arquivo.eof()) {
            fprintf(stderr, "%s: cannot be read\n", entrada.c_str());
            return 2;
        }
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
    }
    printf("%zu input%s replayed, every check held\n", entradas.size(),
           entradas.size() == 1 ? "" : "s");
    return 0;
}
