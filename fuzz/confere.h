// The one checker of a word tree, shared by the unit tests, the fuzz targets and the fuzz
// targets' replay in the test suite: the tree drawn as text, its invariants and, given a plain
// reference, its contents, and the cost the comparison counting rule gives an insertion. A check
// returns the first broken rule as text; the fuzz targets end the process with it (falha), so
// that libFuzzer keeps the input and the replay test fails, and the unit tests print it beside
// the failing case.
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

// The subtree drawn as "(L word+state R)", a leaf as "word+state", an empty child as ".";
// states: '<' PENDE_ESQ, '>' PENDE_DIR, '=' EQUILIBRADO, '?' anything else. A word's letters and
// digits are written as they are and every other byte as \xHH, so two trees that differ in
// shape, states or words never draw alike.
std::string forma(const NoArvore *no);

// palavra in double quotes, its bytes written as forma writes them.
std::string mostra(const std::string &palavra);

// Height of the tree under raiz when every rule holds: words in strictly ascending byte order,
// heights of sibling subtrees at most one apart, every equilibrio one of the three states and
// true to its subtrees, no path longer than NOS_MAXIMOS_NO_CAMINHO + 1 nodes (so no cycle), every node
// with a record and a word, alturaAVL agreeing. Otherwise -1, with the first broken rule in
// *motivo when motivo is given.
int verificaInvariantes(const NoArvore *raiz, std::string *motivo);

// verificaInvariantes, and the tree holds exactly the words of *esperado with their repeticoes
// (so no record is held by two nodes), each still in the record it was first seen in (noted in
// *esperado on first sight); a path longer than the reference's words is a broken rule too.
int verificaConteudo(const NoArvore *raiz, Referencia *esperado, std::string *motivo);

// The comparisons that inserting palavra into the tree in raiz must add to comparacoes, found
// by walking the tree as it stands before the insertion: 1 for each node where the word sorts
// before the node's word, 2 where it sorts after, 2 at the node holding an equal word, 0 for the
// empty slot that receives a new node.
int custoInsercao(const NoArvore *raiz, const char *palavra);

// Whether every word the tree's cache of found words holds (achados.h) stands where a fresh
// descent finds it, at the node cached, for the comparisons cached (custoInsercao): "" when so,
// else the first entry that is not. *entradas, when given, takes the number of entries.
std::string verificaAchados(const NoArvore *raiz, long *entradas = nullptr);

// The tree's shape, states and records as they stand, to tell whether an operation changed any.
std::vector<uintptr_t> retrato(const NoArvore *no);

// Prints "contavoc fuzz: " and the description on stderr, then aborts.
[[noreturn]] void falha(const std::string &descricao);

// verificaConteudo and verificaAchados, or falha with contexto (the step being checked) and the
// broken rule.
int confereArvore(const NoArvore *raiz, Referencia *esperado, const std::string &contexto);

#endif
