"""The contavoc dialogue as the tests see it: the bytes the program must write, a model that works
out the figures it must show, and the ways of feeding it input.

A transcript is a list of pieces: bytes, which the program must write exactly; TEMPO, the insert
report's time figure, matched by its format only (the machine's speed decides the value); and
NUMERO, a count that a session leaves unchecked. `confere` walks a program's output along such a
list and names the first byte that differs.

The model, written here independently of the program: `palavras` (the word rule), `Arvore` (an
AVL tree that counts comparisons as insertion does), `pausas` (where a listing's pages end) and
`Roteiro` (a session written down twice at once, as the lines typed and the transcript they
bring).

Runners, each with a deadline that follows the program's progress (Prazo) and a cap on the output
(a menu that consumes nothing draws itself for ever):
  canal_pipe      input through a pipe, fed as a writer chooses (ALIMENTACOES): whole, written
                  before the program starts; a line at a time; or a byte at a time (a large input
                  in a few thousand pieces). Each line or byte is written only once the program
                  has read everything before it and waits for more, so every read it makes
                  returns that one piece: the slowest writer there is.
  canal_arquivo   input read from a regular file
  canal_pty       input typed at a pseudo-terminal (echo and output mapping off, so the output
                  is the program's own bytes); `Terminal` drives one interactively.
Every runner returns (status, stdout bytes, stderr bytes). `Dialogo.sessao` runs one session
every way and expects the same transcript and exit status from each.
"""

import concurrent.futures
import fcntl
import os
import pty
import re
import select
import shlex
import signal
import subprocess
import sys
import tempfile
import termios
import threading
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

# How long a test waits for the program (see Prazo): the seconds it may go with no sign of
# progress before it counts as stopped, and the seconds any one wait may take in all, progress or
# not, for a program that computes without end. Neither is a measure of speed: a slow emulator or
# a host busy many times over keeps showing progress, and only a program that stopped runs out.
ESPERA = 30.0
PRAZO_TOTAL = 1800.0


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
    saida, seguidos = [], []
    for parte in partes:
        for item in parte if isinstance(parte, list) else [parte]:
            if isinstance(item, (bytes, bytearray)):
                if item:
                    seguidos.append(bytes(item))
                continue
            if seguidos:
                saida.append(b"".join(seguidos))
                seguidos = []
            saida.append(item)
    if seguidos:
        saida.append(b"".join(seguidos))
    return saida


def latin1(pecas):
    """The bytes of a transcript without figures as text, for checks that read output so."""
    return b"".join(junta(pecas)).decode("latin-1")


def inicio():
    """Start-up: attributes off, display erased, nothing else."""
    return [NORMAL + APAGA]


BARRA = b"\n            >>   <<             " + RECUA  # the input bar, the cursor moved into it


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
            + BARRA]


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

ROTULO_COMPARACOES = b"\t>> Numero total de comparacoes: "
ROTULO_TEMPO = b"\t>> Tempo de CPU gasto: "


def achada(palavra, repeticoes):
    """Answer of a search that found the word."""
    return junta(msg(b"Sucesso na busca:"),
                 b"\n\tPalavra: " + palavra + b"\n\tRepeticoes: %d\n" % repeticoes)


def relatorio(comparacoes, tempo=TEMPO):
    """Insert report after the name prompt. comparacoes is a number or NUMERO; tempo is TEMPO,
    TEMPO_MEDIDO or the exact figure b"0.000000"."""
    figura = tempo if isinstance(tempo, _Variavel) else tempo + b"s"
    contagem = comparacoes if comparacoes is NUMERO else b"%d" % comparacoes
    return junta(msg(b"Insercao Concluida"), ROTULO_COMPARACOES, contagem, b"\n",
                 ROTULO_TEMPO, figura)


def verbete(palavra, marcas, repeticoes):
    """One listing entry: an empty line, the word line and the count line."""
    prefixo = MARCA * marcas
    return [b"\n" + prefixo + b"Palavra: \"" + palavra + b"\"\n"
            + prefixo + b"Repeticoes: [%d]\n" % repeticoes]


def listagem(verbetes, pausas_antes):
    """The entries (palavra, marcas, repeticoes) in order, with the pause banner before every
    entry whose 1-based position is in pausas_antes. The erase and prompt are not included."""
    partes = []
    for posicao, (palavra, marcas, repeticoes) in enumerate(verbetes, start=1):
        if posicao in pausas_antes:
            partes += PAUSA
        partes += verbete(palavra, marcas, repeticoes)
    return junta(partes)


def abre_listagem():
    """Option 5 on a tree with words: erase, then the page-size prompt."""
    return junta(APAGA, PEDE_LINHAS)


def falha_abrir(nome):
    return [b"\nErro.: Nao foi possivel abrir " + nome + b"\n"]


def falha_tamanho(nome):
    return [b"\nErro.: O arquivo " + nome
            + b" excede o tamanho maximo de %d bytes permitidos\n" % LIMITE_ARQUIVO]


FALTA_NOME = [b"\nErro.: Nome do arquivo nao informado\n"]
# The two messages of storage refused: the loader's, and everyone else's.
ESPACO_INSUFICIENTE = [b"\nErro.: Espaco em memoria insuficiente\n"]
MEMORIA_INSUFICIENTE = [b"\n\tErro: memoria insuficiente!\n"]


def para_terminal(transcricao):
    """The same transcript as a terminal with default settings shows it: every line feed that
    the program writes reaches the screen as carriage return and line feed."""
    return [p.replace(b"\n", b"\r\n") if isinstance(p, bytes) else p
            for p in junta(transcricao)]


