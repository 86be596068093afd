"""Standard input and output of any kind: input read in large blocks yet taken an entry at a
time, the first pause dropping the rest of the reply's line, whatever the pace of its writer; the
end of input final; the bytes never taken given back to a file; input and output left non-blocking;
names with a zero byte; and output that cannot be written (a full device, a closed descriptor, a
reader that goes away, a write or a close that fails)."""

import ctypes
import errno
import os
import re
import resource
import select
import shutil
import signal
import subprocess
import tempfile
import time

import transcricao as T
from transcricao import junta

TEXTO = b"b a c\n"  # b over a and c: 3 comparisons
VERBETES = [(b"a", 1, 0), (b"b", 0, 0), (b"c", 1, 0)]
CARREGADO = junta(T.inicio(), T.opcao(0, 0), T.PEDE_NOME, T.relatorio(3), T.opcao(3, 1))
LISTA_PAUSADA = junta(T.abre_listagem(), T.listagem(VERBETES, {1, 2, 3}))  # 3 lines a page
FALHA_SAIDA = b"contavoc: nao foi possivel escrever a saida padrao: %s\n"
# The failure line's reason for the failures that a write to standard output meets, in the
# program's words; any other failure gives the system's text.
MOTIVOS = {
    errno.ENOSPC: b"sem espaco no dispositivo",
    errno.EDQUOT: b"cota de disco esgotada",
    errno.EFBIG: b"arquivo maior que o permitido",
    errno.EIO: b"erro de entrada e saida no dispositivo",
    errno.EPIPE: b"pipe fechado pelo leitor",
    errno.ECONNRESET: b"conexao encerrada pelo outro lado",
    errno.EBADF: b"descritor fechado ou so de leitura",
    errno.EINVAL: b"destino que nao aceita escrita",
}


def falha_saida(codigo):
    """The failure line for a write or close of standard output that failed with codigo."""
    return FALHA_SAIDA % MOTIVOS.get(codigo, os.strerror(codigo).encode())


# Four words, listed four lines a page: a pause before the second, third and fourth entry.
TEXTO4 = b"casa gato rato sapo"
CARREGADO4 = junta(T.inicio(), T.opcao(0, 0), T.PEDE_NOME, T.relatorio(T.NUMERO), T.opcao(4, 1))
LISTA4 = junta(T.abre_listagem(),
               T.listagem([(b"casa", 1, 0), (b"gato", 0, 0), (b"rato", 1, 0), (b"sapo", 2, 0)],
                          {2, 3, 4}))
# The page-size line goes on after the number; three Enter presses pass the pauses.
LISTA4_E_SAI = junta(CARREGADO4, LISTA4, T.opcao(4, 1))

def alimenta(pasta, partes):
    """Runs contavoc with a pipe for standard input written part by part, each part once the
    program has read all before it and waits for more; returns (status, stdout bytes, stderr
    bytes)."""
    return T.canal_pipe(T.PROGRAMA, b"".join(partes), pasta, corte=lambda _: partes)


def rastreado(processo, ate):
    """The number of the contavoc that strace, started as processo, runs and traces, once it
    runs the program; None if it does not before the deadline."""
    filhos = "/proc/%d/task/%d/children" % (processo.pid, processo.pid)
    comando = [a.encode() for a in T.comando(T.PROGRAMA)]
    while processo.poll() is None and not ate.passou():
        try:
            with open(filhos) as f:
                for filho in f.read().split():
                    with open("/proc/%s/cmdline" % filho, "rb") as g:
                        if g.read().split(b"\0")[:len(comando)] == comando:
                            return int(filho)
        except OSError:  # a child just gone
            pass
        time.sleep(0.001)
    return None


def sem_vazamentos_sob_ptrace():
    """The environment for a run under strace: a leak checker cannot work under ptrace, so a
    sanitized build leaves it off there."""
    return T.ambiente_asan("detect_leaks=0")


def sem_enderecos_aleatorios():
    """Turns off the randomised address layout for this process and what it starts: the reads
    that a sanitizer build makes at start-up (its maps, its environment) depend on the layout,
    and a fault injected at the n-th read must meet the same read in every run."""
    libc = ctypes.CDLL(None, use_errno=True)
    atual = libc.personality(0xFFFFFFFF)  # asks, changes nothing
    libc.personality(atual | 0x0040000)  # ADDR_NO_RANDOMIZE


def construcao():
    """The build tree of the program under test: the nearest folder above it that holds a
    CMakeCache.txt (the program itself, or the portable twin in the tree's tests folder), or the
    program's own folder where there is none."""
    pasta = programa = os.path.dirname(os.path.realpath(T.PROGRAMA))
    while not os.path.exists(os.path.join(pasta, "CMakeCache.txt")):
        acima = os.path.dirname(pasta)
        if acima == pasta:
            return programa
        pasta = acima
    return pasta


