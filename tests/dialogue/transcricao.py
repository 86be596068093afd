"""Expected transcripts of the contavoc dialogue and the three ways of feeding it input.

A transcript is a list of pieces: bytes, which the program must write exactly; TEMPO, the insert
report's time figure, matched by its format only (the machine's speed decides the value); and
NUMERO, a count that a session leaves unchecked. `confere` walks a program's output along such a
list and names the first byte that differs.

Runners, all with a timeout on every wait:
  canal_pipe      input written to a pipe
  canal_arquivo   input read from a regular file
  canal_pty       input typed at a pseudo-terminal (echo and output mapping off, so the output
                  is the program's own bytes); `Terminal` drives one interactively.
Every runner returns (status, stdout bytes, stderr bytes).
"""

import os
import pty
import re
import select
import signal
import subprocess
import sys
import tempfile
import termios
import time
import unittest

ESC = b"\x1b"
NORMAL = ESC + b"[0m"
REALCE = ESC + b"[1;7m"
VERMELHO = ESC + b"[31;7m"
APAGA = ESC + b"[2J"
RECUA = ESC + b"[17D"
MARCA = b"\xbb"  # level marker of the listing, one raw byte
LIMITE_ARQUIVO = 8388608  # largest file the loader accepts

ESPERA = 10.0  # seconds any single wait for the program may take before the test fails


class _Variavel:
    """A figure whose value the test does not fix, matched by the form of its text alone."""

    def __init__(self, nome, padrao):
        self.nome = nome
        self.padrao = re.compile(padrao)

    def __repr__(self):
        return "<%s>" % self.nome


# The time figure of the insert report, followed by "s": six decimals below a thousandth, so
# "0.000ddd" (or "0.001000", a value just below it rounded up), three decimals from there, so
# never "0.000".
TEMPO = _Variavel("TEMPO", rb"0\.000\d{3}s|0\.001000s|(?!0\.000s)\d+\.\d{3}s")
# The same figure, known to be above zero: a large file's insertions take measurable time.
TEMPO_MEDIDO = _Variavel("TEMPO_MEDIDO",
                         rb"(?!0\.000000s)(?:" + TEMPO.padrao.pattern + rb")")
# A count that a session does not check (the comparisons of a fixture loaded for a listing).
NUMERO = _Variavel("NUMERO", rb"\d+(?=\s)")
_INCOMPLETO = re.compile(rb"[0-9.]{0,20}")  # what may still grow into one of them


# ---------------------------------------------------------------- expected output builders

def junta(*partes):
    """Flattens bytes, TEMPO and lists of them into one transcript, merging adjacent bytes."""
    saida = []
    for parte in partes:
        itens = parte if isinstance(parte, list) else [parte]
        for item in itens:
            if isinstance(item, bytes) and saida and isinstance(saida[-1], bytes):
                saida[-1] += item
            elif item != b"":
                saida.append(item)
    return saida


def inicio():
    """Start-up: attributes off, display erased, nothing else."""
    return [NORMAL + APAGA]


def menu(total, arquivos):
    """The menu screen up to the cursor move before the reply is read."""
    return [REALCE + b"\n\n\n\n\n    -= ARVORE DE BUSCA AVL =-   \n" + NORMAL
            + b" ------------------------------\n"
            + b" Total de Elementos: %d\n" % total
            + b" Arquivos Inseridos: %d\n" % arquivos
            + b",------------------------------,\n"
            + b"| [1] Inserir Arquivo de Dados |\n"
            + b"| [2] Buscar  Palavra          |\n"
            + b"| [3] Remover Palavra          |\n"
            + b"| [4] Limpar estrutura AVL     |\n"
            + b"| [5] Imprimir Dados           |\n"
            + REALCE
            + b"| [0]         Sair             |\n"
            + b"\n            >>   <<             "
            + RECUA]


FIM_MENU = NORMAL + b"\n\n\n"  # what the menu writes once a reply (or end of input) is read


def opcao(total, arquivos):
    """The menu drawn with these counters and answered."""
    return junta(menu(total, arquivos), FIM_MENU)


def msg(texto):
    return [REALCE + b"\n\n\t" + texto + b"\n\n" + NORMAL]