# ---------------------------------------------------------------- the model

_SEPARADOR = re.compile(rb"[^A-Za-z]+")


def palavras(conteudo):
    """The words of a file's bytes: the text ends at its first zero byte, words are runs of
    A-Z a-z folded to lower case and cut to their first 20 letters."""
    texto = conteudo.split(b"\x00", 1)[0]
    return [p[:20].lower().decode("ascii") for p in _SEPARADOR.split(texto) if p]


class Arvore:
    """An AVL tree of words that counts comparisons as insertion does: one where the word goes
    left, two where it goes right or is found equal, none at the empty slot that takes it."""

    # A node is a list [word, repetitions, left, right, balance], balance = right - left height.
    def __init__(self):
        self.raiz = None
        self.comparacoes = 0

    def insere(self, palavra):
        caminho = []  # (node, went_right) from the root down
        no = self.raiz
        while no is not None:
            self.comparacoes += 1
            if palavra < no[0]:
                caminho.append((no, False))
                no = no[2]
                continue
            self.comparacoes += 1
            if palavra > no[0]:
                caminho.append((no, True))
                no = no[3]
                continue
            no[1] += 1
            return
        novo = [palavra, 0, None, None, 0]
        if not caminho:
            self.raiz = novo
            return
        pai, direita = caminho[-1]
        pai[3 if direita else 2] = novo
        # Walk back up while the subtree below has grown.
        for i in range(len(caminho) - 1, -1, -1):
            no, direita = caminho[i]
            no[4] += 1 if direita else -1
            if no[4] == 0:
                return
            if no[4] in (1, -1):
                continue
            topo = self._equilibra(no)
            if i == 0:
                self.raiz = topo
            else:
                acima, lado = caminho[i - 1]
                acima[3 if lado else 2] = topo
            return

    @staticmethod
    def _equilibra(no):
        """Single or double rotation of a node whose balance has reached +-2; returns the top."""
        if no[4] == 2:
            filho = no[3]
            if filho[4] == 1:
                no[3], filho[2] = filho[2], no
                no[4] = filho[4] = 0
                return filho
            neto = filho[2]
            filho[2], no[3] = neto[3], neto[2]
            neto[2], neto[3] = no, filho
            no[4] = -1 if neto[4] == 1 else 0
            filho[4] = 1 if neto[4] == -1 else 0
            neto[4] = 0
            return neto
        filho = no[2]
        if filho[4] == -1:
            no[2], filho[3] = filho[3], no
            no[4] = filho[4] = 0
            return filho
        neto = filho[3]
        filho[3], no[2] = neto[2], neto[3]
        neto[2], neto[3] = filho, no
        no[4] = 1 if neto[4] == -1 else 0
        filho[4] = -1 if neto[4] == 1 else 0
        neto[4] = 0
        return neto

    def no(self, palavra):
        """The node that holds a word, or None."""
        no = self.raiz
        while no is not None and no[0] != palavra:
            no = no[2] if palavra < no[0] else no[3]
        return no

    def repete(self, contagem, vezes):
        """Inserts, vezes times over, words that the tree already holds, given as a mapping from
        word to occurrences; returns the comparisons. No shape changes, so each occurrence costs
        its word's path and nothing needs simulating one by one."""
        comparacoes = 0
        for palavra, n in contagem.items():
            comparacoes += vezes * n * self.custo(palavra)
            self.no(palavra)[1] += vezes * n
        self.comparacoes += comparacoes
        return comparacoes

    def custo(self, palavra):
        """Comparisons that inserting a word already in the tree costs now."""
        no, custo = self.raiz, 0
        while no is not None:
            if palavra < no[0]:
                custo, no = custo + 1, no[2]
            elif palavra > no[0]:
                custo, no = custo + 2, no[3]
            else:
                return custo + 2
        raise KeyError(palavra)

    def em_ordem(self):
        """(word, repetitions, depth) in ascending order, the root at depth 1."""
        pilha, no, profundidade = [], self.raiz, 1
        while pilha or no is not None:
            while no is not None:
                pilha.append((no, profundidade))
                no, profundidade = no[2], profundidade + 1
            no, profundidade = pilha.pop()
            yield no[0], no[1], profundidade
            no, profundidade = no[3], profundidade + 1

    def altura(self):
        return max((p for _, _, p in self.em_ordem()), default=0)

    def verbetes(self):
        """The listing's entries (palavra, marcas, repeticoes) in order."""
        return [(p.encode(), profundidade - 1, r) for p, r, profundidade in self.em_ordem()]


def carrega(arvore, lista):
    """Inserts a file's words; returns the comparisons that this file's insertions made."""
    antes = arvore.comparacoes
    for p in lista:
        arvore.insere(p)
    return arvore.comparacoes - antes


def pausas(quantos, linhas_por_vez):
    """The 1-based positions of the entries that a pause comes before, for a listing of quantos
    entries of three lines each, pages of linhas_por_vez lines."""
    antes, usadas = set(), 0
    for posicao in range(1, quantos + 1):
        usadas += 3
        if usadas >= linhas_por_vez:
            antes.add(posicao)
            usadas = 3
    return antes


