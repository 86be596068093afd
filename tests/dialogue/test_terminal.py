"""contavoc on a real terminal: tmux runs it in a 100x40 pane, keys are typed with send-keys,
and the screen is read back cell by cell, attributes included, with the cursor position.

Every session has its own tmux server, its socket in a private folder: the server is killed and
the folder removed at the end whatever happens.
Waits poll the screen and the process (it must be blocked reading its standard input) for as
long as the program makes progress (transcricao.Prazo); nothing relies on fixed sleeps. The
level marker byte 0xBB is no valid UTF-8 on its own and tmux, a UTF-8 terminal, drops it; run
under luit, which takes the program's output as ISO 8859-1, it shows as "»", and one case
checks the listing's prefixes that way.
"""

import os
import re
import shlex
import shutil
import subprocess
import tempfile
import time

import transcricao as T

LARGURA, ALTURA = 100, 40
PRAZO = T.ESPERA  # seconds without progress after which a wait gives up
TMUX_PRAZO = 120  # seconds one tmux command may take: the terminal's, not the program's, time
VERMELHO = 1  # colour index of SGR 31
ANTES = "TEXTO ESCRITO ANTES DO PROGRAMA"  # on the screen when contavoc starts
TAB = " " * 8  # a tab at the start of a row, as the screen shows it


Falha = T.Falha


class Celula:
    __slots__ = ("ch", "negrito", "inverso", "frente")

    def __init__(self, ch=" ", negrito=False, inverso=False, frente=None):
        self.ch, self.negrito, self.inverso, self.frente = ch, negrito, inverso, frente


_SEQUENCIA = re.compile(r"\x1b\[([0-9;:]*)([A-Za-z])|\x1b.")


def _aplica_sgr(estado, parametros):
    """Updates (bold, reverse, foreground) by one SGR sequence as tmux writes them."""
    negrito, inverso, frente = estado
    numeros = [int(p) if p else 0 for p in re.split("[;:]", parametros)] if parametros else [0]
    i = 0
    while i < len(numeros):
        n = numeros[i]
        if n == 0:
            negrito, inverso, frente = False, False, None
        elif n == 1:
            negrito = True
        elif n == 22:
            negrito = False
        elif n == 7:
            inverso = True
        elif n == 27:
            inverso = False
        elif 30 <= n <= 37:
            frente = n - 30
        elif 90 <= n <= 97:
            frente = n - 90 + 8
        elif n == 39:
            frente = None
        elif n in (38, 48):  # extended colour: 5;index or 2;r;g;b
            salto = 2 if i + 1 < len(numeros) and numeros[i + 1] == 5 else 4
            if n == 38:
                frente = tuple(numeros[i + 1:i + 1 + salto])
            i += salto
        i += 1
    return negrito, inverso, frente


def grade(captura):
    """The rows of cells of a `capture-pane -p -e -N` output. Attributes carry over from one
    row to the next, as tmux writes only their changes."""
    estado = (False, False, None)
    linhas = []
    for texto in captura.split("\n")[:-1] if captura.endswith("\n") else captura.split("\n"):
        celulas, pos = [], 0
        for s in _SEQUENCIA.finditer(texto):
            for ch in texto[pos:s.start()]:
                celulas.append(Celula(ch, *estado))
            if s.group(2) == "m":
                estado = _aplica_sgr(estado, s.group(1))
            pos = s.end()
        for ch in texto[pos:]:
            celulas.append(Celula(ch, *estado))
        linhas.append(celulas)
    return linhas


def texto_de(linha):
    return "".join(c.ch for c in linha).rstrip()


def linhas_do_menu(total, arquivos):
    """The menu's 13 rows as they show, from the title bar to the input bar."""
    sem_controle = re.sub(rb"\x1b\[[0-9;]*[A-Za-z]", b"", b"".join(T.menu(total, arquivos)))
    return [t.rstrip() for t in sem_controle.decode().split("\n")[5:]]


