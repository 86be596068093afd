"""Hostile inputs through the dialogue, compared byte for byte with the transcript that the model
in transcricao.py (word rule, counting AVL tree, dialogue texts) composes for them.

Each case generates its files in the scratch directory and runs its session through a pipe, fed
whole, a line and a byte at a time, and from a file (the terminal, whose lines hold at most 4095
bytes, takes the sessions of short lines only). The memory cases keep a pipe open and read /proc
while contavoc waits at the menu.
"""

import collections
import os
import random
import subprocess
import threading
import time

import transcricao as T

INT_MAX = 2**31 - 1
PRAZO = 60  # seconds without progress after which a run counts as hung
SEM_TERMINAL = T.CANAIS[:2]  # a pipe and a file: lines too long for a terminal


def palavras_distintas(sorteio, quantas):
    vistas = set()
    while len(vistas) < quantas:
        vistas.add("".join(sorteio.choice("abcdefghijklmnopqrstuvwxyz")
                           for _ in range(sorteio.randint(1, 20))))
    return sorted(vistas)


def escreve_texto(sorteio, lista):
    """A file's bytes holding these words in this order, in mixed case between varied
    separators."""
    separadores = [b" ", b"\n", b"\r\n", b", ", b" -- ", b"1", b"\t", b"'", b".\n\n"]
    partes = []
    for p in lista:
        forma = sorteio.randrange(4)
        p = p.upper() if forma == 0 else p.capitalize() if forma == 1 else p
        partes.append(p.encode())
        partes.append(sorteio.choice(separadores))
    return b"".join(partes)


class Hostil(T.Dialogo):

    def roda(self, roteiro, status=0, canais=T.CANAIS):
        """Runs the session written down in roteiro every way; returns the first output."""
        return self.sessao(roteiro.bytes_entrada(), roteiro.transcricao(), status, canais,
                           prazo=PRAZO)