class Roteiro:
    """A session written down twice at once: the lines to type and the transcript they bring.

    Every command appends its typed line(s) to `entrada` and what the program must print to
    `saida`, keeping the menu's two counters as the program should."""

    def __init__(self):
        self.entrada = []
        self.saida = inicio()
        self.total = 0
        self.arquivos = 0

    def escreve(self, *pecas):
        """What the program prints next, beyond what the commands below account for."""
        self.saida += junta(*pecas)

    def opcao(self, texto):
        """Types an option at the menu, as it is written (any token or tokens)."""
        self.escreve(menu(self.total, self.arquivos), FIM_MENU)
        self.entrada.append(texto + b"\n")

    def carga(self, nome, comparacoes, quantas, tempo=TEMPO):
        """Option 1 with a file of `quantas` words whose insertion costs `comparacoes`."""
        self.opcao(b"1")
        self.entrada.append(nome + b"\n")
        self.escreve(PEDE_NOME, relatorio(comparacoes, tempo))
        self.total += quantas
        self.arquivos += 1

    def insere(self, nome, arvore, lista, tempo=TEMPO):
        """Option 1 with a file whose words are `lista`, inserted into the model `arvore`."""
        self.carga(nome, carrega(arvore, lista), len(lista), tempo)

    def busca(self, chave, arvore):
        self.opcao(b"2")
        if arvore.raiz is None:
            self.escreve(ARVORE_VAZIA)
            return
        self.entrada.append(chave + b"\n")
        no = arvore.no(chave.decode("latin-1"))
        self.escreve(PEDE_CHAVE, achada(chave, no[1]) if no is not None else NAO_ENCONTRADA)

    def lista(self, arvore, linhas_por_vez):
        """Option 5 with a page size that must never pause (nothing here answers a pause)."""
        verbetes = arvore.verbetes()
        assert not pausas(len(verbetes), linhas_por_vez)
        self.opcao(b"5")
        if arvore.raiz is None:
            self.escreve(ARVORE_VAZIA)
            return
        self.entrada.append(b"%d\n" % linhas_por_vez)
        self.escreve(abre_listagem(), listagem(verbetes, set()))

    def limpa(self, arvore):
        self.opcao(b"4")
        arvore.raiz = None
        self.total = self.arquivos = 0
        self.escreve(APAGA)

    def sai(self):
        self.opcao(b"0")

    def bytes_entrada(self):
        return b"".join(self.entrada)

    def transcricao(self):
        return junta(self.saida)


# ---------------------------------------------------------------- comparison

FALTA = "falta"  # the output ended (so far) inside or before the expected piece


def _prefixo_comum(saida, pos, peca):
    """How many bytes of peca saida holds from pos on."""
    baixo, alto = 0, min(len(saida) - pos, len(peca))
    with memoryview(saida) as vista, memoryview(peca) as esperada:
        while baixo < alto:  # the answer lies in [baixo, alto]
            meio = (baixo + alto + 1) // 2
            if vista[pos:pos + meio] == esperada[:meio]:
                baixo = meio
            else:
                alto = meio - 1
    return baixo


def casa(saida, pos, pecas):
    """Walks saida from pos along pecas. Returns (pos after the match, None, b"") when all of
    them match, (pos, FALTA, expected rest) when saida is a proper prefix of a match, or (pos,
    reason, expected rest) at the first byte that differs."""
    pecas = junta(pecas)
    for i, peca in enumerate(pecas):
        if isinstance(peca, _Variavel):
            m = peca.padrao.match(saida, pos)
            if m:
                pos = m.end()
                continue
            adiante = _texto(pecas[i:])
            if _INCOMPLETO.fullmatch(saida, pos):
                return pos, FALTA, adiante
            return pos, "%r in the wrong form" % peca, adiante
        if saida.startswith(peca, pos):
            pos += len(peca)
            continue
        comum = _prefixo_comum(saida, pos, peca)
        adiante = _texto([peca[comum:]] + pecas[i + 1:])
        if pos + comum == len(saida):
            return pos + comum, FALTA, adiante
        return pos + comum, "bytes differ", adiante
    return pos, None, b""


def _texto(pecas, limite=200):
    """The start of a transcript as bytes, its figures by name."""
    partes, tamanho = [], 0
    for p in pecas:
        partes.append(p[:limite] if isinstance(p, bytes) else repr(p).encode())
        tamanho += len(partes[-1])
        if tamanho >= limite:
            break
    return b"".join(partes)


def mostra_diferenca(saida, pos, motivo, esperado):
    """A readable account of where the output left the expected transcript."""
    return ("%s at output byte %d of %d\n  after:    %r\n  expected: %r\n  got:      %r" % (
        motivo, pos, len(saida), bytes(saida[max(0, pos - 100):pos]), esperado[:120],
        bytes(saida[pos:pos + 120])))


def diferenca(saida, pecas):
    """None when saida is exactly the transcript pecas, else where and how it differs."""
    pos, motivo, esperado = casa(saida, 0, pecas)
    if motivo is None and pos != len(saida):
        motivo = "output goes on after the transcript"
    elif motivo == FALTA:
        motivo = "output ends early"
    return None if motivo is None else mostra_diferenca(saida, pos, motivo, esperado)


def confere(teste, saida, pecas):
    """Fails teste unless saida is exactly the transcript pecas."""
    problema = diferenca(saida, pecas)
    if problema is not None:
        teste.fail(problema)


def contem(saida, pecas):
    """Whether the transcript pecas appears somewhere in saida."""
    pecas = junta(pecas)
    primeira = pecas[0]
    i = saida.find(primeira)
    while i >= 0:
        if casa(saida, i, pecas)[1] is None:
            return True
        i = saida.find(primeira, i + 1)
    return False


# ---------------------------------------------------------------- runners