def erro(texto):
    return [VERMELHO + b"\n\n\t\a" + texto + b"\n\n" + NORMAL]


ARVORE_VAZIA = erro(b"Arvore Vazia!")
OPCAO_INVALIDA = erro(b"Opcao Invalida!!")
NAO_ENCONTRADA = erro(b"Palavra nao encontrada.")
NAO_ENCONTRADO = erro(b"Elemento nao encontrado!")
REMOVIDO = msg(b"Elemento removido com sucesso.")
PAUSA = msg(b"Tecle <ENTER> para continuar")

PEDE_CHAVE = [b"\tEntre com a chave: "]
PEDE_NOME = [b"\n\tNome do Arquivo: "]
PEDE_LINHAS = [b"\n\t>> Quantidade de linhas exibidas por vez: "]


def achada(palavra, repeticoes):
    """Answer of a search that found the word."""
    return junta(msg(b"Sucesso na busca:"),
                 b"\n\tPalavra: " + palavra + b"\n\tRepeticoes: %d\n" % repeticoes)


def relatorio(comparacoes, tempo=TEMPO):
    """Insert report after the name prompt. comparacoes is a number or NUMERO; tempo is TEMPO,
    TEMPO_MEDIDO or the exact figure b"0.000000"."""
    figura = tempo if isinstance(tempo, _Variavel) else tempo + b"s"
    contagem = comparacoes if comparacoes is NUMERO else b"%d" % comparacoes
    return junta(msg(b"Insercao Concluida"),
                 b"\t>> Numero total de comparacoes: ", contagem, b"\n",
                 b"\t>> Tempo de CPU gasto: ", figura)


def verbete(palavra, marcas, repeticoes):
    """One listing entry: an empty line, the word line and the count line."""
    prefixo = MARCA * marcas
    return [b"\n" + prefixo + b"Palavra: \"" + palavra + b"\"\n"
            + prefixo + b"Repeticoes: [%d]\n" % repeticoes]


def listagem(verbetes, pausas_antes):
    """The entries (palavra, marcas, repeticoes) in order, with the pause banner before every
    entry whose 1-based position is in pausas_antes. The erase and prompt are not included."""
    saida = []
    for posicao, (palavra, marcas, repeticoes) in enumerate(verbetes, start=1):
        if posicao in pausas_antes:
            saida = junta(saida, PAUSA)
        saida = junta(saida, verbete(palavra, marcas, repeticoes))
    return saida


def abre_listagem():
    """Option 5 on a tree with words: erase, then the page-size prompt."""
    return junta(APAGA, PEDE_LINHAS)


def falha_abrir(nome):
    return [b"\nErro.: Nao foi possivel abrir " + nome + b"\n"]


def falha_tamanho(nome):
    return [b"\nErro.: O arquivo " + nome
            + b" excede o tamanho maximo de %d bytes permitidos\n" % LIMITE_ARQUIVO]


FALTA_NOME = [b"\nErro.: Nome do arquivo nao informado\n"]


def para_terminal(transcricao):
    """The same transcript as a terminal with default settings shows it: every line feed that
    the program writes reaches the screen as carriage return and line feed."""
    return [p.replace(b"\n", b"\r\n") if isinstance(p, bytes) else p
            for p in junta(transcricao)]


# ---------------------------------------------------------------- comparison

FALTA = "falta"  # the output ended (so far) inside or before the expected piece


def casa(saida, pos, pecas):
    """Walks saida from pos along pecas. Returns (pos after the match, None, b"") when all of
    them match, (pos, FALTA, expected rest) when saida is a proper prefix of a match, or (pos,
    reason, expected rest) at the first byte that differs."""
    pecas = junta(pecas)
    for i, peca in enumerate(pecas):
        resto = saida[pos:]
        if isinstance(peca, _Variavel):
            m = peca.padrao.match(saida, pos)
            if m:
                pos = m.end()
                continue
            adiante = _texto(pecas[i:])
            if _INCOMPLETO.fullmatch(resto):
                return pos, FALTA, adiante
            return pos, "%r in the wrong form" % peca, adiante
        if saida.startswith(peca, pos):
            pos += len(peca)
            continue
        comum = 0
        while comum < min(len(resto), len(peca)) and resto[comum] == peca[comum]:
            comum += 1
        adiante = _texto([peca[comum:]] + list(pecas[i + 1:]))
        if comum == len(resto):
            return pos + comum, FALTA, adiante
        return pos + comum, "bytes differ", adiante
    return pos, None, b""


