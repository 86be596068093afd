"""Option 1: the insert report (comparisons of this file alone, the time figure's format), the
counters, what follows the name on its line, and the fatal ends of the loader."""

import os
import resource

import transcricao as T
from transcricao import junta

CARREGADO = junta(T.inicio(), T.opcao(0, 0), T.PEDE_NOME)  # up to the first name prompt


class Insercao(T.Dialogo):

    def test_comparacoes_de_um_arquivo(self):
        # (text, comparisons, words): one file into an empty index. The counts follow the
        # insertion path, so a wrong rotation or a miscounted step changes them.
        casos = [
            (b"b a c b\n", 5, 4),
            (b"a b c\n", 6, 3),
            (b"c b a\n", 3, 3),
            (b"c a b\n", 4, 3),
            (b"m f t c h k\n", 13, 6),
            (b"m f t c h g\n", 12, 6),
            (b"casa\n", 0, 1),
            (b"Casa casa CASA\n", 4, 3),
            # line ends kept, bytes above 0x7F separate, the text ends at its first zero byte
            (b"casa\r\nCASA\xe9x\x00depois nada\n", 4, 3),
        ]
        for texto, comparacoes, palavras in casos:
            with self.subTest(texto=texto):
                self.arquivo("t.txt", texto)
                self.sessao(b"1 t.txt\n0\n",
                            junta(CARREGADO, T.relatorio(comparacoes), T.opcao(palavras, 1)))

    def test_arquivo_sem_palavras(self):
        # No word, no insertion: 0 comparisons, exactly 0.000000s, one more file, same total.
        self.arquivo("w.txt", b"b a c b\n")
        for nome, texto in [("empty", b""), ("no letters", b"123 4.5, -- !?\n\t\r\n\xe9\xff\n")]:
            with self.subTest(nome):
                self.arquivo("vazio.txt", texto)
                self.sessao(b"1 w.txt\n1 vazio.txt\n0\n",
                            junta(CARREGADO, T.relatorio(5), T.opcao(4, 1), T.PEDE_NOME,
                                  T.relatorio(0, b"0.000000"), T.opcao(4, 2)))

    def test_dois_arquivos(self):
        # The second report counts only the second file's comparisons; the totals add up.
        self.arquivo("um.txt", b"b a c b\n")
        self.arquivo("dois.txt", b"a b c\n")
        self.sessao(b"1 um.txt\n1 dois.txt\n0\n",
                    junta(CARREGADO, T.relatorio(5), T.opcao(4, 1), T.PEDE_NOME,
                          T.relatorio(9), T.opcao(7, 2)))

    def test_resto_da_linha_do_nome(self):
        # Only the first word is the name: what follows on its line answers the next prompts,
        # and blank lines before the name bring no new prompt.
        self.arquivo("w.txt", b"b a c b\n")
        casos = [
            ("rest feeds the menu", b"1\nw.txt 2 b 0\n",
             junta(CARREGADO, T.relatorio(5), T.opcao(4, 1), T.PEDE_CHAVE, T.achada(b"b", 1),
                   T.opcao(4, 1))),
            ("blank lines before the name", b"1\n\n \t \n\n  w.txt\n0\n",
             junta(CARREGADO, T.relatorio(5), T.opcao(4, 1))),
        ]
        for nome, entrada, esperado in casos:
            with self.subTest(nome):
                self.sessao(entrada, esperado)

    def test_nome_longo(self):
        # A name is held whole, however long: it opens the file it names and is quoted whole.
        longo = "n" * 200 + ".txt"
        self.arquivo(longo, b"b a c b\n")
        inexistente = ("x" * 250 + "/") * 4 + "fim.txt"
        casos = [
            ("existing, 204 characters", longo.encode() + b" 0\n",
             junta(CARREGADO, T.relatorio(5), T.opcao(4, 1)), 0),
            ("missing, 1007 characters", inexistente.encode() + b"\n",
             junta(CARREGADO, T.falha_abrir(inexistente.encode())), 1),
        ]
        for nome, entrada, esperado, status in casos:
            with self.subTest(nome):
                self.sessao(b"1\n" + entrada, esperado, status)

    def test_falhas_fatais(self):
        # Each failure prints its message after everything before it and ends with status 1,
        # the rest of the input unread.
        self.arquivo("w.txt", b"b a c b\n")
        os.mkdir(os.path.join(self.pasta, "pasta"))
        os.mkfifo(os.path.join(self.pasta, "fila"))  # no writer: opening it must not block
        with open(os.path.join(self.pasta, "grande.txt"), "wb") as f:
            f.truncate(T.LIMITE_ARQUIVO + 1)
        depois = junta(CARREGADO, T.relatorio(5), T.opcao(4, 1), T.PEDE_NOME)
        casos = [
            ("missing file", b"1 nao_existe.txt\n0\n",
             junta(CARREGADO, T.falha_abrir(b"nao_existe.txt"))),
            ("missing file after a loaded one", b"1 w.txt\n1 W.TXT\n0\n",
             junta(depois, T.falha_abrir(b"W.TXT"))),
            ("a directory", b"1 pasta\n0\n", junta(CARREGADO, T.falha_abrir(b"pasta"))),
            ("a fifo", b"1 fila\n0\n", junta(CARREGADO, T.falha_abrir(b"fila"))),
            ("a character device", b"1 /dev/null\n0\n",
             junta(CARREGADO, T.falha_abrir(b"/dev/null"))),
            ("one byte over the limit", b"1 w.txt\n1 grande.txt\n0\n",
             junta(depois, T.falha_tamanho(b"grande.txt"))),
            ("end of input at the name", b"1\n", junta(CARREGADO, T.FALTA_NOME)),
            ("end of input after blank lines", b"1\n\n  \n", junta(CARREGADO, T.FALTA_NOME)),
        ]
        for nome, entrada, esperado in casos:
            with self.subTest(nome):
                self.sessao(entrada, esperado, status=1)

    def test_arquivo_no_limite(self):
        # 8388608 bytes load whole: the word in its last bytes is found. The file is a million
        # repeats of one word, whose insertion time is most likely above a thousandth, where
        # the figure has three decimals, and surely above zero: each interval is summed.
        repeticoes = (T.LIMITE_ARQUIVO - len(b"inicio ") - len(b"fim")) // len(b"palavra ")
        corpo = b"inicio " + b"palavra " * repeticoes
        self.arquivo("limite.txt", corpo + b" " * (T.LIMITE_ARQUIVO - len(corpo) - 3) + b"fim")
        # inicio costs 0, the first palavra 2, each repeat 4, fim 1
        comparacoes = 2 + 4 * (repeticoes - 1) + 1
        self.sessao(b"1 limite.txt\n2 fim\n0\n",
                    junta(CARREGADO, T.relatorio(comparacoes, T.TEMPO_MEDIDO),
                          T.opcao(repeticoes + 2, 1),
                          T.PEDE_CHAVE, T.achada(b"fim", 0), T.opcao(repeticoes + 2, 1)))

    def test_mais_arquivos_que_descritores(self):
        # Each load gives its descriptor back: under a limit of 16 open files, 40 loads of one
        # file all succeed.
        self.arquivo("w.txt", b"b a c b\n")
        esperado = junta(CARREGADO, T.relatorio(5), T.opcao(4, 1))
        for vez in range(2, 41):
            esperado = junta(esperado, T.PEDE_NOME, T.relatorio(11), T.opcao(4 * vez, vez))

        def limita():
            resource.setrlimit(resource.RLIMIT_NOFILE, (16, 16))

        self.sessao(b"1 w.txt\n" * 40 + b"0\n", esperado, antes=limita)


if __name__ == "__main__":
    T.principal()
