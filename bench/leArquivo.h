// The peers' file reading: a whole file into one std::string with a single fread.
#ifndef LEARQUIVO_H
#define LEARQUIVO_H

#include <cstdio>
#include <string>

// Replaces *texto with the bytes of the file caminho; false when it cannot be read whole.
inline bool leArquivo(const char *caminho, std::string *texto)
{
    std::FILE *f = std::fopen(caminho, "rb");
    if (f == nullptr)
        return false;
    bool lido = std::fseek(f, 0, SEEK_END) == 0;
    long tamanho = lido ? std::ftell(f) : -1;
    lido = tamanho >= 0 && std::fseek(f, 0, SEEK_SET) == 0;
    if (lido) {
        texto->resize(static_cast<size_t>(tamanho));
        lido = std::fread(texto->data(), 1, texto->size(), f) == texto->size();
    }
    return std::fclose(f) == 0 && lido;
}

#endif