class Arquivos(Hostil):

    def test_binario(self):
        # Every byte value: CR, high bytes and control bytes separate words, the text ends at
        # the first zero byte (nothing after it is scanned), and a file that starts with one
        # has no words at all.
        separadores = (b"Casa\rCASA\r\ncasa\tcAsA\x0bcasa\x0ccasa\x80casa\xffcasa\xbbcasa\x7f"
                       b"casa\x01")
        depois = b"depois do zero nada entra\r\n" + bytes(range(256))
        conteudo = separadores + bytes(range(1, 256)) + b"\x00" + depois
        lista = T.palavras(conteudo)
        # The model itself, on the parts that matter: ten casa, then A-Z and a-z cut to 20.
        self.assertEqual(lista, ["casa"] * 10 + ["abcdefghijklmnopqrst"] * 2)

        arvore, r = T.Arvore(), T.Roteiro()
        r.insere(self.arquivo("zero_primeiro.bin", bytes(range(256)) * 4), arvore, [],
                 tempo=b"0.000000")
        r.lista(arvore, 1000)  # still empty: refused before any prompt
        r.insere(self.arquivo("todos_os_bytes.bin", conteudo), arvore, lista)
        r.lista(arvore, 1000)
        for chave in (b"casa", b"abcdefghijklmnopqrst", b"abcdefghijklmnopqrstu", b"depois",
                      b"Casa", b"nada"):
            r.busca(chave, arvore)
        r.sai()
        self.roda(r)

    def test_corrida(self):
        # One run of letters as long as the loader allows is one word of its first 20 letters,
        # folded; a byte more and the file is refused with the size message.
        letras = b"AbCdEfGhIjKlMnOpQrStUvWxYz"
        corrida = (letras * (T.LIMITE_ARQUIVO // len(letras) + 1))[:T.LIMITE_ARQUIVO]
        nome = self.arquivo("corrida.txt", corrida)
        palavra = "abcdefghijklmnopqrst"
        self.assertEqual(T.palavras(corrida), [palavra])

        arvore, r = T.Arvore(), T.Roteiro()
        r.insere(nome, arvore, [palavra])
        r.insere(nome, arvore, [palavra])  # the repeat costs the two comparisons at the root
        r.busca(palavra.encode(), arvore)
        r.busca(corrida[:21].lower(), arvore)
        r.busca(corrida[:T.LIMITE_ARQUIVO // 2].lower(), arvore)  # a 4 MiB key matches nothing
        r.lista(arvore, 10)
        r.sai()
        self.roda(r, canais=SEM_TERMINAL)

        with self.subTest("one byte over the limit"):
            grande = self.arquivo("corrida_grande.txt", corrida + b"a")
            r = T.Roteiro()
            r.opcao(b"1")
            r.entrada.append(grande + b"\n")
            r.escreve(T.PEDE_NOME, T.falha_tamanho(grande))
            self.roda(r, status=1)

    def test_letras_soltas(self):
        # Four million one-letter words, upper and lower case, between separators of every
        # kind but the zero byte: 26 entries whose repetitions and comparisons add up exactly.
        sorteio = random.Random(4000000)
        alfabeto = b"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
        letras = set(alfabeto)
        outros = bytes(b for b in range(1, 256) if b not in letras)
        bloco = bytes(x for _ in range(1000)
                      for x in (sorteio.choice(alfabeto), sorteio.choice(outros)))
        vezes = 4000
        conteudo = bloco * vezes
        self.assertLessEqual(len(conteudo), T.LIMITE_ARQUIVO)
        lista = T.palavras(bloco)
        # the first block builds the whole tree
        self.assertEqual((len(lista), len(set(lista))), (1000, 26))

        arvore = T.Arvore()
        comparacoes = T.carrega(arvore, lista)
        comparacoes += arvore.repete(collections.Counter(lista), vezes - 1)
        r = T.Roteiro()
        r.carga(self.arquivo("letras.txt", conteudo), comparacoes, len(lista) * vezes)
        r.lista(arvore, 1000)
        for chave in (b"a", b"z", b"A", b"aa"):
            r.busca(chave, arvore)
        r.sai()
        self.roda(r)

    def test_ordenadas(self):
        # 300 thousand distinct words in ascending order, then (after a clear) in descending
        # order: the listing in full, with every entry's depth, and the comparisons of each
        # pass.
        sorteio = random.Random(300000)
        lista = palavras_distintas(sorteio, 300000)
        subindo = self.arquivo("subindo.txt", escreve_texto(sorteio, lista))
        descendo = self.arquivo("descendo.txt", escreve_texto(sorteio, lista[::-1]))

        arvore, r = T.Arvore(), T.Roteiro()
        r.insere(subindo, arvore, lista)
        self.assertLessEqual(arvore.altura(), 19, "the model's ascending tree")
        r.lista(arvore, INT_MAX)
        r.busca(lista[0].encode(), arvore)
        r.busca(lista[-1].encode(), arvore)
        r.limpa(arvore)
        r.insere(descendo, arvore, lista[::-1])
        r.lista(arvore, INT_MAX)
        r.sai()
        self.roda(r, canais=SEM_TERMINAL)  # a terminal would take long over 80 MB of output


class Sessao:
    """contavoc on a pipe that stays open: input is written a piece at a time and the output
    is gathered by a thread, so the test can look at the process while it waits."""

    LIMITE_SAIDA = 64 << 20  # bytes: past this the program is taken to print without end

    def __init__(self, pasta):
        # An AddressSanitizer build holds freed blocks back in quarantine, and with its check of
        # stack use after return gives the frames of a function a ring of fresh storage that it
        # fills call after call: growth by design that would hide the real question. Without
        # them, it reuses its storage as the plain build does.
        ambiente = T.ambiente_asan("quarantine_size_mb=0", "thread_local_quarantine_size_kb=0",
                                   "detect_stack_use_after_return=0")
        self.processo = subprocess.Popen(T.comando(T.PROGRAMA), stdin=subprocess.PIPE,
                                         stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                         cwd=pasta, env=ambiente)
        self.saida = bytearray()
        self.mudou = threading.Condition()
        self.leitor = threading.Thread(target=self._le, daemon=True)
        self.leitor.start()

    def _le(self):
        while True:
            bloco = os.read(self.processo.stdout.fileno(), 1 << 16)
            with self.mudou:
                if not bloco:
                    self.mudou.notify_all()
                    return
                self.saida += bloco
                self.mudou.notify_all()
                if len(self.saida) > self.LIMITE_SAIDA:
                    self.processo.kill()
                    return

    def escreve(self, texto):
        self.processo.stdin.write(texto)
        self.processo.stdin.flush()

    def espera_saida(self, esperada):
        """Waits until the output so far is the transcript esperada: the program has answered
        everything written to it and waits for more."""
        prazo = T.Prazo(PRAZO, pid=self.processo.pid)
        with self.mudou:
            while True:
                saida = bytes(self.saida)
                pos, motivo, resto = T.casa(saida, 0, esperada)
                if motivo is None and pos == len(saida):
                    return
                parou = prazo.passou()
                if motivo not in (T.FALTA, None) or parou or not self.leitor.is_alive():
                    raise T.Falha(T.mostra_diferenca(saida, pos, motivo or "output goes on", resto)
                                  + ("\n  (%s)" % prazo.motivo() if parou else ""))
                if self.mudou.wait(prazo.restante()):
                    prazo.avanca()

    def memoria(self):
        """VmRSS and VmHWM of the process, in kB."""
        campos = {}
        with open("/proc/%d/status" % self.processo.pid) as f:
            for linha in f:
                nome, _, valor = linha.partition(":")
                if nome in ("VmRSS", "VmHWM"):
                    campos[nome] = int(valor.split()[0])
        return campos

    def termina(self):
        self.processo.stdin.close()
        prazo = T.Prazo(PRAZO, pid=self.processo.pid)
        while self.processo.poll() is None:
            if prazo.passou():
                self.processo.kill()
                raise T.Falha("no end after input closed: %s" % prazo.motivo())
            time.sleep(prazo.restante())
        status = self.processo.returncode
        self.leitor.join(PRAZO)
        return status, bytes(self.saida), self.processo.stderr.read()

    def encerra(self):
        if self.processo.poll() is None:
            self.processo.kill()
            self.processo.wait()
        for fluxo in (self.processo.stdin, self.processo.stdout, self.processo.stderr):
            fluxo.close()


def texto_repetido(teste):
    """A file of 60 thousand words over a vocabulary of 5 thousand, the few frequent words
    far ahead of the many rare ones, as in prose; returns its name and words."""
    sorteio = random.Random(100)
    vocabulario = palavras_distintas(sorteio, 5000)
    pesos = [1.0 / (i + 1) for i in range(len(vocabulario))]
    lista = sorteio.choices(vocabulario, pesos, k=60000)
    return teste.arquivo("repetido.txt", escreve_texto(sorteio, lista)), lista


class Memoria(Hostil):

    def cem_ciclos(self, ciclo):
        """Runs one command cycle a hundred times on a pipe held open: ciclo(r) adds one cycle
        to the session r and returns what to type for it. Reads the memory while contavoc
        waits at the menu after the 10th and the 100th cycle; the process must not grow
        between them, and the output, once option 0 ends the session, must be the
        transcript."""
        r = T.Roteiro()
        medidas = {}
        sessao = Sessao(self.pasta)
        self.addCleanup(sessao.encerra)
        for vez in range(1, 101):
            sessao.escreve(ciclo(r))
            if vez in (10, 100):
                sessao.espera_saida(T.junta(r.transcricao(), T.menu(r.total, r.arquivos)))
                medidas[vez] = sessao.memoria()
        r.sai()
        sessao.escreve(b"0\n")
        status, saida, erros = sessao.termina()
        T.confere(self, saida, r.transcricao())
        self.assertEqual(status, 0, "exit status")
        self.assertEqual(erros, b"", "nothing goes to the error stream")
        # kB: the allocator's slack (a sanitized build's allocator maps its regions in steps: 96 kB
        # were seen once), far below one lost copy of the text, some 600 kB a cycle.
        folga = 256
        for campo in ("VmRSS", "VmHWM"):
            crescimento = medidas[100][campo] - medidas[10][campo]
            self.assertLessEqual(crescimento, folga, "%s grew from the 10th to the 100th cycle"
                                 " (%d -> %d kB)" % (campo, medidas[10][campo],
                                                     medidas[100][campo]))

    def test_cem_vezes(self):
        # The same file loaded a hundred times: every load after the first costs the same
        # comparisons, the counts grow a hundredfold (a search shows it), and the process does
        # not grow from the 10th to the 100th load.
        nome, lista = texto_repetido(self)
        arvore = T.Arvore()
        contagem = collections.Counter(lista)
        frequente = max(contagem, key=contagem.get)

        def carga(r):
            antes = len(r.entrada)
            if arvore.raiz is None:
                r.insere(nome, arvore, lista)
            else:  # words the tree holds already: no need to insert them one by one
                r.carga(nome, arvore.repete(contagem, 1), len(lista))
            if r.arquivos == 100:
                r.busca(frequente.encode(), arvore)
            return b"".join(r.entrada[antes:])

        self.cem_ciclos(carga)

    def test_cem_limpezas(self):
        # The same file loaded and the index cleared, a hundred times over: each load reports
        # what the first did, and what the clear releases is used again, so the process does
        # not grow from the 10th to the 100th cycle.
        nome, lista = texto_repetido(self)
        comparacoes = T.carrega(T.Arvore(), lista)

        def carga_e_limpeza(r):
            antes = len(r.entrada)
            r.carga(nome, comparacoes, len(lista))
            r.limpa(T.Arvore())
            return b"".join(r.entrada[antes:])

        self.cem_ciclos(carga_e_limpeza)


class Opcoes(Hostil):

    def test_mil_opcoes(self):
        # A thousand menu entries typed on one line, between blanks, tabs and other white
        # space: each one is consumed whole and answered on its own, and the last, +0, ends the
        # program with the rest of the line unread.
        sorteio = random.Random(1000)
        invalidas = [b"6", b"7", b"99", b"-1", b"+6", b"007", b"2147483647", b"-2147483648",
                     b"2147483648", b"-2147483649", b"99999999999999999999999", b"x", b"1a",
                     b"a1", b"--1", b"+-2", b"+", b"-", b"5.0", b"0x1", b"1e3", b"1,2", b"\xbb",
                     b"\xc3\xa9", b"\xd9\xa3", b"5\x00", b"\x1b[2J", b"%d%s%n"]
        vazias = [b"2", b"3", b"5", b"+2", b"03", b"0005"]  # answered "Arvore Vazia!"
        limpezas = [b"4", b"+4", b"004"]
        brancos = [b" ", b"  ", b"\t", b" \t ", b"\v", b"\f", b"\r"]
        vazio = self.arquivo("vazio.txt", b"")

        r = T.Roteiro()
        tokens = []
        contagem = collections.Counter()
        for i in range(1000):
            if i == 999:
                tipo = "fim"
            else:
                tipo = sorteio.choices(["invalida", "vazia", "limpa", "insere"], [12, 4, 1, 1])[0]
            contagem[tipo] += 1
            r.escreve(T.opcao(r.total, r.arquivos))
            if tipo == "invalida":
                tokens.append(sorteio.choice(invalidas))
                r.escreve(T.OPCAO_INVALIDA)
            elif tipo == "vazia":
                tokens.append(sorteio.choice(vazias))
                r.escreve(T.ARVORE_VAZIA)
            elif tipo == "limpa":
                tokens.append(sorteio.choice(limpezas))
                r.escreve(T.APAGA)
                r.total = r.arquivos = 0
            elif tipo == "insere":
                tokens.append(b"1" + sorteio.choice(brancos) + vazio)  # the name is no option
                r.escreve(T.PEDE_NOME, T.relatorio(0, b"0.000000"))
                r.arquivos += 1
            else:
                tokens.append(b"+0")
        linha = b"".join(t + sorteio.choice(brancos) for t in tokens) + b"6 x 1\n"
        r.entrada = [linha, b"7\n"]  # nothing after +0 may be read

        saida = self.roda(r, canais=SEM_TERMINAL)
        for texto, tipo in ((T.OPCAO_INVALIDA[0], "invalida"), (T.ARVORE_VAZIA[0], "vazia")):
            self.assertEqual(saida.count(texto), contagem[tipo], "banners %r" % texto[-24:])
        self.assertEqual(saida.count(T.RECUA), 1000, "menus drawn")


if __name__ == "__main__":
    T.principal()
