// Checks shared by the fuzz targets and by their replay in the test suite: a word tree against a
// plain reference of its contents, the tree's invariants, and the cost the comparison counting
// rule gives an insertion. Any broken rule ends the process with abort(), after a description on
// the error stream, so libFuzzer keeps the input and the replay test fails.
#ifndef CONFERE_H
#define CONFERE_H

#include "arvoreAVL.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// What the tree must hold for one word.
struct Esperado {
    int64_t repeticoes;      // occurrences beyond the first
    const Verbete *registro; // the record seen for the word so far; nullptr until first seen
};

// The reference contents: word -> what the tree must hold for it. std::string orders its bytes
// as unsigned values, exactly as the tree orders words.
using Referencia = std::map<std::string, Esperado>;

// Prints "contavoc fuzz: " and the description on stderr, then aborts.
[[noreturn]] void falha(const std::string &descricao);

// palavra with every byte outside printable ASCII written as \xHH, in double quotes.
std::string mostra(const std::string &palavra);

// The subtree drawn as "(L word+state R)", a leaf as "word+state", an empty child as ".";
// states: '<' PENDE_ESQ, '>' PENDE_DIR, '=' EQUILIBRADO, '?' anything else.
std::string desenho(const NoArvore *no);

// The tree's shape, states and records as they stand, to tell whether an operation changed any.
std::vector<uintptr_t> retrato(const NoArvore *no);

// Checks the tree in raiz against *esperado and returns its height: order, balance, every
// equilibrio truthful and in range, no cycle, exactly the reference's words with their
// repeticoes (so no record is held by two nodes), each word still in the record it was first
// seen in (noted in *esperado on first sight), and alturaAVL agreeing.
// contexto names the step in the description of a failure.
int confereArvore(const NoArvore *raiz, Referencia *esperado, const std::string &contexto);

// The comparisons that inserting palavra into the tree in raiz must add to comparacoes, found
// by walking the tree as it stands before the insertion: 1 for each node where the word sorts
// before the node's word, 2 where it sorts after, 2 at the node holding an equal word, 0 for the
// empty slot that receives a new node.
int custoInsercao(const NoArvore *raiz, const std::string &palavra);

#endif