class Terminal:
    """One contavoc in a tmux pane of its own server."""

    def __init__(self, programa, pasta, envoltorio=()):
        """contavoc started in the pane, under the command envoltorio (its arguments before the
        program's) when one is given."""
        self.pasta_socket = tempfile.mkdtemp(prefix="contavoc-tmux-")
        self.socket = os.path.join(self.pasta_socket, "s")
        if len(self.socket) > 100:  # past what a socket's path may hold: a shorter folder
            os.rmdir(self.pasta_socket)
            self.pasta_socket = tempfile.mkdtemp(prefix="contavoc-tmux-", dir="/tmp")
            self.socket = os.path.join(self.pasta_socket, "s")
        self.ambiente = {k: v for k, v in os.environ.items() if not k.startswith("TMUX")}
        self.ambiente["TERM"] = "xterm-256color"  # CI has none; tmux wants one
        self.arquivo_pid = os.path.join(pasta, "contavoc.pid")
        self.arquivo_status = os.path.join(pasta, "contavoc.status")
        for arquivo in (self.arquivo_pid, self.arquivo_status):
            if os.path.exists(arquivo):
                os.remove(arquivo)
        # A shell waits for contavoc and writes down its status: tmux does not always reap a
        # pane's process at once, so its own record of the status cannot be relied on; and a
        # wrapper such as luit does not pass the status on, so that shell runs inside it.
        programa = "sh -c 'echo $$ > %s; exec env LANG=C LC_ALL=C %s'" % (
            shlex.quote(self.arquivo_pid), " ".join(map(shlex.quote, T.comando(programa))))
        guarda = "%s; echo $? > %s.tmp; mv %s.tmp %s" % (
            programa, *[shlex.quote(self.arquivo_status)] * 3)
        # The pane then lingers a minute for the screen to be read, if nothing kills it first.
        comando = "printf '%s\\n'; %s sh -c %s; sleep 60" % (
            ANTES, " ".join(shlex.quote(a) for a in envoltorio), shlex.quote(guarda))
        # A bell also sets @sino: tmux 3.1 flags no bell in a detached session's current window.
        try:
            self.tmux("new-session", "-d", "-x", str(LARGURA), "-y", str(ALTURA), "-s", "cv",
                      comando, ";", "set-hook", "-g", "alert-bell", "set -g @sino 1")
            prazo = T.Prazo(TMUX_PRAZO)  # nothing of the program to watch yet
            while not os.path.exists(self.arquivo_pid) or os.path.getsize(self.arquivo_pid) == 0:
                if prazo.passou():
                    raise Falha("contavoc did not start in the pane")
                time.sleep(0.01)
            with open(self.arquivo_pid) as f:
                self.pid = int(f.read())
        except BaseException:
            self.fecha()
            raise

    def tmux(self, *argumentos):
        r = subprocess.run(["tmux", "-u", "-S", self.socket, "-f", "/dev/null", *argumentos],
                           env=self.ambiente, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                           timeout=TMUX_PRAZO)
        if r.returncode != 0:
            raise Falha("tmux %s: %s" % (argumentos[0], r.stderr.decode(errors="replace").strip()))
        return r.stdout.decode("utf-8", errors="replace")

    def fecha(self):
        """Kills the server, and the pane's processes with it, and removes its socket."""
        try:
            subprocess.run(["tmux", "-S", self.socket, "kill-server"], env=self.ambiente,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           timeout=TMUX_PRAZO)
        finally:
            shutil.rmtree(self.pasta_socket, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.fecha()

    def formato(self, texto):
        return self.tmux("display-message", "-p", "-t", "cv", texto).strip()

    def tela(self):
        linhas = grade(self.tmux("capture-pane", "-p", "-e", "-N", "-t", "cv"))
        return linhas + [[] for _ in range(ALTURA - len(linhas))]

    def textos(self, historico=False):
        if historico:
            return [t.rstrip() for t in self.tmux("capture-pane", "-p", "-S", "-", "-t",
                                                  "cv").split("\n")]
        return [texto_de(linha) for linha in self.tela()]

    def cursor(self):
        x, y = self.formato("#{cursor_x} #{cursor_y}").split()
        return int(x), int(y)

    def sino(self):
        return "1" in self.formato("#{window_bell_flag}#{@sino}")

    def terminou(self):
        """The exit status once the program has ended, else None."""
        try:
            with open(self.arquivo_status) as f:
                return int(f.read())
        except FileNotFoundError:
            return None

    def digita(self, texto):
        self.tmux("send-keys", "-t", "cv", "-l", texto)

    def tecla(self, *nomes):
        self.tmux("send-keys", "-t", "cv", *nomes)

    def estado_processo(self):
        try:
            with open("/proc/%d/stat" % self.pid) as f:
                return "state " + f.read().rsplit(")", 1)[1].split()[0]
        except OSError:
            return "gone"

    def lendo(self):
        """Whether the program waits for input (reading its standard input, or in poll); where
        its state cannot be read, whether it still runs."""
        esperando = T.aguarda_entrada(self.pid)
        return self.terminou() is None if esperando is None else esperando

    def espera(self, descricao, condicao):
        """Polls until condicao() holds and the program waits for input; else, once the program
        has stopped making progress, fails with the screen as it stands."""
        prazo = T.Prazo(PRAZO, pid=self.pid)
        while True:
            if condicao() and (self.terminou() is not None or self.lendo()):
                return
            if prazo.passou():
                raise Falha("timed out waiting for %s (%s); cursor %s, screen:\n%s"
                            % (descricao, prazo.motivo(), self.cursor(),
                               "\n".join("     |" + t for t in self.textos())))
            time.sleep(0.02)

    def espera_menu(self, total, arquivos):
        """Waits for a menu with these counters, the cursor inside its input bar; returns the
        row of its title bar."""
        esperado = linhas_do_menu(total, arquivos)

        def pronto():
            x, y = self.cursor()
            t = self.textos()
            return x == 15 and y >= 12 and t[y - 12:y + 1] == esperado

        self.espera("the menu with %d and %d" % (total, arquivos), pronto)
        return self.cursor()[1] - 12

    def carrega(self, arquivo, total, arquivos):
        """Option 1 with arquivo at the file prompt, then waits for the menu with these counters;
        returns the row of its title bar."""
        self.digita("1")
        self.tecla("Enter")
        self.espera("the file prompt",
                    lambda: "Nome do Arquivo:" in self.textos()[self.cursor()[1]])
        self.digita(arquivo)
        self.tecla("Enter")
        return self.espera_menu(total, arquivos)

    def sai(self, problemas):
        """Option 0 at the menu: the program must end with status 0."""
        self.digita("0")
        self.tecla("Enter")
        if (status := self.espera_fim()) != 0:
            problemas.append("option 0 ended with status %d" % status)

    def espera_fim(self):
        prazo = T.Prazo(PRAZO, pid=self.pid)
        while (status := self.terminou()) is None:
            if prazo.passou():
                raise Falha("the program did not end (process %s; %s); screen:\n%s"
                            % (self.estado_processo(), prazo.motivo(),
                               "\n".join("     |" + t for t in self.textos())))
            time.sleep(0.02)
        return status


def confere_menu(problemas, tela, topo):
    """Attributes of the menu drawn from row `topo`: title bar, option 0 line and input bar in
    bold reverse video across their 32 columns, everything between them in normal video."""
    destacadas = {topo: "title bar", topo + 10: "option 0 line", topo + 12: "input bar"}
    for linha in range(topo, topo + 13):
        celulas = tela[linha] + [Celula() for _ in range(33)]
        if linha in destacadas:
            if not all(c.negrito and c.inverso and c.frente is None for c in celulas[:32]):
                problemas.append("%s (row %d) is not bold reverse over its 32 columns"
                                 % (destacadas[linha], linha))
            if celulas[32].inverso:
                problemas.append("reverse video runs past the %s" % destacadas[linha])
        elif linha != topo + 11 and any(c.negrito or c.inverso for c in celulas):
            problemas.append("menu row %d (%r) is not in normal video"
                             % (linha, texto_de(tela[linha])))


def linha_com(textos, trecho, depois=-1):
    """The first row after `depois` that contains trecho, or None."""
    return next((i for i, t in enumerate(textos) if i > depois and trecho in t), None)


# --- cases ---------------------------------------------------------------------------------


class Tela(T.Dialogo):

    @classmethod
    def setUpClass(cls):
        for ferramenta in ("tmux", "luit"):
            if shutil.which(ferramenta) is None:
                raise RuntimeError("%s is not installed (bash .ci/install-deps.sh installs it)"
                                   % ferramenta)

    def sem_problemas(self, problemas):
        if problemas:
            self.fail("\n".join(problemas))

    def test_menu_e_banner(self):
        # Start-up erases the display; the menu's bars are in reverse video, the cursor waits at
        # column 16 of the input bar and the reply is echoed there in reverse; the terminal's line
        # editing works on it; an empty line is no answer; an invalid option gets the red banner
        # with the bell, and the next menu is drawn below, nothing erased.
        problemas = []
        with Terminal(T.PROGRAMA, self.pasta) as t:
            topo = t.espera_menu(0, 0)
            textos, tela = t.textos(), t.tela()
            if any(ANTES in x for x in textos):
                problemas.append("the display was not erased at start-up")
            if topo != 6:
                problemas.append("first title bar on row %d, expected 6 (five line feeds below the"
                                 " row where the cursor stood)" % topo)
            if any(textos[i] for i in range(ALTURA) if not topo <= i <= topo + 12):
                problemas.append("text outside the menu at start-up")
            confere_menu(problemas, tela, topo)
            if t.sino():
                problemas.append("bell rang before any error")

            t.digita("7")
            t.espera("the reply echoed", lambda: t.cursor() == (16, topo + 12))
            celula = t.tela()[topo + 12][15]
            if celula.ch != "7" or not (celula.inverso and celula.negrito):
                problemas.append("reply not echoed at column 16 in reverse video")
            t.tecla("BSpace")
            t.espera("the reply erased", lambda: t.cursor() == (15, topo + 12)
                     and t.tela()[topo + 12][15].ch == " ")
            t.tecla("Enter")
            t.espera("the cursor on the next row", lambda: t.cursor() == (0, topo + 13))
            if t.textos()[:topo + 13] != textos[:topo + 13]:
                problemas.append("an empty line at the menu changed the screen")

            t.digita("7")
            t.tecla("Enter")
            topo2 = t.espera_menu(0, 0)
            textos, tela = t.textos(), t.tela()
            banner = linha_com(textos, "Opcao Invalida!!")
            if banner is None or textos[banner] != TAB + "Opcao Invalida!!":
                problemas.append("no banner row of a tab and 'Opcao Invalida!!'")
            else:
                celulas = tela[banner][8:24]
                if not all(c.inverso and c.frente == VERMELHO and not c.negrito for c in celulas):
                    problemas.append("the error banner is not on a red field")
                if topo2 != banner + 7 or any(textos[banner - 2:banner] + textos[banner + 1:topo2]):
                    problemas.append("banner not framed by two empty rows above, menu five rows"
                                     " below")
            if not t.sino():
                problemas.append("the error banner rang no bell")
            if sum("-= ARVORE DE BUSCA AVL =-" in x for x in textos) != 2:
                problemas.append("the first menu is no longer on the screen")
            confere_menu(problemas, tela, topo2)
            t.sai(problemas)
        self.sem_problemas(problemas)

    def test_busca_e_limpeza(self):
        # A file loaded and a word found through the terminal (the key edited with backspace), then
        # option 4: the display is erased and only the new menu, with 0 and 0, is on it.
        problemas = []
        arquivo = os.path.join(self.pasta, "casa.txt")
        with open(arquivo, "w") as f:
            f.write("Casa casa b a c d\n")
        palavras = T.palavras(b"Casa casa b a c d\n")
        comparacoes = T.carrega(T.Arvore(), palavras)
        with Terminal(T.PROGRAMA, self.pasta) as t:
            t.espera_menu(0, 0)
            t.digita("1")
            t.tecla("Enter")
            t.espera("the file prompt",
                     lambda: t.textos()[t.cursor()[1]] == TAB + "Nome do Arquivo:")
            t.digita(arquivo)
            t.tecla("Enter")
            topo = t.espera_menu(len(palavras), 1)
            textos, tela = t.textos(), t.tela()
            # Banner, empty row, the two report rows; the menu's five line feeds follow the last.
            if textos[topo - 8] != TAB + "Insercao Concluida" or \
                    not all(c.inverso and c.negrito for c in tela[topo - 8][8:26]):
                problemas.append("no 'Insercao Concluida' banner in bold reverse video")
            if textos[topo - 6] != TAB + ">> Numero total de comparacoes: %d" % comparacoes or \
                    not re.fullmatch(TAB + r">> Tempo de CPU gasto: [0-9.]+s", textos[topo - 5]):
                problemas.append("insert report not as expected: %r" % textos[topo - 6:topo - 4])

            t.digita("2")
            t.tecla("Enter")
            t.espera("the key prompt",
                     lambda: t.textos()[t.cursor()[1]] == TAB + "Entre com a chave:")
            t.digita("casx")
            t.tecla("BSpace")
            t.digita("a")
            t.tecla("Enter")
            topo = t.espera_menu(len(palavras), 1)
            esperado = [TAB + "Sucesso na busca:", "", "", TAB + "Palavra: casa",
                        TAB + "Repeticoes: 1"]
            if t.textos()[topo - 10:topo - 5] != esperado:
                problemas.append("search answer %r, expected %r" % (t.textos()[topo - 10:topo - 5],
                                                                      esperado))

            t.digita("4")
            t.tecla("Enter")
            topo = t.espera_menu(0, 0)
            textos = t.textos()
            if any(textos[i] for i in range(ALTURA) if not topo <= i <= topo + 12):
                problemas.append("option 4 left text on the screen: %r"
                                 % [x for x in textos[:topo] if x])
            confere_menu(problemas, t.tela(), topo)
            t.sai(problemas)
        self.sem_problemas(problemas)

    def test_pausa(self):
        # The listing erases the display before its prompt and, with 4 lines a page, shows one entry
        # and waits at each pause until Enter: a key without Enter does not release it, and a letter
        # typed before Enter releases the next pause too. No pause after the last entry.
        problemas = []
        arquivo = os.path.join(self.pasta, "cinco.txt")
        with open(arquivo, "w") as f:
            f.write("Casa casa b a c d\n")
        arvore = T.Arvore()
        T.carrega(arvore, T.palavras(b"Casa casa b a c d\n"))
        entradas = ['Palavra: "%s"' % p for p, _, _ in arvore.em_ordem()]
        contagens = ["Repeticoes: [%d]" % r for _, r, _ in arvore.em_ordem()]
        with Terminal(T.PROGRAMA, self.pasta) as t:
            t.espera_menu(0, 0)
            t.carrega(arquivo, 6, 1)
            t.digita("5")
            t.tecla("Enter")
            prompt = TAB + ">> Quantidade de linhas exibidas por vez:"
            t.espera("the page-size prompt", lambda: t.textos()[t.cursor()[1]] == prompt)
            textos = t.textos()
            if [x for x in textos if x] != [prompt]:
                problemas.append("the display was not erased before the page-size prompt: %r"
                                 % [x for x in textos if x][:3])
            t.digita("4")
            t.tecla("Enter")

            def mostradas():
                return [x for x in t.textos() if "Palavra: " in x]

            def pausas():
                return sum(x == TAB + "Tecle <ENTER> para continuar" for x in t.textos())

            t.espera("the first pause", lambda: pausas() == 1)
            parada = time.monotonic() + 0.3
            while time.monotonic() < parada:  # it must go on waiting, not merely be slow
                if len(mostradas()) != 1 or not t.lendo():
                    problemas.append("the pause did not wait for a key")
                    break
                time.sleep(0.05)
            textos, tela = t.textos(), t.tela()
            linha = linha_com(textos, "Tecle <ENTER> para continuar")
            if not all(c.inverso and c.negrito for c in tela[linha][8:36]):
                problemas.append("the pause banner is not in bold reverse video")

            t.digita("x")
            t.espera("the x echoed", lambda: t.cursor()[0] == 1)
            if len(mostradas()) != 1 or not t.lendo():
                problemas.append("a key without Enter released the pause")
            t.tecla("Enter")  # x ends this pause, the line feed the next
            t.espera("the third pause", lambda: pausas() == 3 and len(mostradas()) == 3)
            t.tecla("Enter")
            t.espera("the fourth pause", lambda: pausas() == 4 and len(mostradas()) == 4)
            t.tecla("Enter")
            t.espera_menu(6, 1)

            historico = t.textos(historico=True)
            inicio = max(i for i, x in enumerate(historico) if x.startswith(prompt))
            fim = max(i for i, x in enumerate(historico) if "-= ARVORE DE BUSCA AVL =-" in x)
            listagem = historico[inicio + 1:fim]
            vistas = [x for x in listagem if "Palavra: " in x]
            if len(vistas) != len(entradas) or not all(
                    v.endswith(e) and len(v) <= len(e) + 4 for v, e in zip(vistas, entradas)):
                problemas.append("entries %r, expected %r" % (vistas, entradas))
            vistas = [x for x in listagem if "Repeticoes: " in x]
            if len(vistas) != len(contagens) or not all(
                    v.endswith(c) for v, c in zip(vistas, contagens)):
                problemas.append("repetition counts not %r" % contagens)
            depois = listagem[max(i for i, x in enumerate(listagem) if "Palavra: " in x):]
            if sum("Tecle <ENTER>" in x for x in listagem) != 4 or any("Tecle" in x
                                                                       for x in depois):
                problemas.append("pauses not exactly between the five entries")
            t.sai(problemas)
        self.sem_problemas(problemas)

    def test_fim_da_entrada(self):
        # Ctrl-D, the terminal's end of input: at the menu it ends the program with status 0; at the
        # key prompt the word is not found and the menu then ends the program; at the file-name
        # prompt the name is missing, status 1.
        problemas = []
        arquivo = os.path.join(self.pasta, "uma.txt")
        with open(arquivo, "w") as f:
            f.write("uma\n")

        with Terminal(T.PROGRAMA, self.pasta) as t:
            t.espera_menu(0, 0)
            t.tecla("C-d")
            if (status := t.espera_fim()) != 0:
                problemas.append("Ctrl-D at the menu: status %d, expected 0" % status)

        with Terminal(T.PROGRAMA, self.pasta) as t:
            t.espera_menu(0, 0)
            t.carrega(arquivo, 1, 1)
            t.digita("2")
            t.tecla("Enter")
            t.espera("the key prompt", lambda: "Entre com a chave:" in t.textos()[t.cursor()[1]])
            t.tecla("C-d")
            status = t.espera_fim()
            textos = t.textos()
            banner = linha_com(textos, "Palavra nao encontrada.")
            if status != 0 or banner is None or linha_com(textos, "Total de Elementos: 1",
                                                          banner) is None:
                problemas.append("Ctrl-D at the key prompt: status %d, banner %s, menu after it %s"
                                 % (status, banner is not None,
                                    linha_com(textos, "Total de Elementos: 1",
                                              banner or 0) is not None))

        with Terminal(T.PROGRAMA, self.pasta) as t:
            t.espera_menu(0, 0)
            t.digita("1")
            t.tecla("Enter")
            t.espera("the file prompt", lambda: "Nome do Arquivo:" in t.textos()[t.cursor()[1]])
            t.tecla("C-d")
            status = t.espera_fim()
            if status != 1 or linha_com(t.textos(), "Erro.: Nome do arquivo nao informado") is None:
                problemas.append("Ctrl-D at the file prompt: status %d, expected 1 and the message"
                                 % status)
        self.sem_problemas(problemas)

    def test_marcadores_sob_luit(self):
        # Under `luit -encoding ISO-8859-1`, in a UTF-8 locale, the whole listing on one page shows
        # each entry's two rows with one "»" per level above its node, the root's with none, and
        # nothing in place of a byte that could not be shown.
        problemas = []
        arquivo = os.path.join(self.pasta, "quinze.txt")
        texto = b"h d l b f j n a c e g i k m o o\n"  # a tree of four levels
        with open(arquivo, "wb") as f:
            f.write(texto)
        palavras = T.palavras(texto)
        arvore = T.Arvore()
        T.carrega(arvore, palavras)
        esperadas = []
        for palavra, repeticoes, profundidade in arvore.em_ordem():
            marcas = "\u00bb" * (profundidade - 1)
            esperadas += [marcas + 'Palavra: "%s"' % palavra,
                          marcas + "Repeticoes: [%d]" % repeticoes]
        luit = ["env", "LC_ALL=C.UTF-8", "luit", "-encoding", "ISO-8859-1", "--"]
        with Terminal(T.PROGRAMA, self.pasta, luit) as t:
            t.espera_menu(0, 0)
            t.carrega(arquivo, len(palavras), 1)
            t.digita("5")
            t.tecla("Enter")
            prompt = TAB + ">> Quantidade de linhas exibidas por vez:"
            t.espera("the page-size prompt", lambda: t.textos()[t.cursor()[1]] == prompt)
            t.digita("100")  # 33 entries a page: no pause
            t.tecla("Enter")
            t.espera_menu(len(palavras), 1)
            historico = t.textos(historico=True)
            inicio = max(i for i, x in enumerate(historico) if x.startswith(prompt))
            vistas = [x for x in historico[inicio + 1:] if "Palavra: " in x or "Repeticoes: " in x]
            if vistas != esperadas:
                problemas.append("listing rows %r, expected %r" % (vistas, esperadas))
            if any("\ufffd" in x for x in historico):
                problemas.append("a byte shown as the replacement character")
            t.sai(problemas)
        self.sem_problemas(problemas)


if __name__ == "__main__":
    T.principal()
