"""Options 2 and 3: the key prompt, found and missing words, keys compared byte for byte and
never cut, end of input at the key, and removal's effect on the total and on the tree's shape."""

import transcricao as T
from transcricao import junta

LONGA = b"abcdefghijklmnopqrstuvwxy"  # 25 letters; the index keeps the first 20
# 6 words, 12 comparisons; every word once except b (twice)
TEXTO = b"b a c b casa " + LONGA + b"\n"
CARREGADO = junta(T.inicio(), T.opcao(0, 0), T.PEDE_NOME, T.relatorio(12))


class Busca(T.Dialogo):

    def setUp(self):
        super().setUp()
        self.arquivo("t.txt", TEXTO)

    def test_busca(self):
        # (input after the file is loaded, answer and what follows up to the end)
        menu = T.opcao(6, 1)
        casos = [
            ("repeated word", b"2\nb\n0\n", junta(T.achada(b"b", 1), menu)),
            ("single occurrence shows 0", b"2\na\n0\n", junta(T.achada(b"a", 0), menu)),
            ("missing word", b"2\nz\n0\n", junta(T.NAO_ENCONTRADA, menu)),
            ("case differs", b"2\nCasa\n0\n", junta(T.NAO_ENCONTRADA, menu)),
            ("proper prefix", b"2\nca\n0\n", junta(T.NAO_ENCONTRADA, menu)),
            ("longer form", b"2\ncasas\n0\n", junta(T.NAO_ENCONTRADA, menu)),
            ("key after empty lines", b"2\n\n\n \t\ncasa\n0\n", junta(T.achada(b"casa", 0), menu)),
            ("key on the menu line", b"2 casa 0\n", junta(T.achada(b"casa", 0), menu)),
            ("only the first word is the key", b"2\nb casa\n0\n",
             junta(T.achada(b"b", 1), menu, T.OPCAO_INVALIDA, menu)),
            ("25-letter key is not cut", b"2\n" + LONGA + b"\n0\n", junta(T.NAO_ENCONTRADA, menu)),
            ("the index holds 20 letters", b"2\n" + LONGA[:20] + b"\n0\n",
             junta(T.achada(LONGA[:20], 0), menu)),
            ("end of input at the key", b"2\n", junta(T.NAO_ENCONTRADA, menu)),
        ]
        for nome, entrada, resposta in casos:
            with self.subTest(nome):
                self.sessao(b"1 t.txt\n" + entrada,
                            junta(CARREGADO, T.opcao(6, 1), T.PEDE_CHAVE, resposta))

    def test_remocao(self):
        # Removal drops the total by all occurrences of the word; the answers for a word that
        # is not there leave it as it was.
        casos = [
            ("repeated word", b"3\nb\n2\nb\n0\n",
             junta(T.REMOVIDO, T.opcao(4, 1), T.PEDE_CHAVE, T.NAO_ENCONTRADA, T.opcao(4, 1))),
            ("single word", b"3\ncasa\n2 b\n0\n",
             junta(T.REMOVIDO, T.opcao(5, 1), T.PEDE_CHAVE, T.achada(b"b", 1), T.opcao(5, 1))),
            ("missing word", b"3\nz\n0\n", junta(T.NAO_ENCONTRADO, T.opcao(6, 1))),
            ("case differs", b"3\nB\n0\n", junta(T.NAO_ENCONTRADO, T.opcao(6, 1))),
            ("25-letter key is not cut", b"3\n" + LONGA + b"\n0\n",
             junta(T.NAO_ENCONTRADO, T.opcao(6, 1))),
            ("removed twice", b"3\na\n3\na\n0\n",
             junta(T.REMOVIDO, T.opcao(5, 1), T.PEDE_CHAVE, T.NAO_ENCONTRADO, T.opcao(5, 1))),
            ("end of input at the key", b"3\n", junta(T.NAO_ENCONTRADO, T.opcao(6, 1))),
        ]
        for nome, entrada, resposta in casos:
            with self.subTest(nome):
                self.sessao(b"1 t.txt\n" + entrada,
                            junta(CARREGADO, T.opcao(6, 1), T.PEDE_CHAVE, resposta))


class Remocao(T.Dialogo):

    def test_cinco_ocorrencias(self):
        self.arquivo("t.txt", b"x y x x z x x\n")  # x five times: 7 words
        self.sessao(b"1 t.txt\n3 x\n2 x\n0\n",
                    junta(T.inicio(), T.opcao(0, 0), T.PEDE_NOME, T.relatorio(16),
                          T.opcao(7, 1), T.PEDE_CHAVE, T.REMOVIDO,
                          T.opcao(2, 1), T.PEDE_CHAVE, T.NAO_ENCONTRADA, T.opcao(2, 1)))

    def test_ultima_palavra(self):
        # Once the last word is gone, options 2, 3 and 5 answer the empty index with no prompt.
        self.arquivo("t.txt", b"b b\n")
        self.sessao(b"1 t.txt\n3 b\n2\n3\n5\n0\n",
                    junta(T.inicio(), T.opcao(0, 0), T.PEDE_NOME, T.relatorio(2),
                          T.opcao(2, 1), T.PEDE_CHAVE, T.REMOVIDO,
                          T.opcao(0, 1), T.ARVORE_VAZIA,
                          T.opcao(0, 1), T.ARVORE_VAZIA,
                          T.opcao(0, 1), T.ARVORE_VAZIA, T.opcao(0, 1)))

    def test_forma_da_arvore_depois(self):
        # The listing's markers show the tree that removal leaves: (text, comparisons, key,
        # entries after as (word, markers)); every word occurs once.
        casos = [
            (b"b a c d", 7, b"a", [(b"b", 1), (b"c", 0), (b"d", 1)]),
            (b"b a d c e", 10, b"a", [(b"b", 1), (b"c", 2), (b"d", 0), (b"e", 1)]),
            (b"e b g a c h d", 17, b"h",
             [(b"a", 2), (b"b", 1), (b"c", 0), (b"d", 2), (b"e", 1), (b"g", 2)]),
            (b"e c h b d g i a f", 22, b"e",
             [(b"a", 2), (b"b", 1), (b"c", 2), (b"d", 0), (b"f", 3), (b"g", 2), (b"h", 1),
              (b"i", 2)]),
        ]
        for texto, comparacoes, chave, depois in casos:
            with self.subTest(texto=texto, chave=chave):
                self.arquivo("t.txt", texto + b"\n")
                n = len(texto.split())
                entradas = [(palavra, marcas, 0) for palavra, marcas in depois]
                self.sessao(b"1 t.txt\n3 " + chave + b"\n5 100\n0\n",
                            junta(T.inicio(), T.opcao(0, 0), T.PEDE_NOME,
                                  T.relatorio(comparacoes), T.opcao(n, 1), T.PEDE_CHAVE,
                                  T.REMOVIDO, T.opcao(n - 1, 1), T.abre_listagem(),
                                  T.listagem(entradas, set()), T.opcao(n - 1, 1)))


if __name__ == "__main__":
    T.principal()