class Falha(AssertionError):
    """A run that had to be stopped: it hung, or went on writing without end."""


OLHADA = 0.25  # seconds between two looks at a program's progress, and the longest nap of a wait


def progresso(pid):
    """What /proc shows of the work of process pid and every process it started that still runs:
    (bytes they have read and written, whether one of them runs or waits for a processor), or
    None where it shows nothing (no such process, or no /proc)."""
    trocados, ativo, vistos = 0, False, 0
    pendentes = [pid]
    while pendentes:
        numero = pendentes.pop()
        try:
            with open("/proc/%d/io" % numero) as f:
                for linha in f:
                    nome, _, valor = linha.partition(":")
                    if nome in ("rchar", "wchar"):
                        trocados += int(valor)
            for tarefa in os.listdir("/proc/%d/task" % numero):
                with open("/proc/%d/task/%s/stat" % (numero, tarefa)) as f:
                    ativo = ativo or f.read().rsplit(")", 1)[1].split()[0] == "R"
                with open("/proc/%d/task/%s/children" % (numero, tarefa)) as f:
                    pendentes += [int(filho) for filho in f.read().split()]
        except (OSError, ValueError, IndexError):  # gone meanwhile, or /proc shows less
            continue
        vistos += 1
    return (trocados, ativo) if vistos else None


class Prazo:
    """How long a wait for a program may go on: until it has shown no progress for `parado`
    seconds, or `total` seconds have passed in all. Progress is what the test sees (avanca: a
    byte arrives, the program takes input) and, once vigia names its process, what /proc shows
    of it and the processes it started: a byte read or written, or one of them running or
    waiting for a processor. A slow program (an emulator, a host busy many times over) keeps
    moving its deadline; one that stopped, asleep with nothing to do, is caught `parado`
    seconds after it stopped. Time in which the test itself was not running counts for the
    program: a starved test says nothing of it."""

    def __init__(self, parado=ESPERA, total=PRAZO_TOTAL, pid=None):
        agora = time.monotonic()
        self.parado, self.total = parado, total
        self.fim = agora + total
        self.ultimo = agora  # the last progress
        self.olhado = agora  # the last look at /proc
        self.chamado = agora  # the last time the test asked
        self.pid = pid
        self.marca = None  # the bytes read and written at the last look

    def vigia(self, pid):
        """Watches process pid (and what it starts) from now on; returns the deadline."""
        self.pid = pid
        return self

    def avanca(self):
        """The program has made progress that the test saw."""
        self.ultimo = time.monotonic()

    def passou(self):
        """Whether the wait must end: no progress for too long, or too long in all."""
        agora = time.monotonic()
        if agora - self.chamado > 2 * OLHADA:  # the test was away: that time is not held against
            self.ultimo += agora - self.chamado - OLHADA  # the program
        self.chamado = agora
        if self.pid is not None and agora - self.olhado >= OLHADA:
            self.olhado = agora
            visto = progresso(self.pid)
            if visto is not None:
                if visto[1] or visto[0] != self.marca:
                    self.ultimo = agora
                self.marca = visto[0]
        return agora >= self.fim or agora >= self.ultimo + self.parado

    def restante(self):
        """How long a wait may sleep before it asks passou again."""
        agora = time.monotonic()
        return max(0.0, min(OLHADA, self.fim - agora, self.ultimo + self.parado - agora))

    def motivo(self):
        """Why the wait ended, for a failure's message."""
        if time.monotonic() >= self.fim:
            return "not done within %g s in all" % self.total
        return ("no progress for %g s: the program read nothing, wrote nothing and asked for no "
                "processor time" % self.parado)


def como_prazo(prazo, pid=None):
    """A deadline from what a caller gives: a Prazo as it is (watching pid if it watches
    nothing yet), or seconds without progress."""
    if not isinstance(prazo, Prazo):
        prazo = Prazo(prazo)
    if prazo.pid is None and pid is not None:
        prazo.vigia(pid)
    return prazo


class _Execucao:
    """contavoc started on a given standard input, in pasta, its output and error streams
    gathered by threads (each byte that arrives is progress for prazo). Past limite bytes of
    output the program is killed."""

    def __init__(self, programa, entrada, pasta, limite=None, antes=None, prazo=None):
        self.limite = limite
        self.excesso = False
        self.processo = subprocess.Popen(comando(programa), stdin=entrada, stdout=subprocess.PIPE,
                                         stderr=subprocess.PIPE, cwd=pasta, preexec_fn=antes)
        self.prazo = como_prazo(ESPERA if prazo is None else prazo, self.processo.pid)
        self.saida, self.erros = bytearray(), bytearray()
        self.leitores = [threading.Thread(target=self._junta, args=(f, d, c), daemon=True)
                         for f, d, c in ((self.processo.stdout, self.saida, limite),
                                         (self.processo.stderr, self.erros, None))]
        for leitor in self.leitores:
            leitor.start()

    def _junta(self, fluxo, destino, limite):
        while True:
            bloco = os.read(fluxo.fileno(), 1 << 16)
            if not bloco:
                return
            destino += bloco
            self.prazo.avanca()
            if limite is not None and len(destino) > limite:
                self.excesso = True
                self.processo.kill()
                return

    def ativo(self):
        return self.processo.poll() is None

    def parou(self, etapa):
        """Kills the program, which has stopped making progress in etapa, and fails the run."""
        self.mata()
        self._fecha(0.5)
        raise Falha("%s: %s; the output ends with %r"
                    % (etapa, self.prazo.motivo(), bytes(self.saida[-80:])))

    def termina(self):
        """Waits for the end while the program progresses; returns (status, output, error
        output)."""
        status = None
        while status is None:
            try:
                status = self.processo.wait(timeout=self.prazo.restante())
            except subprocess.TimeoutExpired:
                if self.prazo.passou():
                    break
        if status is None:
            self.mata()
        self._fecha(0.5 if status is None or self.excesso else ESPERA)
        if status is None:
            raise Falha("no end: %s; the output ends with %r"
                        % (self.prazo.motivo(), bytes(self.saida[-80:])))
        if self.excesso:
            raise Falha("went on writing past %d bytes; the output ends with %r"
                        % (self.limite, bytes(self.saida[-80:])))
        return status, bytes(self.saida), bytes(self.erros)

    def _fecha(self, espera):
        """Waits up to espera seconds for each stream's reader, closing the streams they
        finished (a child of the program's own may hold one open)."""
        for leitor, fluxo in zip(self.leitores, (self.processo.stdout, self.processo.stderr)):
            leitor.join(espera)
            if not leitor.is_alive():
                fluxo.close()

    def mata(self):
        if self.ativo():
            self.processo.kill()
        self.processo.wait()


