"""What contavoc must print, worked out here independently of the program.

The pieces of the dialogue (menu, banners, prompts, insert report, listing), the word scanner and
an AVL tree that counts comparisons the way insertion does. The dialogue tests compose these into
the exact bytes they expect and compare whole outputs.
"""

import re

ESC = b"\x1b"
SGR_NORMAL = ESC + b"[0m"
SGR_DESTAQUE = ESC + b"[1;7m"  # bold reverse video
SGR_ERRO = ESC + b"[31;7m"  # red field
APAGA_TELA = ESC + b"[2J"
VOLTA_17 = ESC + b"[17D"
MARCA_NIVEL = b"\xbb"

# The report's time is wall-clock and varies from run to run; outputs are compared with each
# time field replaced by this placeholder, after each field has been checked on its own.
TEMPO = b"<TEMPO>"


def inicio():
    """Start-up: attributes off, display erased."""
    return SGR_NORMAL + APAGA_TELA


def menu(total, arquivos):
    """The menu screen up to the point where it waits for the option."""
    return (SGR_DESTAQUE + b"\n\n\n\n\n    -= ARVORE DE BUSCA AVL =-   \n" + SGR_NORMAL
            + b" ------------------------------\n"
            + b" Total de Elementos: %d\n" % total
            + b" Arquivos Inseridos: %d\n" % arquivos
            + b",------------------------------,\n"
            + b"| [1] Inserir Arquivo de Dados |\n"
            + b"| [2] Buscar  Palavra          |\n"
            + b"| [3] Remover Palavra          |\n"
            + b"| [4] Limpar estrutura AVL     |\n"
            + b"| [5] Imprimir Dados           |\n"
            + SGR_DESTAQUE + b"| [0]         Sair             |\n"
            + b"\n            >>   <<             " + VOLTA_17)


def resposta_menu():
    """What the menu prints once it has read its option."""
    return SGR_NORMAL + b"\n\n\n"


def msg(texto):
    return SGR_DESTAQUE + b"\n\n\t" + texto + b"\n\n" + SGR_NORMAL


def erro(texto):
    return SGR_ERRO + b"\n\n\t\a" + texto + b"\n\n" + SGR_NORMAL


PROMPT_ARQUIVO = b"\n\tNome do Arquivo: "
PROMPT_CHAVE = b"\tEntre com a chave: "
PROMPT_LINHAS = b"\n\t>> Quantidade de linhas exibidas por vez: "


def relatorio(comparacoes, tempo=TEMPO):
    """The insert report; its time is the placeholder unless the caller knows it exactly."""
    return (msg(b"Insercao Concluida") + b"\t>> Numero total de comparacoes: %d\n" % comparacoes
            + b"\t>> Tempo de CPU gasto: " + tempo + b"s")


def achado(palavra, repeticoes):
    return (msg(b"Sucesso na busca:")
            + b"\n\tPalavra: %s\n\tRepeticoes: %d\n" % (palavra, repeticoes))


def erro_tamanho(nome):
    return (b"\nErro.: O arquivo %s excede o tamanho maximo de 8388608 bytes permitidos\n" % nome)


_CAMPO_TEMPO = re.compile(rb"\t>> Tempo de CPU gasto: ([0-9]+\.[0-9]+|" + re.escape(TEMPO) + rb")s")


def sem_tempos(saida):
    """Sets the time fields of an output apart: returns the output with each replaced by TEMPO,
    and the list of the fields as printed (TEMPO where an expected output leaves it open)."""
    tempos = [campo.group(1) for campo in _CAMPO_TEMPO.finditer(saida)]
    return _CAMPO_TEMPO.sub(b"\t>> Tempo de CPU gasto: " + TEMPO + b"s", saida), tempos


def confere_tempo(texto):
    """What is wrong with one printed time, or None: six decimals only below one thousandth,
    three from there on. The figures are sums of measured intervals."""
    decimais = len(texto.split(b".")[1])
    valor = float(texto)
    if decimais == 6 and not valor < 0.001:
        return "time %r has six decimals but is not below 0.001" % texto
    if decimais == 3 and not valor >= 0.001:
        return "time %r has three decimals but is below 0.001" % texto
    if decimais not in (3, 6):
        return "time %r has %d decimals" % (texto, decimais)
    return None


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


