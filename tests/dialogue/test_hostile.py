#!/usr/bin/env python3
"""Hostile inputs through the dialogue, compared byte for byte with what they must bring.

Usage: test_hostile.py <path to contavoc>

Each case generates its files in a temporary directory, drives contavoc through a pipe, and
compares the whole output with the one composed from the model in hostil/modelo.py (word
scanner, counting AVL tree, dialogue texts); only the measured times are checked apart. The
memory case keeps the pipe open and reads /proc while contavoc waits at the menu.
"""

import collections
import os
import random
import select
import subprocess
import sys
import tempfile
import threading
import time

sys.dont_write_bytecode = True  # the tests leave nothing in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "hostil"))
import modelo as m  # noqa: E402

LIMITE = 8388608  # largest file the loader takes
INT_MAX = 2**31 - 1
PRAZO = 60  # seconds any one run may take before it counts as hung


class Falha(Exception):
    pass


def executa(programa, entrada, pasta, limite):
    """Runs contavoc with the whole input written to it; returns (status, stdout, stderr).

    A run that goes on printing past `limite` bytes, or for longer than PRAZO, is killed and
    fails the case: a menu that consumes nothing draws itself for ever."""
    processo = subprocess.Popen([programa], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, cwd=pasta)

    def alimenta():
        try:
            processo.stdin.write(entrada)
            processo.stdin.close()
        except BrokenPipeError:  # it ended (or was killed) before reading everything
            pass

    erros = []
    auxiliares = [threading.Thread(target=alimenta, daemon=True),
                  threading.Thread(target=lambda: erros.append(processo.stderr.read()),
                                   daemon=True)]
    for t in auxiliares:
        t.start()
    saida = bytearray()
    prazo = time.monotonic() + PRAZO
    motivo = None
    while True:
        resta = prazo - time.monotonic()
        if resta <= 0:
            motivo = "no end within %d s" % PRAZO
            break
        if not select.select([processo.stdout], [], [], resta)[0]:
            continue
        bloco = os.read(processo.stdout.fileno(), 1 << 16)
        if not bloco:
            break
        saida += bloco
        if len(saida) > limite:
            motivo = ("went on printing past %d bytes; it ends with %r"
                      % (limite, bytes(saida[-80:])))
            break
    if motivo:
        processo.kill()
    status = processo.wait()
    for t in auxiliares:
        t.join(PRAZO)
    if motivo:
        raise Falha(motivo)
    return status, bytes(saida), erros[0] if erros else b""


def confere(problemas, status, saida, erros, status_esperado, saida_esperada):
    """Compares one run with its expected status and output (times set apart)."""
    if status != status_esperado:
        problemas.append("exit status %d, expected %d" % (status, status_esperado))
    if erros:
        problemas.append("wrote to the error stream: %r" % erros[:200])
    normal, tempos = m.sem_tempos(saida)
    esperada, previstos = m.sem_tempos(saida_esperada)
    diferenca = m.primeira_diferenca(esperada, normal)
    if diferenca:
        problemas.append(diferenca)
        return
    for tempo, previsto in zip(tempos, previstos):
        erro = m.confere_tempo(tempo)
        if erro is None and previsto not in (m.TEMPO, tempo):
            erro = "time %r, expected %r" % (tempo, previsto)
        if erro:
            problemas.append(erro)


def roda_roteiro(programa, pasta, roteiro, status_esperado=0):
    esperada = roteiro.bytes_saida()
    status, saida, erros = executa(programa, roteiro.bytes_entrada(), pasta,
                                   2 * len(esperada) + (1 << 20))
    problemas = []
    confere(problemas, status, saida, erros, status_esperado, esperada)
    return problemas, saida


def grava(pasta, nome, conteudo):
    with open(os.path.join(pasta, nome), "wb") as f:
        f.write(conteudo)
    return nome.encode()


# --- cases ---------------------------------------------------------------------------------


def caso_binario(programa, pasta):
    """Every byte value: CR, high bytes and control bytes separate words, the text ends at the
    first zero byte (nothing after it is scanned), and a file that starts with one has no
    words at all."""
    separadores = b"Casa\rCASA\r\ncasa\tcAsA\x0bcasa\x0ccasa\x80casa\xffcasa\xbbcasa\x7fcasa\x01"
    depois = b"depois do zero nada entra\r\n" + bytes(range(256))
    conteudo = separadores + bytes(range(1, 256)) + b"\x00" + depois
    lista = m.palavras(conteudo)
    # The model itself, on the parts that matter: ten casa, then A-Z and a-z cut to 20.
    assert lista == ["casa"] * 10 + ["abcdefghijklmnopqrst"] * 2, lista

    arvore, r = m.Arvore(), m.Roteiro()
    r.insere(grava(pasta, "zero_primeiro.bin", bytes(range(256)) * 4), arvore, [],
             tempo=b"0.000000")
    r.lista(arvore, 1000)  # still empty: refused before any prompt
    r.insere(grava(pasta, "todos_os_bytes.bin", conteudo), arvore, lista)
    r.lista(arvore, 1000)
    for chave in (b"casa", b"abcdefghijklmnopqrst", b"abcdefghijklmnopqrstu", b"depois",
                  b"Casa", b"nada"):
        r.busca(chave, arvore)
    r.sai()
    return roda_roteiro(programa, pasta, r)[0]