def comunica(processo, entrada=None, prazo=ESPERA):
    """Popen.communicate, waiting while the process progresses (prazo: a Prazo, or seconds
    without progress) instead of for a fixed time: entrada is written to its standard input,
    which is then closed, and its output and error streams are gathered, each byte that arrives
    being progress. One that stops is killed, with its process group if it leads one, and fails
    the run. (Popen.communicate itself cannot go on writing its input after a timeout.)"""
    prazo = como_prazo(prazo, processo.pid)
    juntados = {}

    def junta(fluxo):
        while bloco := fluxo.read1(1 << 16):
            juntados[fluxo].append(bloco)
            prazo.avanca()

    def escreve():
        try:
            if entrada:
                processo.stdin.write(entrada)
            processo.stdin.close()
        except (BrokenPipeError, ValueError):  # it ended before reading all
            pass

    abertos = [f for f in (processo.stdout, processo.stderr) if f is not None and not f.closed]
    linhas = []
    for fluxo in abertos:
        juntados[fluxo] = []
        linhas.append(threading.Thread(target=junta, args=(fluxo,), daemon=True))
    if processo.stdin is not None and not processo.stdin.closed:
        linhas.append(threading.Thread(target=escreve, daemon=True))
    for linha in linhas:
        linha.start()
    while processo.poll() is None or any(linha.is_alive() for linha in linhas):
        if prazo.passou():
            break
        if processo.poll() is None:
            try:
                processo.wait(timeout=prazo.restante())
            except subprocess.TimeoutExpired:
                pass
        else:  # ended; a child of its own may still hold its output open
            for linha in linhas:
                linha.join(prazo.restante())
    parado = processo.poll() is None
    if parado:
        try:
            if os.getpgid(processo.pid) == processo.pid:
                os.killpg(processo.pid, signal.SIGKILL)
            else:
                processo.kill()
        except ProcessLookupError:
            pass
        processo.wait()
    for linha in linhas:
        linha.join(0.5)
    saida, erros = (b"".join(juntados[f]) if f in juntados else None
                    for f in (processo.stdout, processo.stderr))
    if not any(linha.is_alive() for linha in linhas):
        for fluxo in abertos:
            fluxo.close()
    if parado or any(linha.is_alive() for linha in linhas):
        raise Falha("%s: no end: %s; the output ends with %r" % (
            " ".join(map(str, processo.args)), prazo.motivo(), (saida or b"")[-80:]))
    return saida, erros


def roda(argumentos, entrada=None, prazo=ESPERA, **opcoes):
    """subprocess.run with standard output and error gathered (unless opcoes, given to Popen,
    say otherwise) that waits while the process progresses (comunica) instead of for a fixed
    time; entrada, if given, is written to its standard input."""
    if entrada is not None:
        opcoes["stdin"] = subprocess.PIPE
    opcoes.setdefault("stdout", subprocess.PIPE)
    opcoes.setdefault("stderr", subprocess.PIPE)
    with subprocess.Popen(argumentos, **opcoes) as processo:
        saida, erros = comunica(processo, entrada, prazo)
    return subprocess.CompletedProcess(argumentos, processo.returncode, saida, erros)


def ambiente_asan(*opcoes):
    """The environment of the tests with opcoes added to ASAN_OPTIONS, for a sanitized build
    (a plain one takes no notice): options given later win over those already there."""
    ambiente = dict(os.environ)
    ambiente["ASAN_OPTIONS"] = ":".join(filter(None, [ambiente.get("ASAN_OPTIONS")] + list(opcoes)))
    return ambiente


def por_linha(entrada):
    """The input as its writer hands it over a line at a time."""
    linhas = entrada.split(b"\n")
    return [linha + b"\n" for linha in linhas[:-1]] + ([linhas[-1]] if linhas[-1] else [])


PEDACOS = 4096  # pieces at most that one input is cut into a byte at a time


