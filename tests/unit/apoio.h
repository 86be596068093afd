// Test support: trees built from words and their contents, code run in a child process with
// chosen standard input and captured output, and private temporary files. The tree's drawing,
// its invariants and the expected cost of an insertion come from the checker the unit tests share
// with the fuzz targets (confere.h).
#ifndef APOIO_H
#define APOIO_H

#include "arvoreAVL.h"
#include "arvoreDe.h"
#include "confere.h"
#include "console.h"
#include "lotes.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Words w0000000, w0000001, ... in ascending byte order: inserted in order, a full tree at
// 2^k - 1 of them.
std::vector<std::string> palavrasEmOrdem(int quantas);

// The tree's words with their repeticoes, in order.
std::map<std::string, int64_t> conteudo(const NoArvore *no);

// A text of random words (textoGrande in apoio.cpp), long enough for batches of every kind,
// and the bytes behind it.
struct CasoTextoGrande {
    const char *nome;
    int palavras;      // random words, each with its separator
    std::string final; // bytes behind them; each yields the word "fim" before any zero byte
};

// For each case: processaTexto over its text (words drawn from semente) must give the tree,
// counts, comparisons and word count of inserting the same words one by one.
void confereTextosGrandes(const std::vector<CasoTextoGrande> &casos, unsigned semente);

// Writes palavra (at most LARGURA_FILEIRA - 1 letters) into the batch's free row as the scanner
// does, zeros behind it, and takes it into the batch (guardaPalavra, whose answer it returns).
bool guardaNaFileira(Lotes *lotes, const char *palavra);

struct Resultado {
    int status;         // exit status, or 128 + signal when killed
    std::string saida;  // everything written to standard output
    std::string relato; // everything written to standard error: what the child says it saw
};

// Runs corpo in a child process whose standard input holds entrada (then ends) and returns what
// it wrote and its status; corpo's return value is the status when it does not exit itself. A
// check made in the child writes what it saw to standard error, for the parent to compare. A
// child that stops making progress is killed (status 128 + SIGKILL), and relato ends by saying so.
Resultado executa(const std::function<int()> &corpo, const std::string &entrada = "");

// As executa, with corpo handed the console of the child's standard input and output; the child
// ends through the console (encerraConsole) with corpo's status, so its output is written out.
Resultado executaNoConsole(const std::function<int(Console *)> &corpo,
                           const std::string &entrada = "");

// The bytes of standard input not taken yet, taken all: what the next reader would get.
std::string restoDaEntrada(Console *console);

// A fresh temporary file holding conteudo, under TMPDIR (or /tmp); returns its path.
std::string arquivoTemporario(const std::string &conteudo);

// A fresh private temporary directory under TMPDIR (or /tmp); returns its path. The caller
// removes what it puts there.
std::string pastaTemporaria();

#endif
