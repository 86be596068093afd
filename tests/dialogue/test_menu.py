"""The menu: start-up bytes, replies that are no option, end of input, and the commands that
answer an empty index (2, 3, 5) or clear it (4)."""

import transcricao as T
from transcricao import junta

PALAVRAS = b"b a c b\n"  # 4 words, 5 comparisons


class Menu(T.Dialogo):

    def test_inicio_e_saida(self):
        # Start-up writes the attribute reset and the erase, then the menu; option 0 and the end
        # of input both leave with status 0 after the menu's own output and nothing else.
        casos = [
            ("option 0", b"0\n"),
            ("option -0", b"-0\n"),
            ("option +0 after blanks", b"   \t +0\n"),
            ("end of input", b""),
            ("end of input after empty lines", b"\n\n  \n"),
            ("option 0 followed by more lines", b"0\n2\n1 nada\n"),
        ]
        for nome, entrada in casos:
            with self.subTest(nome):
                self.sessao(entrada, junta(T.inicio(), T.opcao(0, 0)))
        # A last line without its line end is still an entry; a terminal would take it only with
        # Ctrl-D, which the typed-ahead terminal cannot send, so the pipes and the file alone.
        with self.subTest("option 0, its line not ended"):
            self.sessao(b"0", junta(T.inicio(), T.opcao(0, 0)), canais=T.CANAIS[:2])

    def test_linha_vazia_nao_responde(self):
        # Empty lines leave the menu waiting: one menu only, answered by the 2 typed later.
        self.sessao(b"\n\n\t\n2\n0\n",
                    junta(T.inicio(), T.opcao(0, 0), T.ARVORE_VAZIA, T.opcao(0, 0)))

    def test_opcao_invalida(self):
        # Each entry is consumed whole and answered once, the counters unchanged: a wrapped or
        # clamped value taken for 0 to 5, or "5abc" read as 5, would show here.
        self.arquivo("w.txt", PALAVRAS)
        entradas = [b"-1", b"6", b"99", b"abc", b"5abc", b"4294967296", b"4294967297",
                    b"99999999999", b"-2147483649", b"2147483648", b"-2147483648", b"1x",
                    b"+", b"-", b"--1", b"2.0"]
        carregado = junta(T.inicio(), T.opcao(0, 0), T.PEDE_NOME, T.relatorio(5))
        for entrada in entradas:
            with self.subTest(entrada=entrada):
                self.sessao(b"1 w.txt\n" + entrada + b"\n0\n",
                            junta(carregado, T.opcao(4, 1), T.OPCAO_INVALIDA, T.opcao(4, 1)))
        with self.subTest("all on one line"):
            esperado = junta(carregado)
            for _ in entradas:
                esperado = junta(esperado, T.opcao(4, 1), T.OPCAO_INVALIDA)
            self.sessao(b"1 w.txt\n" + b" ".join(entradas) + b" 0\n",
                        junta(esperado, T.opcao(4, 1)))

    def test_indice_vazio(self):
        # Options 2, 3 and 5 answer an empty index with the banner alone: no key prompt, no
        # erase, no page-size prompt; the next entry on the line goes to the menu.
        for opcao in (b"2", b"3", b"5", b"+5"):
            with self.subTest(opcao=opcao):
                self.sessao(opcao + b" 0\n",
                            junta(T.inicio(), T.opcao(0, 0), T.ARVORE_VAZIA, T.opcao(0, 0)))
        with self.subTest("the last line not ended"):
            self.sessao(b"2\n3 0",
                        junta(T.inicio(), T.opcao(0, 0), T.ARVORE_VAZIA, T.opcao(0, 0),
                              T.ARVORE_VAZIA, T.opcao(0, 0)), canais=T.CANAIS[:2])

    def test_limpar(self):
        # Option 4 erases the display and zeroes both counters, with no banner, on an empty and
        # on a full index; the index is then empty and takes a file again from scratch.
        self.arquivo("w.txt", PALAVRAS)
        self.arquivo("x.txt", b"x\n")
        casos = [
            ("empty index", b"4\n2\n0\n",
             junta(T.inicio(), T.opcao(0, 0), T.APAGA, T.opcao(0, 0), T.ARVORE_VAZIA,
                   T.opcao(0, 0))),
            ("two files, clear, search, one more file", b"1 w.txt\n1 w.txt\n4\n2\n1 x.txt\n0\n",
             junta(T.inicio(), T.opcao(0, 0), T.PEDE_NOME, T.relatorio(5),
                   T.opcao(4, 1), T.PEDE_NOME, T.relatorio(11),
                   T.opcao(8, 2), T.APAGA,
                   T.opcao(0, 0), T.ARVORE_VAZIA,
                   T.opcao(0, 0), T.PEDE_NOME, T.relatorio(0),
                   T.opcao(1, 1))),
            ("cleared words are gone", b"1 w.txt\n4\n1 x.txt\n2\nb\n0\n",
             junta(T.inicio(), T.opcao(0, 0), T.PEDE_NOME, T.relatorio(5),
                   T.opcao(4, 1), T.APAGA,
                   T.opcao(0, 0), T.PEDE_NOME, T.relatorio(0),
                   T.opcao(1, 1), T.PEDE_CHAVE, T.NAO_ENCONTRADA,
                   T.opcao(1, 1))),
        ]
        for nome, entrada, esperado in casos:
            with self.subTest(nome):
                self.sessao(entrada, esperado)


if __name__ == "__main__":
    T.principal()