def por_byte(entrada):
    """The input a byte at a time; one of more than PEDACOS bytes in PEDACOS pieces or so."""
    tamanho = max(1, -(-len(entrada) // PEDACOS))
    return [entrada[i:i + tamanho] for i in range(0, len(entrada), tamanho)]


# Feeding a pipe: the name, and how the input is cut (None: whole).
ALIMENTACOES = (("whole", None), ("a line at a time", por_linha), ("a byte at a time", por_byte))

F_SETPIPE_SZ = 1031  # fcntl.F_SETPIPE_SZ from Python 3.10 on
# What /proc/PID/syscall shows of a program waiting for input: read on descriptor 0 (0 on
# x86-64; 63 on arm64 and riscv64, whose numbers are the generic table's), or a wait in poll
# (poll 7 and ppoll 271 on x86-64; ppoll 73 on arm64 and riscv64, which have no poll). A program
# run by qemu-user is the emulator's process, whose main thread makes this machine's own call.
_LE_ENTRADA = {"0", "63"}
_POLL = {"7", "271", "73"}
INTERVALO = 0.002  # seconds between two pieces where the program's state cannot be read


def _pendentes(descritor):
    """Bytes written to a pipe that its reader has not read yet."""
    quantos = bytearray(4)
    fcntl.ioctl(descritor, termios.FIONREAD, quantos)
    return int.from_bytes(quantos, sys.byteorder)


def aguarda_entrada(pid):
    """Whether the process waits for input (asleep reading descriptor 0 or in poll); None when
    its state cannot be read. The one test of it that every script uses."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            if f.read().rsplit(")", 1)[1].split()[0] != "S":
                return False
        with open("/proc/%d/syscall" % pid) as f:
            campos = f.read().split()
    except (OSError, IndexError):
        return None
    if not campos or campos[0] == "running":
        return False
    return (campos[0] in _LE_ENTRADA and campos[1:2] == ["0x0"]) or campos[0] in _POLL


def espera_vez(processo, escrita, ate, pid=None):
    """Waits until the process (a subprocess.Popen, or the one numbered pid that it started) has
    read all that the pipe escrita (its write end; None: no pipe to look at) holds and waits for
    more. ate is a Prazo, or seconds without progress. False once it has ended or the deadline
    has passed."""
    prazo = como_prazo(ate, processo.pid if pid is None else pid)
    intervalo = 0.0001
    pendentes = None
    while processo.poll() is None:
        agora = None if escrita is None else _pendentes(escrita)
        if agora is None or agora == 0:
            esperando = aguarda_entrada(processo.pid if pid is None else pid)
            if esperando is None:
                time.sleep(INTERVALO)
                return True
            if esperando:
                return True
        if agora != pendentes:  # it took some of the pipe: progress
            if pendentes is not None:
                prazo.avanca()
            pendentes = agora
        if prazo.passou():
            return False
        time.sleep(intervalo)
        intervalo = min(2 * intervalo, 0.005)
    return False


def _vez(execucao, escrita):
    """Waits until the program has read all the pipe holds and waits for more. False once it
    has ended; a program that stops before then fails the run."""
    if espera_vez(execucao.processo, escrita, execucao.prazo):
        return True
    if execucao.ativo():
        execucao.parou("waiting for the program to take its input")
    return False


def _escreve(escrita, dados, execucao):
    """Writes dados to the pipe (its end non-blocking) as the reader takes them. False once the
    reader is gone; a reader that stops taking them fails the run. The pipe is never closed
    for want of time: that would hand a slow program an end of input it must not see."""
    with memoryview(dados) as resto:
        while resto:
            if not select.select([], [escrita], [], execucao.prazo.restante())[1]:
                if execucao.prazo.passou():
                    execucao.parou("writing its input")
                continue
            try:
                resto = resto[os.write(escrita, resto):]
            except BlockingIOError:
                continue
            except BrokenPipeError:  # it ended before reading everything
                return False
            execucao.prazo.avanca()
    return True


def canal_pipe(programa, entrada, pasta, corte=None, prazo=ESPERA, limite=None, antes=None):
    """Input through a pipe: whole when corte is None, else in the pieces corte(entrada) makes,
    each written once the program waits for it. prazo: a Prazo, or seconds without progress.
    antes runs in the child before the program."""
    leitura, escrita = os.pipe()
    try:
        os.set_blocking(escrita, False)
        ja = 0
        if corte is None:  # all of it in the pipe before the program starts, where it fits
            if len(entrada) > 1 << 16:  # more than a pipe holds by default
                try:
                    fcntl.fcntl(escrita, F_SETPIPE_SZ, min(len(entrada), 1 << 20))
                except OSError:
                    pass
            try:
                ja = os.write(escrita, entrada) if entrada else 0
            except BlockingIOError:
                pass
        execucao = _Execucao(programa, leitura, pasta, limite, antes, prazo)
    except BaseException:
        os.close(escrita)
        raise
    finally:
        os.close(leitura)
    try:
        if corte is None:
            _escreve(escrita, entrada[ja:], execucao)
        else:
            for pedaco in corte(entrada):
                if not _vez(execucao, escrita) or not _escreve(escrita, pedaco, execucao):
                    break
    except BaseException:
        execucao.mata()
        raise
    finally:
        os.close(escrita)
    return execucao.termina()


def canal_arquivo(programa, entrada, pasta, prazo=ESPERA, limite=None, antes=None):
    with tempfile.TemporaryFile(dir=pasta) as f:
        f.write(entrada)
        f.seek(0)
        execucao = _Execucao(programa, f, pasta, limite, antes, prazo)
    return execucao.termina()


FIM_DE_ENTRADA = b"\x04"  # the terminal's end-of-file character, typed at the start of a line


class Terminal:
    """contavoc running on a pseudo-terminal in line mode. By default the terminal's echo and
    its mapping of line feed to carriage return and line feed are off, so what is read from it
    is exactly what the program wrote; padrao=True keeps the terminal's default settings.
    Past limite bytes of output the program is killed; antes runs in the child before it.
    Every wait follows the program's progress (Prazo)."""

    def __init__(self, programa, pasta, padrao=False, limite=None, antes=None):
        self.mestre, escravo = pty.openpty()
        if not padrao:
            modos = termios.tcgetattr(escravo)
            modos[1] &= ~termios.ONLCR  # oflag
            modos[3] &= ~(termios.ECHO | termios.ECHONL)  # lflag; ICANON stays on
            termios.tcsetattr(escravo, termios.TCSANOW, modos)
        self.processo = subprocess.Popen(comando(programa), stdin=escravo, stdout=escravo,
                                         stderr=subprocess.PIPE, cwd=pasta,
                                         start_new_session=True, preexec_fn=antes)
        os.close(escravo)
        os.set_blocking(self.mestre, False)  # typing ahead must not block on a full terminal
        self.limite = limite
        self.saida = b""
        self.erros = b""
        self.pos = 0  # how much of saida the expectations have accounted for
        self.fechado = False  # the program's side of the terminal is closed
        self.erros_fechados = False  # its error stream is at its end
        self.parada = None  # why termina gave up waiting for the end

    def _prazo(self, prazo):
        return como_prazo(prazo, self.processo.pid)

    def _le(self, prazo, escrita=False):
        """Reads what arrives (progress for prazo) for at most prazo.restante(); False once the
        program's side is closed. With escrita, returns as well once the terminal takes input."""
        fontes = ([] if self.erros_fechados else [self.processo.stderr]) + \
            ([] if self.fechado else [self.mestre])
        if not fontes:
            return False
        prontos, _, _ = select.select(fontes, [self.mestre] if escrita else [], [],
                                      prazo.restante())
        for fonte in prontos:
            if fonte is self.mestre:
                try:
                    dados = os.read(self.mestre, 65536)
                except BlockingIOError:
                    continue
                except OSError:  # EIO: every descriptor of the program's side is closed
                    dados = b""
                if dados:
                    self.saida += dados
                    prazo.avanca()
                else:
                    self.fechado = True
            else:
                dados = self.processo.stderr.read1(65536)
                self.erros += dados
                self.erros_fechados = not dados
                prazo.avanca()
        if self.limite is not None and len(self.saida) > self.limite:
            self.encerra()
            raise Falha("went on writing past %d bytes; the output ends with %r"
                        % (self.limite, self.saida[-80:]))
        return bool(prontos)

    def envia(self, dados, prazo=ESPERA):
        """Types dados at the keyboard, reading what the program writes meanwhile. A program
        that stops taking them fails the run."""
        prazo = self._prazo(prazo)
        while dados:
            try:
                escritos = os.write(self.mestre, dados)
            except BlockingIOError:
                escritos = 0
            if escritos:
                dados = dados[escritos:]
                prazo.avanca()
                continue
            if prazo.passou():
                self.encerra()
                raise Falha("typing at the terminal: %s; the output ends with %r"
                            % (prazo.motivo(), self.saida[-80:]))
            self._le(prazo, escrita=True)

    def espera(self, teste, pecas, prazo=ESPERA):
        """Waits until the output since the last expectation is exactly pecas so far; fails
        teste when it differs or does not arrive while the program progresses."""
        prazo = self._prazo(prazo)
        while True:
            pos, motivo, esperado = casa(self.saida, self.pos, pecas)
            if motivo is None:
                self.pos = pos
                return
            if motivo != FALTA:
                self.encerra()
                teste.fail(mostra_diferenca(self.saida, pos, motivo, esperado))
            if self.fechado or prazo.passou():
                self.encerra()
                teste.fail(mostra_diferenca(self.saida, pos, "output stops early" + (
                    "" if self.fechado else " (%s)" % prazo.motivo()), esperado))
            self._le(prazo)

    def silencio(self, teste, segundos=0.3):
        """Fails teste if the program writes anything within segundos: it must be waiting."""
        ate = time.monotonic() + segundos
        while time.monotonic() < ate and not self.fechado:
            self._le(Prazo(ate - time.monotonic()))
        if len(self.saida) > self.pos or self.fechado:
            extra = self.saida[self.pos:]
            self.encerra()
            teste.fail("the program did not wait: it wrote %r%s" % (
                extra[:200], " and ended" if self.fechado else ""))

    def termina(self, prazo=ESPERA):
        """Waits for the program to end while it progresses; returns (status, whole output,
        error output), the status None when it stopped without ending (parada says why)."""
        prazo = self._prazo(prazo)
        while not self.fechado and not prazo.passou():
            self._le(prazo)
        while self.processo.poll() is None and not prazo.passou():
            time.sleep(prazo.restante())
        if self.processo.poll() is None:
            self.parada = prazo.motivo()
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


def canal_pty(programa, entrada, pasta, prazo=ESPERA, limite=None, antes=None):
    """Types the whole input ahead, then the end-of-file character (which a program that ends
    before reading it never sees). A line may hold at most 4095 bytes: the terminal's limit.
    prazo: a Prazo, or seconds without progress."""
    terminal = Terminal(programa, pasta, limite=limite, antes=antes)
    terminal.envia(entrada + FIM_DE_ENTRADA, prazo)
    status, saida, erros = terminal.termina(prazo)
    if status is None:
        raise Falha("no end: %s; the output ends with %r" % (terminal.parada, saida[-80:]))
    return status, saida, erros


CANAIS = (("pipe", canal_pipe), ("file", canal_arquivo), ("pty", canal_pty))


def execucoes(canais):
    """(name, runner) of every way a session runs through these channels: the pipe fed in each
    way of ALIMENTACOES."""
    for nome, canal in canais:
        if canal is not canal_pipe:
            yield nome, canal
            continue
        for modo, corte in ALIMENTACOES:
            yield "%s, %s" % (nome, modo), (
                lambda *a, corte=corte, **k: canal_pipe(*a, corte=corte, **k))


# ---------------------------------------------------------------- test case base and main

PROGRAMA = None  # path of the contavoc under test, from the command line
# The command, with its arguments, that runs PROGRAMA (--emulador): qemu-user's for a program
# built for another machine; empty, the program runs by itself.
EMULADOR = []


def comando(programa, *argumentos):
    """The command line that starts programa with its arguments, under EMULADOR if one is given.
    Every script starts the program under test this way, the process started being the one
    that runs it (an emulator such as qemu-user runs it in its own process)."""
    return EMULADOR + [programa, *argumentos]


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

    def sessao(self, entrada, esperado, status=0, canais=CANAIS, prazo=ESPERA, antes=None):
        """Runs one session every way through the channels (prazo: the seconds without
        progress after which a run counts as stopped) and compares output and status exactly;
        antes runs in the child before the program. Returns the output of the first run, for
        checks beyond the transcript."""
        esperado = junta(esperado)
        limite = 2 * sum(len(p) for p in esperado if isinstance(p, bytes)) + (1 << 20)
        # The runs go at once, each program in its own process; code run between fork and exec
        # is safe only while no other thread runs, so a session with antes runs them in turn.
        runs = list(execucoes(canais))
        with concurrent.futures.ThreadPoolExecutor(1 if antes else len(runs)) as grupo:
            futuros = [grupo.submit(canal, PROGRAMA, entrada, self.pasta, prazo=prazo,
                                    limite=limite, antes=antes) for _, canal in runs]
        primeira = None
        # A failure names the case too: a sub-test's own description holds its message only.
        caso = getattr(getattr(self, "_subtest", None), "_message", None)
        nomeia = (caso,) if isinstance(caso, str) else ()
        for (nome, _), futuro in zip(runs, futuros):
            with self.subTest(*nomeia, canal=nome):
                obtido, saida, erros = futuro.result()
                primeira = saida if primeira is None else primeira
                confere(self, saida, esperado)
                self.assertEqual(obtido, status, "exit status")
                self.assertEqual(erros, b"", "nothing goes to the error stream")
        return primeira

    def terminal(self, padrao=False):
        t = Terminal(PROGRAMA, self.pasta, padrao)
        self.addCleanup(t.encerra)
        return t


USO = """usage: %s [--emulador=COMMAND] path/to/contavoc [unittest options] [tests]

Runs every case, or those named: -k PATTERN (repeatable) picks the cases whose name holds it,
a name such as Class or Class.test_case picks that one; -v lists each case as it runs.
--emulador runs the program under COMMAND, its words split as the shell splits them (for a
program built for another machine: --emulador='qemu-s390x -L /usr/s390x-linux-gnu').
CONTAVOC_DIALOGO_FORA, in the environment, names cases (Class.test_case, separated by blanks)
that are left out: what a caller cannot run, each named with its reason where it is set."""


def principal():
    """Entry point of every dialogue test script: `python3 script path/to/contavoc`, followed
    by unittest's own options and test names."""
    global PROGRAMA
    argumentos = sys.argv[1:]
    if argumentos and argumentos[0].startswith("--emulador="):
        EMULADOR.extend(shlex.split(argumentos.pop(0).split("=", 1)[1]))
    if not argumentos or not os.path.isfile(argumentos[0]) or not os.access(argumentos[0],
                                                                             os.X_OK):
        print(USO % sys.argv[0])
        sys.exit(2)
    PROGRAMA = os.path.abspath(argumentos[0])
    script = os.path.splitext(os.path.basename(sys.argv[0]))[0]
    carregador = Carregador(os.environ.get("CONTAVOC_DIALOGO_FORA", "").split())
    programa = unittest.main(argv=[sys.argv[0]] + argumentos[1:], exit=False, verbosity=1,
                             testLoader=carregador)
    r = programa.result
    # Counted as unittest's own summary counts them: each failing sub-test is one failure.
    print("%s: %s, %s, %s, %d skipped" % (script, quantos(r.testsRun, "test"),
                                          quantos(len(r.failures), "failure"),
                                          quantos(len(r.errors), "error"), len(r.skipped)))
    if r.testsRun == 0:
        print("%s: no test matches %s" % (script, " ".join(sys.argv[2:])))
        sys.exit(1)
    sys.exit(0 if r.wasSuccessful() else 1)


class Carregador(unittest.TestLoader):
    """unittest's loader, leaving out the cases named in fora (Class.test_case)."""

    def __init__(self, fora):
        super().__init__()
        self.fora = set(fora)

    def getTestCaseNames(self, classe):
        nomes = super().getTestCaseNames(classe)
        fora = [n for n in nomes if "%s.%s" % (classe.__name__, n) in self.fora]
        for nome in fora:
            print("left out: %s.%s (CONTAVOC_DIALOGO_FORA)" % (classe.__name__, nome))
        return [n for n in nomes if n not in fora]


def quantos(n, coisa):
    """n and the English noun, in the plural unless n is 1: "1 test", "5 failures"."""
    return "%d %s%s" % (n, coisa, "" if n == 1 else "s")