def guarda_contadores(contadores):
    """Moves the gcov counters that a run wrote under its own prefix (GCOV_PREFIX, the build
    tree's path stripped, so the folder mirrors the tree) into the build tree's folder
    contadores-aparte, each beside a copy of its notes file, where the coverage report reads
    and merges them with the rest. A run of a build without counters wrote nothing."""
    if not os.path.isdir(contadores):
        return
    aparte = os.path.join(construcao(), "contadores-aparte")
    os.makedirs(aparte, exist_ok=True)
    destino = tempfile.mkdtemp(dir=aparte)
    for pasta, _, arquivos in os.walk(contadores):
        relativa = os.path.relpath(pasta, contadores)
        for arquivo in arquivos:
            if arquivo.endswith(".gcda"):
                os.makedirs(os.path.join(destino, relativa), exist_ok=True)
                notas = arquivo[:-len(".gcda")] + ".gcno"
                shutil.copy(os.path.join(construcao(), relativa, notas),
                            os.path.join(destino, relativa, notas))
                shutil.move(os.path.join(pasta, arquivo), os.path.join(destino, relativa, arquivo))


def palavras_distintas(n):
    """n distinct words of three or more letters, as a text."""
    letras = "abcdefghijklmnopqrstuvwxyz"
    palavras = []
    for i in range(n):
        palavra = ""
        i += 26 * 26
        while i:
            palavra += letras[i % 26]
            i //= 26
        palavras.append(palavra)
    return " ".join(palavras).encode() + b"\n"


def sem_tempo(saida):
    """The output with the insert report's time figure blanked, which differs from run to run."""
    return re.sub(rb"gasto: [0-9.]+s", b"gasto: #s", saida)