def _texto(pecas):
    return b"".join(p if isinstance(p, bytes) else repr(p).encode() for p in pecas)


def mostra_diferenca(saida, pos, motivo, esperado):
    """A readable account of where the output left the expected transcript."""
    return ("%s at output byte %d\n  after:    %r\n  expected: %r\n  got:      %r" % (
        motivo, pos, saida[max(0, pos - 100):pos], esperado[:120], saida[pos:pos + 120]))


def confere(teste, saida, pecas):
    """Fails teste unless saida is exactly the transcript pecas."""
    pos, motivo, esperado = casa(saida, 0, pecas)
    if motivo is None and pos != len(saida):
        motivo = "output goes on after the transcript"
    elif motivo == FALTA:
        motivo = "output ends early"
    if motivo is not None:
        teste.fail(mostra_diferenca(saida, pos, motivo, esperado))


# ---------------------------------------------------------------- runners

def canal_pipe(programa, entrada, pasta):
    r = subprocess.run([programa], input=entrada, stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE, cwd=pasta, timeout=ESPERA)
    return r.returncode, r.stdout, r.stderr


def canal_arquivo(programa, entrada, pasta):
    with tempfile.TemporaryFile(dir=pasta) as f:
        f.write(entrada)
        f.seek(0)
        r = subprocess.run([programa], stdin=f, stdout=subprocess.PIPE,
                           stderr=subprocess.PIPE, cwd=pasta, timeout=ESPERA)
    return r.returncode, r.stdout, r.stderr


FIM_DE_ENTRADA = b"\x04"  # the terminal's end-of-file character, typed at the start of a line


class Terminal:
    """contavoc running on a pseudo-terminal in line mode. By default the terminal's echo and
    its mapping of line feed to carriage return and line feed are off, so what is read from it
    is exactly what the program wrote; padrao=True keeps the terminal's default settings."""

    def __init__(self, programa, pasta, padrao=False):
        self.mestre, escravo = pty.openpty()
        if not padrao:
            modos = termios.tcgetattr(escravo)
            modos[1] &= ~termios.ONLCR  # oflag
            modos[3] &= ~(termios.ECHO | termios.ECHONL)  # lflag; ICANON stays on
            termios.tcsetattr(escravo, termios.TCSANOW, modos)
        self.processo = subprocess.Popen([programa], stdin=escravo, stdout=escravo,
                                         stderr=subprocess.PIPE, cwd=pasta,
                                         start_new_session=True)
        os.close(escravo)
        self.saida = b""
        self.erros = b""
        self.pos = 0  # how much of saida the expectations have accounted for
        self.fechado = False  # the program's side of the terminal is closed
        self.erros_fechados = False  # its error stream is at its end

    def _le(self, ate):
        """Reads what arrives until the deadline; False once the program's side is closed."""
        fontes = ([] if self.erros_fechados else [self.processo.stderr]) + \
            ([] if self.fechado else [self.mestre])
        if not fontes:
            return False
        prontos, _, _ = select.select(fontes, [], [], max(0.0, ate - time.monotonic()))
        for fonte in prontos:
            if fonte is self.mestre:
                try:
                    dados = os.read(self.mestre, 65536)
                except OSError:  # EIO: every descriptor of the program's side is closed
                    dados = b""
                if dados:
                    self.saida += dados
                else:
                    self.fechado = True
            else:
                dados = self.processo.stderr.read1(65536)
                self.erros += dados
                self.erros_fechados = not dados
        return bool(prontos)

    def envia(self, dados):
        """Types dados at the keyboard."""
        while dados:
            escritos = os.write(self.mestre, dados)
            dados = dados[escritos:]

    def espera(self, teste, pecas, prazo=ESPERA):
        """Waits until the output since the last expectation is exactly pecas so far; fails
        teste when it differs or does not arrive in time."""
        ate = time.monotonic() + prazo
        while True:
            pos, motivo, esperado = casa(self.saida, self.pos, pecas)
            if motivo is None:
                self.pos = pos
                return
            if motivo != FALTA:
                self.encerra()
                teste.fail(mostra_diferenca(self.saida, pos, motivo, esperado))
            if self.fechado or time.monotonic() >= ate:
                self.encerra()
                teste.fail(mostra_diferenca(self.saida, pos, "output stops early", esperado))
            self._le(ate)

    def silencio(self, teste, segundos=0.3):
        """Fails teste if the program writes anything within segundos: it must be waiting."""
        ate = time.monotonic() + segundos
        while time.monotonic() < ate and not self.fechado:
            self._le(ate)
        if len(self.saida) > self.pos or self.fechado:
            extra = self.saida[self.pos:]
            self.encerra()
            teste.fail("the program did not wait: it wrote %r%s" % (
                extra[:200], " and ended" if self.fechado else ""))

    def termina(self, prazo=ESPERA):
        """Waits for the program to end; returns (status, whole output, error output)."""
        ate = time.monotonic() + prazo
        while not self.fechado and time.monotonic() < ate:
            self._le(ate)
        try:
            self.processo.wait(timeout=max(0.1, ate - time.monotonic()))
        except subprocess.TimeoutExpired:
            self.encerra()
            return None, self.saida, self.erros
        self.erros += self.processo.stderr.read()
        self.encerra()
        return self.processo.returncode, self.saida, self.erros

    def encerra(self):
        """Stops the program if it still runs and releases the terminal."""
        if self.processo.poll() is None:
            os.kill(self.processo.pid, signal.SIGKILL)
            self.processo.wait()
        if self.mestre is not None:
            os.close(self.mestre)
            self.mestre = None
        self.processo.stderr.close()


