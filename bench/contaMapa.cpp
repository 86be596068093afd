// The idiomatic C++ word counter that contavoc is measured against: each file whole in one
// std::string, std::map<std::string, int> counts over all the files named, "word count" lines in
// order on std::cout. Same words as contavoc: runs of A-Z a-z, lower-cased, first 20 letters
// kept; a file's end ends its last word.
#include <cctype>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::cerr << "usage: contaMapa FILE...\n";
        return 2;
    }
    std::map<std::string, int> counts;
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary | std::ios::ate);
        if (!in) {
            std::cerr << "contaMapa: cannot open " << argv[i] << '\n';
            return 1;
        }
        std::string text(static_cast<std::size_t>(in.tellg()), '\0');
        in.seekg(0);
        in.read(text.data(), static_cast<std::streamsize>(text.size()));

        std::string word;
        for (char ch : text) {
            unsigned char c = static_cast<unsigned char>(ch);
            if (std::isalpha(c)) {
                if (word.size() < 20)
                    word += static_cast<char>(std::tolower(c));
            } else if (!word.empty()) {
                ++counts[word];
                word.clear();
            }
        }
        if (!word.empty())
            ++counts[word];
    }

    for (const auto &[w, n] : counts)
        std::cout << w << ' ' << n << '\n';
}