class Console(T.Dialogo):

    def setUp(self):
        super().setUp()
        self.arquivo("t.txt", TEXTO)

    def test_entradas_longas_depois_da_pausa(self):
        # Entries of a megabyte after a pause are held whole: a key that is no word, a page
        # size of 3 after a million zeros, a menu reply beyond int; each ends where its white
        # space begins.
        chave = b"b" * (1 << 20)
        numero = b"0" * (1 << 20) + b"3"
        entrada = (b"1 t.txt\n5 3\n\n\n\n" + b"2 " + chave + b" 2 b\n"
                   + b"5 " + numero + b"\n\n\n\n" + b"9" * (1 << 20) + b" 0\n")
        self.sessao(entrada, junta(CARREGADO, LISTA_PAUSADA, T.opcao(3, 1), T.PEDE_CHAVE,
                                   T.NAO_ENCONTRADA, T.opcao(3, 1), T.PEDE_CHAVE,
                                   T.achada(b"b", 0), T.opcao(3, 1), LISTA_PAUSADA,
                                   T.opcao(3, 1), T.OPCAO_INVALIDA, T.opcao(3, 1)),
                    canais=T.CANAIS[:2])

    def test_nome_com_byte_zero(self):
        # A name with a zero byte inside names no file, even when its start does; the message
        # quotes it up to that byte. A key is still compared up to its zero byte.
        casos = [
            ("name", b"1 t.txt\x00lixo\n0\n", junta(T.inicio(), T.opcao(0, 0), T.PEDE_NOME,
                                                   T.falha_abrir(b"t.txt")), 1),
            ("key", b"1 t.txt\n2 b\x00lixo\n0\n",
             junta(CARREGADO, T.PEDE_CHAVE, T.achada(b"b", 0), T.opcao(3, 1)), 0),
        ]
        for nome, entrada, esperado, status in casos:
            with self.subTest(nome):
                self.sessao(entrada, esperado, status, canais=T.CANAIS[:2])

    def test_entrada_nao_bloqueante(self):
        # Input through a pipe whose read end is non-blocking, written a line at a time, each
        # once the program waits for it: an empty pipe is waited for at the menu and at the name
        # prompt after a load, and only the writer's close ends the input.
        linhas = [b"1\n", b"t.txt\n", b"1\n", b"t.txt\n", b"2 b\n"]
        esperado = junta(T.inicio(), T.opcao(0, 0), T.PEDE_NOME, T.relatorio(3),
                         T.opcao(3, 1), T.PEDE_NOME, T.relatorio(9), T.opcao(6, 2),
                         T.PEDE_CHAVE, T.achada(b"b", 1), T.opcao(6, 2))
        leitura, escrita = os.pipe()
        os.set_blocking(leitura, False)
        processo = subprocess.Popen(T.comando(T.PROGRAMA), stdin=leitura, stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, cwd=self.pasta)
        os.close(leitura)
        ate = T.Prazo(pid=processo.pid)
        try:
            for linha in linhas:
                T.espera_vez(processo, escrita, ate)
                os.write(escrita, linha)
            T.espera_vez(processo, escrita, ate)
        except BrokenPipeError:  # it took an empty pipe for the end and left
            pass
        finally:
            os.close(escrita)
        saida, erros = T.comunica(processo)
        T.confere(self, saida, esperado)
        self.assertEqual(processo.returncode, 0)
        self.assertEqual(erros, b"")

    def test_poucas_leituras(self):
        # A scripted session of 512 KiB, a listing with pauses in its middle, read from a file
        # costs a few reads per 64 KiB, not one per byte.
        entrada = (b"1 t.txt\n" + b"2 b\n" * 65536 + b"5 3\n\n\n\n" + b"2 zz\n" * 43690
                   + b"0\n")
        blocos = len(entrada) // 65536 + 1
        registro = os.path.join(self.pasta, "strace.log")
        status, saida, erros = self.sob_strace(entrada, ["-e", "trace=read", "-o", registro])
        self.assertEqual((status, erros), (0, b""))
        self.assertEqual(saida.count(T.NAO_ENCONTRADA[0]), 43690)
        with open(registro) as log:
            leituras = sum(1 for linha in log if linha.startswith("read(0,"))
        self.assertLessEqual(leituras, 3 * blocos, "%d reads of standard input" % leituras)

    def test_resto_do_arquivo_para_o_proximo(self):
        # Input from a file is left where the program stopped reading, after the line of its
        # last entry, as a terminal's would be: what follows is the next program's to read. So
        # also when that line begins in one block of the console's reads and ends in the next,
        # when the file goes on past what the program read, and when that line is longer than
        # a C library's usual input buffer (8192 bytes and its line feed; or 9000), whether the
        # program ends by option 0 or by a fatal error at the name prompt. A long line that a
        # listing's pause dropped is not dropped again at the end: the file is left after the
        # last entry's line. After a pause, input goes a byte at a time: only the white space
        # that ended the last entry is taken, and the rest of its line is the next program's.
        menu = junta(T.inicio(), T.opcao(0, 0))
        longo = b"".join(b"resto %06d\n" % i for i in range(10000))  # 130,000 bytes
        casos = [
            ("short", b"1 t.txt\n0\nresto 1\nresto 2\n", CARREGADO, b"resto 1\nresto 2\n", 0),
            ("line across blocks", b"\n" * (65536 - 3) + b"0 resto da linha\nresto 1\n", menu,
             b"resto 1\n", 0),
            ("file longer than what was read", b"0\n" + longo, menu, longo, 0),
            ("line of 8193 bytes", b"0" + b" " * 8191 + b"\nresto 1\n", menu, b"resto 1\n", 0),
            ("line of 9001 bytes", b"0" + b" " * 9000 + b"\nresto 1\n", menu, b"resto 1\n", 0),
            ("line of 9013 bytes, a fatal error", b"1 nao_existe" + b" " * 9000 + b"\nresto 1\n",
             junta(T.inicio(), T.opcao(0, 0), T.PEDE_NOME, T.falha_abrir(b"nao_existe")),
             b"resto 1\n", 1),
            ("a listing paused behind a line of 10,004 bytes",
             b"1 t.txt\n5 3" + b" junk" * 2000 + b"\n\n\n\n0\nresto 1\nresto 2\n",
             junta(CARREGADO, LISTA_PAUSADA, T.opcao(3, 1)), b"resto 1\nresto 2\n", 0),
            ("after a listing, the last entry's line goes on",
             b"1 t.txt\n5 3\n\n\n\n0 resto 1\nresto 2\n",
             junta(CARREGADO, LISTA_PAUSADA, T.opcao(3, 1)), b"resto 1\nresto 2\n", 0),
        ]
        for nome, entrada, esperado, resto, status in casos:
            with self.subTest(nome), tempfile.TemporaryFile(dir=self.pasta) as f:
                f.write(entrada)
                f.seek(0)
                r = T.roda(["sh", "-c", '"$@"; echo "$?---"; cat', "sh", *T.comando(T.PROGRAMA)],
                           stdin=f, cwd=self.pasta)
                T.confere(self, r.stdout, junta(esperado, b"%d---\n" % status + resto))
                self.assertEqual((r.returncode, r.stderr), (0, b""))

    def test_pipe_com_linha_aberta(self):
        # A pipe cannot take back what was read ahead, so the end reads nothing more of it: the
        # program leaves at once in a line longer than 8192 bytes whose writer holds it
        # open, whether by option 0 or by a fatal error at the name prompt.
        casos = [
            ("option 0", b"0", junta(T.inicio(), T.opcao(0, 0)), 0),
            ("a fatal error", b"1 nao_existe",
             junta(T.inicio(), T.opcao(0, 0), T.PEDE_NOME, T.falha_abrir(b"nao_existe")), 1),
        ]
        for nome, linha, esperado, status in casos:
            with self.subTest(nome):
                leitura, escrita = os.pipe()
                try:
                    os.write(escrita, linha + b" " * 9000)  # no line feed
                    processo = subprocess.Popen(T.comando(T.PROGRAMA), stdin=leitura,
                                                stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                                cwd=self.pasta)
                    os.close(leitura)
                    leitura = None
                    # Until it ends, or is seen waiting for input: it has all there is to read.
                    ate = T.Prazo(pid=processo.pid)
                    while (processo.poll() is None and not ate.passou()
                           and not T.aguarda_entrada(processo.pid)):
                        time.sleep(0.001)
                    saiu = processo.poll() is not None
                finally:
                    os.close(escrita)  # the line's end: one that waited for it leaves now
                    if leitura is not None:
                        os.close(leitura)
                saida, erros = T.comunica(processo)
                self.assertTrue(saiu, "the program waited for the rest of the line")
                T.confere(self, saida, esperado)
                self.assertEqual((processo.returncode, erros), (status, b""))

    def test_pilha_pequena(self):
        # The program starts and runs a session with pauses under a stack of 64 KiB, less than
        # the console's blocks take: they are not on the stack.
        def pilha_pequena():
            resource.setrlimit(resource.RLIMIT_STACK, (64 << 10, 64 << 10))

        self.sessao(b"1 t.txt\n5 3\n\n\n\n2 b\n0\n",
                    junta(CARREGADO, LISTA_PAUSADA, T.opcao(3, 1), T.PEDE_CHAVE,
                          T.achada(b"b", 0), T.opcao(3, 1)), antes=pilha_pequena)

    def test_entrada_que_falha(self):
        # A standard input whose reads fail (a directory, a closed descriptor) is taken as
        # ended at once: the menu leaves, as at the end of input, instead of reading again.
        casos = [("a directory", lambda: os.open(self.pasta, os.O_RDONLY | os.O_DIRECTORY)),
                 ("a closed descriptor", lambda: None)]
        for nome, abre in casos:
            with self.subTest(nome):
                fd = abre()
                try:
                    r = T.roda(
                        T.comando(T.PROGRAMA), stdin=subprocess.DEVNULL if fd is None else fd,
                        cwd=self.pasta, preexec_fn=(lambda: os.close(0)) if fd is None else None)
                finally:
                    if fd is not None:
                        os.close(fd)
                T.confere(self, r.stdout, junta(T.inicio(), T.opcao(0, 0)))
                self.assertEqual((r.returncode, r.stderr), (0, b""))

    def saida_para(self, entrada, saida):
        """Runs one session with standard output given by saida (a descriptor, or None for a
        closed one); returns (status, error output)."""
        fechada = saida is None
        r = T.roda(T.comando(T.PROGRAMA), entrada, cwd=self.pasta,
                   stdout=subprocess.DEVNULL if fechada else saida, pass_fds=(),
                   preexec_fn=(lambda: os.close(1)) if fechada else None)
        return r.returncode, r.stderr

    def test_saida_que_nao_pode_ser_escrita(self):
        # Output that is lost ends the program with status 1 and one line on standard error
        # with the reason, whether it ended by option 0, by ended input or by a fatal error.
        sessao = b"1 t.txt\n5 100\n2 b\n0\n"
        with open("/dev/full", "wb") as cheio:
            casos = [
                ("full device, option 0", sessao, cheio, errno.ENOSPC),
                ("full device, ended input", b"1 t.txt\n", cheio, errno.ENOSPC),
                ("full device, fatal error", b"1 nao_existe\n", cheio, errno.ENOSPC),
                ("closed descriptor", sessao, None, errno.EBADF),
            ]
            for nome, entrada, saida, codigo in casos:
                with self.subTest(nome):
                    status, erros = self.saida_para(entrada, saida)
                    self.assertEqual(status, 1)
                    self.assertEqual(erros, falha_saida(codigo))

    def test_mesma_tela_em_qualquer_ritmo(self):
        # The same bytes give the same screen and status whether they arrive whole, a line at a
        # time or a byte at a time (sessao feeds them each way): the first pause drops the rest
        # of the page-size line however much of it has arrived, and after a pause entries go
        # one at a time, so a pause drops only the white space that ended the last reply: after
        # "3 x" the x passes the first pause, the line feed the second, the empty line the
        # third, and "2 b" then searches.
        self.arquivo("t4.txt", TEXTO4)
        casos = [
            ("page-size line goes on", b"1 t4.txt\n5 4 junk\n\n\n\n0\n", LISTA4_E_SAI),
            ("pause keys then entries", b"1 t.txt\n5 3\n\n\n\n" + b"5\n3 x\n\n2 b\n0\n",
             junta(CARREGADO, LISTA_PAUSADA, T.opcao(3, 1), LISTA_PAUSADA, T.opcao(3, 1),
                   T.PEDE_CHAVE, T.achada(b"b", 0), T.opcao(3, 1))),
            ("entries after a listing", b"1 t.txt\n5 3 a b\n\n  x \n 2  c \n3 a 0\n",
             junta(CARREGADO, LISTA_PAUSADA, T.opcao(3, 1), T.OPCAO_INVALIDA, T.opcao(3, 1),
                   T.PEDE_CHAVE, T.achada(b"c", 0),
                   T.opcao(3, 1), T.PEDE_CHAVE, T.REMOVIDO, T.opcao(2, 1))),
            ("no line feed at the end", b"1 t4.txt\n5 4 junk\n\n\n\n2 gato",
             junta(CARREGADO4, LISTA4, T.opcao(4, 1), T.PEDE_CHAVE, T.achada(b"gato", 0),
                   T.opcao(4, 1))),
        ]
        for nome, entrada, esperado in casos:
            with self.subTest(nome):
                # A terminal would hold a last line without its line feed back: pipe and file.
                canais = T.CANAIS if entrada.endswith(b"\n") else T.CANAIS[:2]
                self.sessao(entrada, esperado, canais=canais)

    def test_escritor_que_para_no_meio_da_linha(self):
        # The writer stops in the middle of a line until the program has read all before and
        # waits for the rest. After the page size,
        # the pause still drops " junk" and its line feed, and the three empty lines pass the
        # three pauses. After the page size's first digit once entries go one at a time, the
        # pause still drops only the blank after the number, and "x" passes it.
        self.arquivo("t4.txt", TEXTO4)
        casos = [
            ("line mode", [b"1 t4.txt\n5 4 ", b"junk\n\n\n\n0\n"], LISTA4_E_SAI),
            ("entry mode", [b"1 t.txt\n5 3\n\n\n\n5\n3", b" x\n\n2 b\n0\n"],
             junta(CARREGADO, LISTA_PAUSADA, T.opcao(3, 1), LISTA_PAUSADA, T.opcao(3, 1),
                   T.PEDE_CHAVE, T.achada(b"b", 0), T.opcao(3, 1))),
        ]
        for nome, partes, esperado in casos:
            with self.subTest(nome):
                status, saida, erros = alimenta(self.pasta, partes)
                T.confere(self, saida, esperado)
                self.assertEqual((status, erros), (0, b""))

    def test_linha_mais_longa_que_o_buffer(self):
        # A line longer than 8192 bytes, than the console's block or than both blocks of
        # a pipe's read: junk after the page size is dropped whole by the first pause, and only
        # it: the lines that came with it pass the pauses and the search still runs. A long line
        # that was no page size (a key), or a listing after the one whose pause dropped a long
        # line, leaves the next pauses to drop nothing more. The same whether the input arrives
        # whole, in lines, in bytes, or in pieces that end anywhere in a line.
        self.arquivo("t4.txt", TEXTO4)
        busca = junta(T.PEDE_CHAVE, T.achada(b"gato", 0), T.opcao(4, 1))
        lista_e_busca = junta(CARREGADO4, LISTA4, T.opcao(4, 1), busca)
        casos = [("page-size line of %d bytes" % tamanho,
                  b"1 t4.txt\n5 4 " + b"junk" * (tamanho // 4) + b"\n\n\n\n2 gato\n0\n",
                  lista_e_busca) for tamanho in (9000, 70000, 150000)]
        casos += [
            ("two listings, the first after a long page-size line",
             b"1 t4.txt\n5 4 " + b"junk" * 2500 + b"\n\n\n\n5 4\n\n\n\n2 gato\n0\n",
             junta(CARREGADO4, LISTA4, T.opcao(4, 1), LISTA4, T.opcao(4, 1), busca)),
            ("a long key, then a listing",
             b"1 t4.txt\n2 " + b"k" * 10000 + b"\n5 4\n\n\n\n2 gato\n0\n",
             junta(CARREGADO4, T.PEDE_CHAVE, T.NAO_ENCONTRADA, T.opcao(4, 1), LISTA4,
                   T.opcao(4, 1), busca)),
        ]
        for nome, entrada, esperado in casos:
            with self.subTest(nome):
                self.sessao(entrada, esperado)
                partes = [entrada[i:i + 997] for i in range(0, len(entrada), 997)]
                status, saida, erros = alimenta(self.pasta, partes)
                T.confere(self, saida, esperado)
                self.assertEqual((status, erros), (0, b""))

    def test_terminal_julga_suas_linhas(self):
        # At a terminal, the end-of-file character typed in the middle of a line hands over
        # what was typed as a line: the listing runs to its first pause with nothing more
        # typed, and the pause drops the rest of that line.
        self.arquivo("t4.txt", TEXTO4)
        terminal = self.terminal()
        terminal.envia(b"1 t4.txt\n")
        terminal.espera(self, junta(T.inicio(), T.opcao(0, 0), T.PEDE_NOME,
                                    T.relatorio(T.NUMERO), T.menu(4, 1)))
        terminal.envia(b"5 4 junk" + T.FIM_DE_ENTRADA)
        terminal.espera(self, junta(T.FIM_MENU, T.abre_listagem(), T.verbete(b"casa", 1, 0),
                                    T.PAUSA))
        terminal.silencio(self)
        terminal.envia(b"\n\n\n0\n")
        status, saida, erros = terminal.termina()
        T.confere(self, saida, LISTA4_E_SAI)
        self.assertEqual((status, erros), (0, b""))

    def test_fim_da_entrada_e_definitivo(self):
        # At a terminal, the end-of-file character typed at a pause ends that wait, and input
        # stays ended: the later pauses pass at once and the menu leaves as at option 0, with
        # nothing more typed and nothing more read.
        self.arquivo("t4.txt", TEXTO4)
        terminal = self.terminal()
        terminal.envia(b"1 t4.txt\n")
        terminal.espera(self, junta(T.inicio(), T.opcao(0, 0), T.PEDE_NOME,
                                    T.relatorio(T.NUMERO), T.menu(4, 1)))
        terminal.envia(b"5 4\n")
        terminal.espera(self, junta(T.FIM_MENU, T.abre_listagem(), T.verbete(b"casa", 1, 0),
                                    T.PAUSA))
        terminal.envia(T.FIM_DE_ENTRADA)
        status, saida, erros = terminal.termina()
        T.confere(self, saida, LISTA4_E_SAI)
        self.assertEqual((status, erros), (0, b""))

    def lista_grande(self):
        """Loads 17,576 distinct words and lists them in one page: about a megabyte of output.
        Returns the input and the output of a session whose output goes to an ordinary pipe."""
        self.arquivo("grande.txt", palavras_distintas(17576))
        entrada = b"1 grande.txt\n5 1000000\n0\n"
        status, saida, erros = T.canal_pipe(T.PROGRAMA, entrada, self.pasta)
        self.assertEqual((status, erros), (0, b""))
        self.assertGreater(len(saida), 900000)
        return entrada, saida

    def saida_nao_bloqueante(self, entrada, prefixo=()):
        """Runs a session whose standard output is a non-blocking pipe that the test reads
        slowly, 16 KiB at a time; returns (status, stdout bytes, stderr bytes, reads made)."""
        leitura, escrita = os.pipe()
        os.set_blocking(escrita, False)
        processo = subprocess.Popen(list(prefixo) + T.comando(T.PROGRAMA), stdin=subprocess.PIPE,
                                    stdout=escrita, stderr=subprocess.PIPE, cwd=self.pasta,
                                    env=sem_vazamentos_sob_ptrace())
        os.close(escrita)
        processo.stdin.write(entrada)
        processo.stdin.close()
        saida, leituras = b"", 0
        ate = T.Prazo(pid=processo.pid)
        while not ate.passou():
            prontos, _, _ = select.select([leitura], [], [], ate.restante())
            if not prontos:
                continue
            dados = os.read(leitura, 16384)
            if not dados:
                break
            ate.avanca()
            saida += dados
            leituras += 1
            time.sleep(0.001)
        os.close(leitura)
        while processo.poll() is None and not ate.passou():
            time.sleep(ate.restante())
        status = processo.poll()
        if status is None:
            processo.kill()
            processo.wait()
        erros = processo.stderr.read()
        processo.stderr.close()
        return status, saida, erros, leituras

    def test_saida_nao_bloqueante(self):
        # A non-blocking pipe on standard output, read slowly: the listing of a megabyte arrives
        # whole, and the session ends with status 0.
        entrada, esperado = self.lista_grande()
        status, saida, erros, _ = self.saida_nao_bloqueante(entrada)
        self.assertEqual(sem_tempo(saida), sem_tempo(esperado), "%d of %d bytes arrived" % (
            len(saida), len(esperado)))
        self.assertEqual((status, erros), (0, b""))

    def strace(self):
        strace = shutil.which("strace")
        self.assertIsNotNone(strace, "strace is not installed: the suite needs it")
        return strace

    def test_saida_nao_bloqueante_espera_sem_girar(self):
        # A full non-blocking output is waited for, not written again at once: each write
        # that finds the pipe full is followed by a wait, so there are no more of them than
        # the slow reader's reads.
        strace = self.strace()
        entrada, esperado = self.lista_grande()
        registro = os.path.join(self.pasta, "strace.log")
        status, saida, erros, leituras = self.saida_nao_bloqueante(
            entrada, [strace, "-qq", "-e", "trace=write", "-o", registro])
        self.assertEqual(sem_tempo(saida), sem_tempo(esperado))
        self.assertEqual((status, erros), (0, b""))
        with open(registro) as log:
            cheias = sum(1 for linha in log if linha.startswith("write(1,") and "EAGAIN" in linha)
        self.assertLessEqual(cheias, leituras + 2,
                             "%d writes found the pipe full, %d reads" % (cheias, leituras))

    def entrada_nao_bloqueante(self, prefixo=()):
        """Starts contavoc with a non-blocking pipe for standard input; returns the process
        and the pipe's write end."""
        leitura, escrita = os.pipe()
        os.set_blocking(leitura, False)
        processo = subprocess.Popen(list(prefixo) + T.comando(T.PROGRAMA), stdin=leitura,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                    cwd=self.pasta, env=sem_vazamentos_sob_ptrace())
        os.close(leitura)
        return processo, escrita

    def test_entrada_vazia_espera_sem_girar(self):
        # A non-blocking input that stays empty is waited for, not read again and again: the
        # program comes to wait for it (in poll), and reads descriptor 0 a handful of times in
        # the whole session.
        strace = self.strace()
        registro = os.path.join(self.pasta, "strace.log")
        processo, escrita = self.entrada_nao_bloqueante(
            [strace, "-qq", "-e", "trace=read", "-o", registro])
        ate = T.Prazo(pid=processo.pid)
        self.assertTrue(T.espera_vez(processo, escrita, ate, pid=rastreado(processo, ate)),
                        "the program never waited for input")
        os.write(escrita, b"0\n")
        os.close(escrita)
        saida, erros = T.comunica(processo)
        T.confere(self, saida, junta(T.inicio(), T.opcao(0, 0)))
        self.assertEqual((processo.returncode, erros), (0, b""))
        with open(registro) as log:
            leituras = sum(1 for linha in log if linha.startswith("read(0,"))
        self.assertLessEqual(leituras, 6, "%d reads of standard input" % leituras)

    def test_cada_linha_respondida_quando_chega(self):
        # A writer that waits for each answer before it writes on sees each line answered as
        # soon as it has arrived whole, not when more input comes or the writer closes: on a
        # non-blocking input, and on a page-size line longer than 8192 bytes, whose first
        # page and pause come before the Enter keys are written. Each line is written once the
        # program has shown what comes before it and waits for input.
        self.arquivo("t4.txt", TEXTO4)
        casos = [
            ("non-blocking input, short lines", True, [
                (junta(T.inicio(), T.menu(0, 0)), b"1\n"),
                (junta(T.FIM_MENU, T.PEDE_NOME), b"t.txt\n"),
                (junta(T.relatorio(3), T.menu(3, 1)), b"0\n")],
             junta(T.inicio(), T.opcao(0, 0), T.PEDE_NOME, T.relatorio(3), T.opcao(3, 1))),
            ("a page-size line longer than 8192 bytes", False, [
                (junta(T.inicio(), T.menu(0, 0)), b"1 t4.txt\n"),
                (junta(T.FIM_MENU, T.PEDE_NOME, T.relatorio(T.NUMERO), T.menu(4, 1)),
                 b"5 4 " + b"junk" * 2250 + b"\n"),
                (junta(T.FIM_MENU, T.abre_listagem(), T.verbete(b"casa", 1, 0), T.PAUSA),
                 b"\n\n\n0\n")],
             LISTA4_E_SAI),
        ]
        for nome, nao_bloqueante, passos, transcricao in casos:
            with self.subTest(nome):
                self.responde_a_cada_linha(nao_bloqueante, passos, transcricao)

    def responde_a_cada_linha(self, nao_bloqueante, passos, transcricao):
        """Writes each step's line once the output so far is the step's pieces and the program
        waits for input; then expects the whole transcript and status 0."""
        if nao_bloqueante:
            processo, escrita = self.entrada_nao_bloqueante()
        else:
            leitura, escrita = os.pipe()
            processo = subprocess.Popen(T.comando(T.PROGRAMA), stdin=leitura,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        cwd=self.pasta)
            os.close(leitura)
        saida, esperado = b"", []
        try:
            ate = T.Prazo(pid=processo.pid)
            for escrito, linha in passos:
                esperado = junta(esperado, escrito)
                while T.casa(saida, 0, esperado)[1] == T.FALTA and not ate.passou():
                    prontos, _, _ = select.select([processo.stdout], [], [], ate.restante())
                    if not prontos:
                        continue
                    dados = processo.stdout.read1(65536)
                    if not dados:
                        break
                    ate.avanca()
                    saida += dados
                T.confere(self, saida, esperado)
                T.espera_vez(processo, escrita, ate)
                os.write(escrita, linha)
        finally:
            os.close(escrita)
            resto, erros = T.comunica(processo)
        T.confere(self, saida + resto, transcricao)
        self.assertEqual((processo.returncode, erros), (0, b""))

    def sob_strace(self, entrada, opcoes, saida=subprocess.PIPE, contadores_aparte=False):
        """Runs one session under strace with its options, standard input read from a file (so
        the program's calls are the same from run to run); returns (status, stdout bytes,
        stderr bytes). A run that stops making progress is killed with its tracee, which would
        otherwise run on untraced. contadores_aparte: a coverage build writes the run's counters
        in a folder of the case's own, which joins the build's afterwards (guarda_contadores;
        elsewhere nothing reads the variables)."""
        ambiente = sem_vazamentos_sob_ptrace()
        contadores = os.path.join(self.pasta, "contadores")
        if contadores_aparte:
            ambiente["GCOV_PREFIX"] = contadores
            ambiente["GCOV_PREFIX_STRIP"] = str(len(construcao().split(os.sep)) - 1)
        with tempfile.TemporaryFile(dir=self.pasta) as f:
            f.write(entrada)
            f.seek(0)
            processo = subprocess.Popen([self.strace(), "-qq"] + opcoes + T.comando(T.PROGRAMA),
                                        stdin=f, stdout=saida, stderr=subprocess.PIPE,
                                        cwd=self.pasta, env=ambiente, start_new_session=True,
                                        preexec_fn=sem_enderecos_aleatorios)
            saida, erros = T.comunica(processo)  # a run that stops is killed with its tracee
        if contadores_aparte:
            guarda_contadores(contadores)
        return processo.returncode, saida, erros

    def falha_injetada(self, entrada, injecoes, saida=subprocess.PIPE, trace="write"):
        """Runs one session under strace with the given fault injections; returns (status,
        stdout bytes, stderr bytes). A coverage build merges its counters into files shared by
        every test, at exit, with reads and writes that the injections fail too (and would wipe
        what the other tests counted), so these runs keep their counters apart."""
        opcoes = ["-o", os.devnull, "-e", "trace=" + trace]
        for injecao in injecoes:
            opcoes += ["-e", "inject=" + injecao]
        return self.sob_strace(entrada, opcoes, saida, contadores_aparte=True)

    def ordem_da_chamada(self, entrada, chamada, outras, escolhe):
        """The place, among the calls of chamada that one session makes, of the first that
        escolhe (given the lines strace wrote before it, of chamada and of outras) picks. The
        session runs in the environment of falha_injetada's, byte for byte: a sanitizer build
        reads the environment at start-up, in a number of reads that depends on its size."""
        registro = os.path.join(self.pasta, "strace.log")
        status, _, erros = self.sob_strace(
            entrada, ["-o", registro, "-e", "trace=" + ",".join([chamada] + outras)],
            contadores_aparte=True)
        self.assertEqual(erros, b"")
        with open(registro) as log:
            linhas = log.readlines()
        ordem = 0
        for i, linha in enumerate(linhas):
            if linha.startswith(chamada + "("):
                ordem += 1
                if escolhe(linhas[:i + 1]):
                    return ordem
        self.fail("no call of %s picked in %d lines" % (chamada, len(linhas)))

    def test_leitura_do_arquivo_que_falha(self):
        # A file whose reading fails cannot be read: the open failure's message and status 1,
        # after one failed read as after failures without end, which are not asked again. A file
        # that turns out shorter than its size said (it shrank meanwhile) loads what it holds, and
        # a read interrupted by a signal is asked again.
        entrada = b"1 t.txt\n0\n"

        def leitura_do_arquivo(linhas):
            abertura = re.match(r'(?:open|openat)\(.*"t\.txt".*= (\d+)$', linhas[-2]) if len(
                linhas) > 1 else None
            return abertura is not None and linhas[-1].startswith("read(%s," % abertura.group(1))

        # The C library opens by open or openat (musl's x86-64 open is open): either is
        # watched, where the machine has it.
        leitura = self.ordem_da_chamada(entrada, "read", ["?open", "openat"], leitura_do_arquivo)
        tamanho = self.ordem_da_chamada(entrada, "lseek", [],
                                        lambda linhas: ", 0, SEEK_END)" in linhas[-1])
        falha = junta(T.inicio(), T.opcao(0, 0), T.PEDE_NOME, T.falha_abrir(b"t.txt"))
        casos = [
            ("every read fails", "read:error=EIO:when=%d+" % leitura, "read", falha, 1),
            ("one read fails", "read:error=EIO:when=%d" % leitura, "read", falha, 1),
            ("one read interrupted", "read:error=EINTR:when=%d" % leitura, "read", CARREGADO, 0),
            ("shorter than its size", "lseek:retval=%d:when=%d" % (len(TEXTO) + 100, tamanho),
             "lseek", CARREGADO, 0),
        ]
        for nome, injecao, trace, esperado, status in casos:
            with self.subTest(nome):
                obtido, saida, erros = self.falha_injetada(entrada, [injecao], trace=trace)
                T.confere(self, saida, esperado)
                self.assertEqual((obtido, erros), (status, b""))

    def test_escrita_que_falha_no_meio(self):
        # The fifth write of a long listing fails once with EIO: the rest is written, but the
        # session ends with status 1 and the reason, since part of the output was lost.
        entrada, esperado = self.lista_grande()
        status, saida, erros = self.falha_injetada(entrada, ["write:error=EIO:when=5"])
        self.assertEqual(erros, falha_saida(errno.EIO))
        self.assertEqual(status, 1)
        self.assertLess(len(saida), len(esperado))

    def test_chamadas_interrompidas(self):
        # A read of standard input or a write of standard output interrupted by a signal (EINTR)
        # is made again: the session is the same as without it. The first of each call is
        # found by a first run that watches them.
        entrada = b"1 t.txt\n5 3\n\n\n\n2 b\n0\n"
        esperado = junta(CARREGADO, LISTA_PAUSADA, T.opcao(3, 1), T.PEDE_CHAVE,
                         T.achada(b"b", 0), T.opcao(3, 1))
        casos = [("the first read of standard input", "read", "read(0,"),
                 ("the first write of standard output", "write", "write(1,")]
        for nome, chamada, inicio in casos:
            with self.subTest(nome):
                ordem = self.ordem_da_chamada(entrada, chamada, [],
                                              lambda linhas: linhas[-1].startswith(inicio))
                status, saida, erros = self.falha_injetada(
                    entrada, ["%s:error=EINTR:when=%d" % (chamada, ordem)], trace=chamada)
                T.confere(self, saida, esperado)
                self.assertEqual((status, erros), (0, b""))

    def test_primeira_falha_e_a_relatada(self):
        # On a full device every write fails with ENOSPC; the first fails with EIO before it.
        # The reason given is the first one.
        with open("/dev/full", "wb") as cheio:
            status, _, erros = self.falha_injetada(b"1 t.txt\n2 b\n0\n",
                                                   ["write:error=EIO:when=1"], saida=cheio)
        self.assertEqual(erros, falha_saida(errno.EIO))
        self.assertEqual(status, 1)

    def test_motivo_de_cada_falha(self):
        # The first write fails, the others are written: the line names the reason in the
        # program's words for each failure it knows, in the system's for two it does not.
        for codigo in list(MOTIVOS) + [errno.EPERM, errno.ENXIO]:
            nome = errno.errorcode[codigo]
            with self.subTest(nome):
                status, _, erros = self.falha_injetada(b"1 t.txt\n0\n",
                                                       ["write:error=%s:when=1" % nome])
                self.assertEqual((status, erros), (1, falha_saida(codigo)))
                self.assertTrue(erros.isascii())

    def test_fechamento_da_saida_que_falha(self):
        # Output all written, but closing standard output fails with EIO: status 1 and the
        # reason. The close of descriptor 1 is found by a first run that only watches closes.
        entrada = b"1 t.txt\n0\n"
        ordem = self.ordem_da_chamada(entrada, "close", [],
                                      lambda linhas: linhas[-1].startswith("close(1)"))
        status, saida, erros = self.falha_injetada(
            entrada, ["close:error=EIO:when=%d" % ordem], trace="close")
        T.confere(self, saida, CARREGADO)
        self.assertEqual(erros, falha_saida(errno.EIO))
        self.assertEqual(status, 1)

    def test_leitor_que_vai_embora(self):
        # A reader that closes its end ends the program by SIGPIPE, with nothing on standard
        # error, as any filter in a pipeline; started with SIGPIPE ignored (as this test
        # runs), the write fails instead, and the program says so and ends with status 1.
        casos = [
            ("SIGPIPE by default", True, -signal.SIGPIPE, b""),
            ("SIGPIPE ignored", False, 1, falha_saida(errno.EPIPE)),
        ]
        for nome, padrao, status, esperado in casos:
            with self.subTest(nome):
                processo = subprocess.Popen(T.comando(T.PROGRAMA), stdin=subprocess.PIPE,
                                            stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                            cwd=self.pasta, restore_signals=padrao)
                processo.stdout.close()
                _, erros = T.comunica(processo, b"1 t.txt\n5 100\n0\n")
                self.assertEqual((processo.returncode, erros), (status, esperado))


if __name__ == "__main__":
    T.principal()