def caso_corrida(programa, pasta):
    """One run of letters as long as the loader allows is one word of its first 20 letters,
    folded; a byte more and the file is refused with the size message."""
    letras = b"AbCdEfGhIjKlMnOpQrStUvWxYz"
    corrida = (letras * (LIMITE // len(letras) + 1))[:LIMITE]
    nome = grava(pasta, "corrida.txt", corrida)
    palavra = "abcdefghijklmnopqrst"
    assert m.palavras(corrida) == [palavra]

    arvore, r = m.Arvore(), m.Roteiro()
    r.insere(nome, arvore, [palavra])
    r.insere(nome, arvore, [palavra])  # the repeat costs the two comparisons at the root
    r.busca(palavra.encode(), arvore)
    r.busca(corrida[:21].lower(), arvore)
    r.busca(corrida[:LIMITE // 2].lower(), arvore)  # a 4 MiB key, held whole, matches nothing
    r.lista(arvore, 10)
    r.sai()
    problemas = roda_roteiro(programa, pasta, r)[0]

    grande = grava(pasta, "corrida_grande.txt", corrida + b"a")
    r = m.Roteiro()
    r.opcao(b"1")
    r.entrada.append(grande + b"\n")
    r.saida.append(m.PROMPT_ARQUIVO + m.erro_tamanho(grande))
    problemas += ["one byte over the limit: " + p for p in roda_roteiro(programa, pasta, r, 1)[0]]
    return problemas


def caso_letras_soltas(programa, pasta):
    """Four million one-letter words, upper and lower case, between separators of every kind
    but the zero byte: 26 entries whose repetitions and comparisons add up exactly."""
    sorteio = random.Random(4000000)
    alfabeto = b"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
    letras = set(alfabeto)
    outros = bytes(b for b in range(1, 256) if b not in letras)
    bloco = bytes(x for _ in range(1000)
                  for x in (sorteio.choice(alfabeto), sorteio.choice(outros)))
    vezes = 4000
    conteudo = bloco * vezes
    assert len(conteudo) <= LIMITE
    lista = m.palavras(bloco)
    assert len(lista) == 1000 and len(set(lista)) == 26  # the first block builds the whole tree

    arvore = m.Arvore()
    comparacoes = m.carrega(arvore, lista)
    comparacoes += arvore.repete(collections.Counter(lista), vezes - 1)
    r = m.Roteiro()
    r.opcao(b"1")
    r.entrada.append(grava(pasta, "letras.txt", conteudo) + b"\n")
    r.saida.append(m.PROMPT_ARQUIVO + m.relatorio(comparacoes))
    r.total, r.arquivos = len(lista) * vezes, 1
    r.lista(arvore, 1000)
    for chave in (b"a", b"z", b"A", b"aa"):
        r.busca(chave, arvore)
    r.sai()
    return roda_roteiro(programa, pasta, r)[0]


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


def caso_ordenadas(programa, pasta):
    """300 thousand distinct words in ascending order, then (after a clear) in descending
    order: the listing in full, with every entry's depth, and the comparisons of each pass."""
    sorteio = random.Random(300000)
    lista = palavras_distintas(sorteio, 300000)
    subindo = grava(pasta, "subindo.txt", escreve_texto(sorteio, lista))
    descendo = grava(pasta, "descendo.txt", escreve_texto(sorteio, lista[::-1]))

    problemas = []
    arvore, r = m.Arvore(), m.Roteiro()
    r.insere(subindo, arvore, lista)
    if arvore.altura() > 19:
        problemas.append("model: ascending tree of height %d" % arvore.altura())
    r.lista(arvore, INT_MAX)
    r.busca(lista[0].encode(), arvore)
    r.busca(lista[-1].encode(), arvore)
    r.limpa(arvore)
    r.insere(descendo, arvore, lista[::-1])
    r.lista(arvore, INT_MAX)
    r.sai()
    return problemas + roda_roteiro(programa, pasta, r)[0]


class Sessao:
    """contavoc on a pipe that stays open: input is written a piece at a time and the output
    is gathered by a thread, so the test can look at the process while it waits."""

    LIMITE_SAIDA = 64 << 20  # bytes: past this the program is taken to print without end

    def __init__(self, programa, pasta):
        # An AddressSanitizer build holds freed blocks back in quarantine, and with its check of
        # stack use after return gives the frames of a function a ring of fresh storage that it
        # fills call after call: growth by design that would hide the real question. Without
        # them, it reuses its storage as the plain build does.
        ambiente = dict(os.environ)
        ambiente["ASAN_OPTIONS"] = ":".join(
            filter(None, [ambiente.get("ASAN_OPTIONS"), "quarantine_size_mb=0",
                          "thread_local_quarantine_size_kb=0",
                          "detect_stack_use_after_return=0"]))
        self.processo = subprocess.Popen([programa], stdin=subprocess.PIPE,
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
        """Waits until the output so far is `esperada` (times set apart): the program has
        answered everything written to it and waits for more."""
        prazo = time.monotonic() + PRAZO
        with self.mudou:
            while True:
                normal = m.sem_tempos(bytes(self.saida))[0]
                if normal == esperada:
                    return
                resta = prazo - time.monotonic()
                if len(normal) >= len(esperada) or resta <= 0 or not self.leitor.is_alive():
                    raise Falha(m.primeira_diferenca(esperada, normal) or "no output")
                self.mudou.wait(resta)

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
        try:
            status = self.processo.wait(PRAZO)
        except subprocess.TimeoutExpired:
            self.processo.kill()
            raise Falha("no end within %d s after input closed" % PRAZO)
        self.leitor.join(PRAZO)
        return status, bytes(self.saida), self.processo.stderr.read()


def texto_repetido(pasta):
    """A file of 60 thousand words over a vocabulary of 5 thousand, the few frequent words
    far ahead of the many rare ones, as in prose; returns its name and words."""
    sorteio = random.Random(100)
    vocabulario = palavras_distintas(sorteio, 5000)
    pesos = [1.0 / (i + 1) for i in range(len(vocabulario))]
    lista = sorteio.choices(vocabulario, pesos, k=60000)
    return grava(pasta, "repetido.txt", escreve_texto(sorteio, lista)), lista


def cem_ciclos(programa, pasta, r, ciclo):
    """Runs one command cycle a hundred times on a pipe held open: ciclo(r) adds one cycle to
    the session r and returns what to type for it. Reads the memory while contavoc waits at
    the menu after the 10th and the 100th cycle; returns the problems found, the output
    included once the session is ended with option 0."""
    medidas = {}
    sessao = Sessao(programa, pasta)
    try:
        for vez in range(1, 101):
            sessao.escreve(ciclo(r))
            if vez in (10, 100):
                sessao.espera_saida(r.bytes_saida() + m.menu(r.total, r.arquivos))
                medidas[vez] = sessao.memoria()
        r.sai()
        sessao.escreve(b"0\n")
        status, saida, erros = sessao.termina()
    finally:
        if sessao.processo.poll() is None:
            sessao.processo.kill()
            sessao.processo.wait()
    problemas = []
    confere(problemas, status, saida, erros, 0, r.bytes_saida())
    folga = 64  # kB: a few pages of allocator slack, far below one lost copy of the text
    for campo in ("VmRSS", "VmHWM"):
        crescimento = medidas[100][campo] - medidas[10][campo]
        if crescimento > folga:
            problemas.append("%s grew by %d kB from the 10th to the 100th cycle (%d -> %d kB)"
                             % (campo, crescimento, medidas[10][campo], medidas[100][campo]))
    return problemas


def caso_cem_vezes(programa, pasta):
    """The same file loaded a hundred times: every load after the first costs the same
    comparisons, the counts grow a hundredfold (a search shows it), and the process does not
    grow from the 10th to the 100th load."""
    nome, lista = texto_repetido(pasta)
    arvore = m.Arvore()
    contagem = collections.Counter(lista)
    frequente = max(contagem, key=contagem.get)

    def carga(r):
        antes = len(r.entrada)
        if arvore.raiz is None:
            r.insere(nome, arvore, lista)
        else:  # words the tree holds already: no need to insert them one by one
            r.opcao(b"1")
            r.entrada.append(nome + b"\n")
            r.saida.append(m.PROMPT_ARQUIVO + m.relatorio(arvore.repete(contagem, 1)))
            r.total += len(lista)
            r.arquivos += 1
        if r.arquivos == 100:
            r.busca(frequente.encode(), arvore)
        return b"".join(r.entrada[antes:])

    return cem_ciclos(programa, pasta, m.Roteiro(), carga)


def caso_cem_limpezas(programa, pasta):
    """The same file loaded and the index cleared, a hundred times over: each load reports
    what the first did, and what the clear releases is used again, so the process does not
    grow from the 10th to the 100th cycle."""
    nome, lista = texto_repetido(pasta)
    comparacoes = m.carrega(m.Arvore(), lista)

    def carga_e_limpeza(r):
        antes = len(r.entrada)
        r.opcao(b"1")
        r.entrada.append(nome + b"\n")
        r.saida.append(m.PROMPT_ARQUIVO + m.relatorio(comparacoes))
        r.total, r.arquivos = len(lista), 1
        r.limpa(m.Arvore())
        return b"".join(r.entrada[antes:])

    return cem_ciclos(programa, pasta, m.Roteiro(), carga_e_limpeza)


def caso_mil_opcoes(programa, pasta):
    """A thousand menu entries typed on one line, between blanks, tabs and other white space:
    each one is consumed whole and answered on its own, and the last, +0, ends the program
    with the rest of the line unread."""
    sorteio = random.Random(1000)
    invalidas = [b"6", b"7", b"99", b"-1", b"+6", b"007", b"2147483647", b"-2147483648",
                 b"2147483648", b"-2147483649", b"99999999999999999999999", b"x", b"1a", b"a1",
                 b"--1", b"+-2", b"+", b"-", b"5.0", b"0x1", b"1e3", b"1,2", b"\xbb", b"\xc3\xa9",
                 b"\xd9\xa3", b"5\x00", b"\x1b[2J", b"%d%s%n"]
    vazias = [b"2", b"3", b"5", b"+2", b"03", b"0005"]  # answered "Arvore Vazia!"
    limpezas = [b"4", b"+4", b"004"]
    brancos = [b" ", b"  ", b"\t", b" \t ", b"\v", b"\f", b"\r"]
    vazio = grava(pasta, "vazio.txt", b"")

    arvore, r = m.Arvore(), m.Roteiro()
    tokens = []
    contagem = collections.Counter()
    for i in range(1000):
        if i == 999:
            tipo = "fim"
        else:
            tipo = sorteio.choices(["invalida", "vazia", "limpa", "insere"], [12, 4, 1, 1])[0]
        contagem[tipo] += 1
        r.saida.append(m.menu(r.total, r.arquivos) + m.resposta_menu())
        if tipo == "invalida":
            tokens.append(sorteio.choice(invalidas))
            r.saida.append(m.erro(b"Opcao Invalida!!"))
        elif tipo == "vazia":
            tokens.append(sorteio.choice(vazias))
            r.saida.append(m.erro(b"Arvore Vazia!"))
        elif tipo == "limpa":
            tokens.append(sorteio.choice(limpezas))
            r.saida.append(m.APAGA_TELA)
            r.total = r.arquivos = 0
        elif tipo == "insere":
            tokens.append(b"1" + sorteio.choice(brancos) + vazio)  # the name is no option
            r.saida.append(m.PROMPT_ARQUIVO + m.relatorio(0, b"0.000000"))
            r.arquivos += 1
        else:
            tokens.append(b"+0")
    linha = b"".join(t + sorteio.choice(brancos) for t in tokens) + b"6 x 1\n"
    r.entrada = [linha, b"7\n"]  # nothing after +0 may be read

    problemas, saida = roda_roteiro(programa, pasta, r)
    for texto, tipo in ((m.erro(b"Opcao Invalida!!"), "invalida"),
                        (m.erro(b"Arvore Vazia!"), "vazia")):
        if saida.count(texto) != contagem[tipo]:
            problemas.append("%d banners %r, expected %d"
                             % (saida.count(texto), texto[-24:], contagem[tipo]))
    if saida.count(m.VOLTA_17) != 1000:
        problemas.append("%d menus drawn, expected 1000" % saida.count(m.VOLTA_17))
    return problemas


CASOS = [
    ("binary file with every byte value", caso_binario),
    ("8 MiB run of letters", caso_corrida),
    ("4 million one-letter words", caso_letras_soltas),
    ("300 thousand distinct words in sorted order", caso_ordenadas),
    ("the same file loaded a hundred times", caso_cem_vezes),
    ("the same file loaded and cleared a hundred times", caso_cem_limpezas),
    ("a thousand options on one line", caso_mil_opcoes),
]


def main():
    if len(sys.argv) != 2:
        print("usage: test_hostile.py <path to contavoc>")
        return 2
    programa = os.path.abspath(sys.argv[1])
    falhas = 0
    for nome, caso in CASOS:
        inicio = time.monotonic()
        with tempfile.TemporaryDirectory(prefix="contavoc-hostil-") as pasta:
            try:
                problemas = caso(programa, pasta)
            except Falha as e:
                problemas = [str(e)]
        estado = "FAIL" if problemas else "ok"
        print("%-4s %s (%.1f s)" % (estado, nome, time.monotonic() - inicio))
        for p in problemas:
            print("     " + p)
        falhas += bool(problemas)
    if falhas:
        print("test_hostile: %d of %d cases failed" % (falhas, len(CASOS)))
        return 1
    print("test_hostile: all %d cases passed" % len(CASOS))
    return 0


if __name__ == "__main__":
    sys.exit(main())
