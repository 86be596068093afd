// Test support: the tree drawn as text, its invariants, and running code in a child process with
// chosen standard input and captured standard output.
#ifndef APOIO_H
#define APOIO_H

#include "arvoreAVL.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

// The subtree drawn as "(L word+state R)", a leaf as "word+state", an empty child as ".".
// State marks: '<' PENDE_ESQ, '>' PENDE_DIR, '=' EQUILIBRADO, '?' anything else.
std::string forma(const NoArvore *no);

// Height of the subtree when order, balance and every equilibrio hold; otherwise -1, with the
// first broken rule in *motivo.
int verificaInvariantes(const NoArvore *no, std::string *motivo);

// The tree's words with their repeticoes, in order.
std::map<std::string, int64_t> conteudo(const NoArvore *no);

// Builds a tree from the words in order; the comparisons go to *comparacoes when given.
NoArvore *arvoreDe(std::initializer_list<const char *> palavras, int *comparacoes = nullptr);

struct Resultado {
    int status;        // exit status, or 128 + signal when killed
    std::string saida; // everything written to standard output
};

// Runs corpo in a child process whose standard input holds entrada (then ends) and returns what
// it wrote and its status; corpo's return value is the status when it does not exit itself.
Resultado executa(const std::function<int()> &corpo, const std::string &entrada = "");

// A fresh temporary file holding conteudo; returns its path.
std::string arquivoTemporario(const std::string &conteudo);

// A fresh private temporary directory; returns its path. The caller removes what it puts there.
std::string pastaTemporaria();

#endif
