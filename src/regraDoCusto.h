// The comparison counting rule, in one place: every figure of comparisons the tree reports is
// made of these. A descent books one comparison for a node it passes on the left and two for one
// it passes on the right (the second test of the two-test rule), two more at the node that holds
// its word, and none at the empty slot that receives a new one.
#ifndef REGRADOCUSTO_H
#define REGRADOCUSTO_H

constexpr int CUSTO_ESQUERDA = 1;  // a node passed on the left
constexpr int CUSTO_DIREITA = 2;   // a node passed on the right
constexpr int CUSTO_DO_ACHADO = 2; // the node that holds the word

// Comparisons of one node passed, on the left where aEsquerda.
inline int custoDoPasso(bool aEsquerda)
{
    return aEsquerda ? CUSTO_ESQUERDA : CUSTO_DIREITA;
}

// Comparisons of a path of passos nodes of which aEsquerda were passed on the left.
inline int custoDosPassos(int passos, int aEsquerda)
{
    return passos * CUSTO_DIREITA - aEsquerda * (CUSTO_DIREITA - CUSTO_ESQUERDA);
}

#endif
