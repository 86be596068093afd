"""The same lines give the same dialogue whether they come through a pipe, from a file or from
a terminal, and at a terminal the listing's pause really waits: for Enter, not for a letter
alone, and not for a line feed already typed."""

import transcricao as T
from transcricao import junta

# Ten words built without a rotation (see test_listagem): g over d and i, and so on.
TEXTO = b"g d i b f h j a c e\n"
VERBETES = [(b"a", 3, 0), (b"b", 2, 0), (b"c", 3, 0), (b"d", 1, 0), (b"e", 3, 0), (b"f", 2, 0),
            (b"g", 0, 0), (b"h", 2, 0), (b"i", 1, 0), (b"j", 2, 0)]


def entradas(de, ate):
    """Listing entries de to ate (1-based, inclusive), without pauses."""
    return T.listagem(VERBETES[de - 1:ate], set())


def pagina(de, ate):
    """Entries de to ate, then the pause that ends their page."""
    return junta(entradas(de, ate), T.PAUSA)


# A session as (what the program writes before it waits, the line then typed): it loads the
# file, lists 10 entries with a page of 10 lines (pauses after the 3rd, 6th and 9th), answers
# the second pause with a letter before Enter, which also passes the third, searches and leaves.
PASSOS = [
    (junta(T.inicio(), T.menu(0, 0)), b"1\n"),
    (junta(T.FIM_MENU, T.PEDE_NOME), b"t.txt\n"),
    (junta(T.relatorio(T.NUMERO), T.menu(10, 1)), b"5\n"),
    (junta(T.FIM_MENU, T.abre_listagem()), b"10\n"),
    (pagina(1, 3), b"\n"),
    (pagina(4, 6), b"x\n"),
    (junta(pagina(7, 9), entradas(10, 10), T.menu(10, 1)), b"2\n"),
    (junta(T.FIM_MENU, T.PEDE_CHAVE), b"j\n"),
    (junta(T.achada(b"j", 0), T.menu(10, 1)), b"0\n"),
    (T.FIM_MENU, None),
]


class Canais(T.Dialogo):

    def setUp(self):
        super().setUp()
        self.arquivo("t.txt", TEXTO)

    def conduz(self, terminal, passos, eco=False):
        """Types each line once the program has written what comes before it and waits.
        With eco, the terminal's own echo of each line is expected right after it is typed."""
        for escrito, linha in passos:
            terminal.espera(self, escrito)
            if linha is not None:
                terminal.silencio(self, 0.05)
                terminal.envia(linha)
                if eco:
                    terminal.espera(self, T.para_terminal([linha]))

    def test_mesmo_dialogo_pelos_tres_canais(self):
        # Lines typed one at a time when asked for give the transcript that the same lines
        # give through a pipe, from a file, or typed all ahead at a terminal.
        esperado = junta(*[escrito for escrito, _ in PASSOS])
        entrada = b"".join(linha for _, linha in PASSOS if linha is not None)
        self.sessao(entrada, esperado)
        with self.subTest(canal="pty, typed when asked"):
            terminal = self.terminal()
            self.conduz(terminal, PASSOS)
            status, saida, erros = terminal.termina()
            T.confere(self, saida, esperado)
            self.assertEqual(status, 0)
            self.assertEqual(erros, b"")

    def test_pausa_espera_pelo_enter(self):
        terminal = self.terminal()
        self.conduz(terminal, PASSOS[:3])
        terminal.espera(self, junta(T.FIM_MENU, T.abre_listagem()))
        terminal.silencio(self)  # the page-size prompt waits
        terminal.envia(b"10\n")
        terminal.espera(self, pagina(1, 3))
        terminal.silencio(self)  # the line feed after 10 does not pass the pause
        terminal.envia(b"\n")
        terminal.espera(self, pagina(4, 6))
        terminal.envia(b"x")
        terminal.silencio(self)  # a letter alone is not a line yet: the pause goes on waiting
        terminal.envia(b"\n")  # x passes this pause, the line feed the next one at once
        terminal.espera(self, junta(pagina(7, 9), entradas(10, 10), T.menu(10, 1)))
        terminal.silencio(self)  # and the menu waits
        # A second listing, with input now unbuffered, pauses in the same way.
        terminal.envia(b"5\n")
        terminal.espera(self, junta(T.FIM_MENU, T.abre_listagem()))
        terminal.silencio(self)
        terminal.envia(b"10\n")
        terminal.espera(self, pagina(1, 3))
        terminal.silencio(self)
        terminal.envia(b"\n\n\n")
        terminal.espera(self, junta(pagina(4, 6), pagina(7, 9), entradas(10, 10),
                                    T.menu(10, 1)))
        terminal.envia(b"0\n")
        terminal.espera(self, T.FIM_MENU)
        status, _, erros = terminal.termina()
        self.assertEqual(status, 0)
        self.assertEqual(erros, b"")

    def test_cinco_e_dez_na_linha_do_menu(self):
        # "5 10" answers the menu and the page-size prompt at once: the listing runs to its
        # first pause with nothing more typed, and the pause then waits.
        terminal = self.terminal()
        self.conduz(terminal, PASSOS[:2])
        terminal.espera(self, PASSOS[2][0])
        terminal.envia(b"5 10\n")
        terminal.espera(self, junta(T.FIM_MENU, T.abre_listagem(), pagina(1, 3)))
        terminal.silencio(self)
        terminal.envia(b"\n\n\n0\n")
        terminal.espera(self, junta(pagina(4, 6), pagina(7, 9), entradas(10, 10),
                                    T.opcao(10, 1)))
        status, _, _ = terminal.termina()
        self.assertEqual(status, 0)

    def test_terminal_com_eco(self):
        # At a terminal left at its default settings the same session shows the typed lines
        # echoed where they are typed, and every line feed as carriage return and line feed.
        terminal = self.terminal(padrao=True)
        passos = [(T.para_terminal(escrito), linha) for escrito, linha in PASSOS]
        self.conduz(terminal, passos, eco=True)
        status, _, erros = terminal.termina()
        self.assertEqual(status, 0)
        self.assertEqual(erros, b"")

    def test_fim_da_entrada_no_terminal(self):
        # The end-of-file character at the menu ends the program as option 0 does.
        terminal = self.terminal(padrao=True)
        terminal.espera(self, T.para_terminal(junta(T.inicio(), T.menu(0, 0))))
        terminal.envia(T.FIM_DE_ENTRADA)
        terminal.espera(self, T.para_terminal([T.FIM_MENU]))
        status, saida, _ = terminal.termina()
        self.assertEqual(status, 0)
        T.confere(self, saida, T.para_terminal(junta(T.inicio(), T.opcao(0, 0))))


if __name__ == "__main__":
    T.principal()