def carrega(arvore, lista):
    """Inserts a file's words; returns the comparisons that this file's insertions made."""
    antes = arvore.comparacoes
    for p in lista:
        arvore.insere(p)
    return arvore.comparacoes - antes


def listagem(arvore, linhas_por_vez):
    """The listing after the page-size reply, for a reader that answers every pause at once."""
    partes, usadas = [], 0
    pausa = msg(b"Tecle <ENTER> para continuar")
    for palavra, repeticoes, profundidade in arvore.em_ordem():
        usadas += 3
        if usadas >= linhas_por_vez:
            partes.append(pausa)
            usadas = 3
        prefixo = MARCA_NIVEL * (profundidade - 1)
        partes.append(b"\n%sPalavra: \"%s\"\n%sRepeticoes: [%d]\n"
                      % (prefixo, palavra.encode(), prefixo, repeticoes))
    return b"".join(partes)


def primeira_diferenca(esperado, obtido, contexto=60):
    """A one-line account of where two outputs part, or None when they are equal."""
    if esperado == obtido:
        return None
    baixo, alto = 0, min(len(esperado), len(obtido))  # the first difference lies in [baixo, alto]
    while baixo < alto:
        meio = (baixo + alto) // 2
        if esperado[baixo:meio + 1] == obtido[baixo:meio + 1]:
            baixo = meio + 1
        else:
            alto = meio
    i = baixo
    return ("outputs part at byte %d of %d/%d: expected %r, got %r"
            % (i, len(esperado), len(obtido), esperado[max(0, i - 20):i + contexto],
               obtido[max(0, i - 20):i + contexto]))


class Roteiro:
    """A session written down twice at once: the lines to type and the bytes they must bring.

    Every command appends its typed line(s) to `entrada` and what the program must print to
    `saida`, keeping the menu's two counters as the program should."""

    def __init__(self):
        self.entrada = []
        self.saida = [inicio()]
        self.total = 0
        self.arquivos = 0

    def opcao(self, texto):
        """Types an option at the menu, as it is written (any token or tokens)."""
        self.saida.append(menu(self.total, self.arquivos))
        self.entrada.append(texto + b"\n")
        self.saida.append(resposta_menu())

    def insere(self, nome, arvore, lista, tempo=TEMPO):
        """Option 1 with a file whose words are `lista`, inserted into the model `arvore`."""
        self.opcao(b"1")
        self.entrada.append(nome + b"\n")
        self.saida.append(PROMPT_ARQUIVO + relatorio(carrega(arvore, lista), tempo))
        self.total += len(lista)
        self.arquivos += 1

    def busca(self, chave, arvore):
        self.opcao(b"2")
        if arvore.raiz is None:
            self.saida.append(erro(b"Arvore Vazia!"))
            return
        self.entrada.append(chave + b"\n")
        no = arvore.no(chave.decode("latin-1"))
        self.saida.append(PROMPT_CHAVE + (achado(chave, no[1]) if no is not None
                                          else erro(b"Palavra nao encontrada.")))

    def lista(self, arvore, linhas_por_vez):
        """Option 5 with a page size that must never pause (nothing here answers a pause)."""
        assert 3 * sum(1 for _ in arvore.em_ordem()) < linhas_por_vez
        self.opcao(b"5")
        if arvore.raiz is None:
            self.saida.append(erro(b"Arvore Vazia!"))
            return
        self.entrada.append(b"%d\n" % linhas_por_vez)
        self.saida.append(APAGA_TELA + PROMPT_LINHAS + listagem(arvore, linhas_por_vez))

    def limpa(self, arvore):
        self.opcao(b"4")
        arvore.raiz = None
        self.total = self.arquivos = 0
        self.saida.append(APAGA_TELA)

    def sai(self):
        self.opcao(b"0")

    def bytes_entrada(self):
        return b"".join(self.entrada)

    def bytes_saida(self):
        return b"".join(self.saida)
