"""Option 5: the erase and the page-size prompt, the entries in order behind their 0xBB depth
markers, where the pauses fall for each page size, and what the pauses and the menu after the
listing read. Every session ends with a search for b, so a pause that eats a line too many or
too few shows in the transcript."""

import transcricao as T
from transcricao import junta

# Inserted in level order, these words build the tree without a rotation:
#            g
#        d       i
#      b   f   h   j
#     a c e
# Three more a and c give a 2 and c 1 repetitions.
DEZ = (b"g d i b f h j a c e a a c\n",
       [(b"a", 3, 2), (b"b", 2, 0), (b"c", 3, 1), (b"d", 1, 0), (b"e", 3, 0), (b"f", 2, 0),
        (b"g", 0, 0), (b"h", 2, 0), (b"i", 1, 0), (b"j", 2, 0)])
NOVE = (b"g d i b f h a c e a a c\n", [v for v in DEZ[1] if v[0] != b"j"])
TODAS = set(range(1, 11))  # a pause before every entry


def sessao_de_listagem(fixture, resposta, pausas, linhas_das_pausas=None):
    """Input and transcript: load fixture, list with the page-size reply resposta, one empty
    line per pause (unless linhas_das_pausas says otherwise), search b, leave."""
    texto, verbetes = fixture
    palavras = len(texto.split())
    pausas = {p for p in pausas if p <= len(verbetes)}
    if linhas_das_pausas is None:
        linhas_das_pausas = b"\n" * len(pausas)
    entrada = b"1 t.txt\n5\n" + resposta + b"\n" + linhas_das_pausas + b"2 b\n0\n"
    esperado = junta(T.inicio(), T.opcao(0, 0), T.PEDE_NOME, T.relatorio(T.NUMERO),
                     T.opcao(palavras, 1), T.abre_listagem(), T.listagem(verbetes, pausas),
                     T.opcao(palavras, 1), T.PEDE_CHAVE, T.achada(b"b", 0),
                     T.opcao(palavras, 1))
    return entrada, esperado


class Listagem(T.Dialogo):

    def test_marcas_de_nivel(self):
        # (text, entries as (word, markers, repetitions)); a page of 100 lines never pauses.
        casos = [
            (b"b b b", [(b"b", 0, 2)]),
            (b"b a", [(b"a", 1, 0), (b"b", 0, 0)]),
            (b"d b f a c e g", [(b"a", 2, 0), (b"b", 1, 0), (b"c", 2, 0), (b"d", 0, 0),
                                (b"e", 2, 0), (b"f", 1, 0), (b"g", 2, 0)]),
            DEZ,
        ]
        for texto, verbetes in casos:
            with self.subTest(texto=texto):
                self.arquivo("t.txt", texto + b"\n")
                n = len(texto.split())
                self.sessao(b"1 t.txt\n5\n100\n0\n",
                            junta(T.inicio(), T.opcao(0, 0), T.PEDE_NOME,
                                  T.relatorio(T.NUMERO), T.opcao(n, 1), T.abre_listagem(),
                                  T.listagem(verbetes, set()), T.opcao(n, 1)))

    def test_regra_das_paginas(self):
        # (fixture, page-size reply, entries a pause comes before). A page of L lines holds
        # (L - 1) // 3 entries; 3 or less (a non-number reads as 0) pauses before every one.
        casos = [
            (DEZ, b"10", {4, 7, 10}),
            (NOVE, b"10", {4, 7}),
            (NOVE, b"4", set(range(2, 10))),
            (NOVE, b"5", set(range(2, 10))),
            (NOVE, b"6", set(range(2, 10))),
            (NOVE, b"7", {3, 5, 7, 9}),
            (NOVE, b"9", {3, 5, 7, 9}),
            (DEZ, b"13", {5, 9}),
            (NOVE, b"28", set()),
            (NOVE, b"3", TODAS),
            (NOVE, b"1", TODAS),
            (NOVE, b"0", TODAS),
            (NOVE, b"-1", TODAS),
            (NOVE, b"abc", TODAS),
            (NOVE, b"2147483647", set()),
            (NOVE, b"99999999999", set()),
            (NOVE, b"-99999999999", TODAS),
            (NOVE, b"\n\n 10", {4, 7}),
        ]
        for fixture, resposta, pausas in casos:
            with self.subTest(palavras=len(fixture[1]), resposta=resposta):
                self.arquivo("t.txt", fixture[0])
                self.sessao(*sessao_de_listagem(fixture, resposta, pausas))

    def test_o_que_as_pausas_leem(self):
        # A pause drops the rest of the line it finds pending and then takes one character,
        # so a letter before Enter satisfies one pause and its line feed the next.
        self.arquivo("t.txt", DEZ[0])
        casos = [
            ("rest of the reply line is dropped", b"10 2 zzz", b"\n\n\n"),
            ("letter before Enter", b"10", b"x\n\n"),
            ("two letters, one line", b"10", b"xy\n"),
            ("5 and 10 on the menu line", None, b"\n\n\n"),
        ]
        for nome, resposta, linhas in casos:
            with self.subTest(nome):
                entrada, esperado = sessao_de_listagem(DEZ, resposta or b"10", {4, 7, 10}, linhas)
                if resposta is None:
                    entrada = entrada.replace(b"\n5\n10\n", b"\n5 10\n")
                self.sessao(entrada, esperado)

    def test_sem_pausa_o_resto_vai_ao_menu(self):
        # With no pause nothing is dropped: the entries after the reply answer the menu.
        self.arquivo("t.txt", b"b a\n")
        self.sessao(b"1 t.txt\n5 100 2 b 0\n",
                    junta(T.inicio(), T.opcao(0, 0), T.PEDE_NOME, T.relatorio(1),
                          T.opcao(2, 1), T.abre_listagem(),
                          T.listagem([(b"a", 1, 0), (b"b", 0, 0)], set()),
                          T.opcao(2, 1), T.PEDE_CHAVE, T.achada(b"b", 0), T.opcao(2, 1)))

    def test_fim_da_entrada(self):
        # Ended input: the page size reads as 0, every pause passes, the menu then ends.
        self.arquivo("t.txt", NOVE[0])
        verbetes = NOVE[1]
        self.sessao(b"1 t.txt\n5\n",
                    junta(T.inicio(), T.opcao(0, 0), T.PEDE_NOME, T.relatorio(T.NUMERO),
                          T.opcao(12, 1), T.abre_listagem(), T.listagem(verbetes, TODAS),
                          T.opcao(12, 1)))
        with self.subTest("ended at a pause"):
            self.sessao(b"1 t.txt\n5\n10\n\n",
                        junta(T.inicio(), T.opcao(0, 0), T.PEDE_NOME, T.relatorio(T.NUMERO),
                              T.opcao(12, 1), T.abre_listagem(), T.listagem(verbetes, {4, 7}),
                              T.opcao(12, 1)))


if __name__ == "__main__":
    T.principal()