def canal_pty(programa, entrada, pasta):
    """Types the whole input ahead, then the end-of-file character (which a program that ends
    before reading it never sees)."""
    terminal = Terminal(programa, pasta)
    terminal.envia(entrada + FIM_DE_ENTRADA)
    status, saida, erros = terminal.termina()
    return status, saida, erros


CANAIS = (("pipe", canal_pipe), ("file", canal_arquivo), ("pty", canal_pty))


# ---------------------------------------------------------------- test case base and main

PROGRAMA = None  # path of the contavoc under test, from the command line


class Dialogo(unittest.TestCase):
    """A test case with a scratch directory (the program's working directory) per test."""

    def setUp(self):
        self._pasta = tempfile.TemporaryDirectory(prefix="contavoc-dialogo-")
        self.pasta = self._pasta.name
        self.addCleanup(self._pasta.cleanup)

    def arquivo(self, nome, conteudo):
        """Writes a fixture file into the working directory; returns its name as bytes."""
        with open(os.path.join(self.pasta, nome), "wb") as f:
            f.write(conteudo)
        return nome.encode()

    def sessao(self, entrada, esperado, status=0, canais=CANAIS):
        """Runs one session through every channel and compares output and status exactly."""
        for nome, canal in canais:
            with self.subTest(canal=nome):
                obtido, saida, erros = canal(PROGRAMA, entrada, self.pasta)
                confere(self, saida, esperado)
                self.assertEqual(obtido, status, "exit status")
                self.assertEqual(erros, b"", "nothing goes to the error stream")

    def terminal(self, padrao=False):
        t = Terminal(PROGRAMA, self.pasta, padrao)
        self.addCleanup(t.encerra)
        return t


def principal():
    """Entry point of every dialogue test script: `python3 script path/to/contavoc`."""
    global PROGRAMA
    if len(sys.argv) != 2 or not os.access(sys.argv[1], os.X_OK):
        print("usage: %s path/to/contavoc" % sys.argv[0])
        sys.exit(2)
    PROGRAMA = os.path.abspath(sys.argv[1])
    script = os.path.splitext(os.path.basename(sys.argv[0]))[0]
    programa = unittest.main(argv=[sys.argv[0]], exit=False, verbosity=1)
    r = programa.result
    falhas = len(r.failures) + len(r.errors)
    print("%s: %d tests, %d failed, %d skipped" % (script, r.testsRun, falhas, len(r.skipped)))
    sys.exit(0 if falhas == 0 and r.wasSuccessful() else 1)
