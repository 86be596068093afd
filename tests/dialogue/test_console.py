"""Standard input and output of any kind: input read in large blocks yet consumed a line (after a
pause an entry) at a time, input left non-blocking, names with a zero byte, and output that
cannot be written (a full device, a closed descriptor, a reader that goes away)."""

import errno
import os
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


class Console(T.Dialogo):

    def setUp(self):
        super().setUp()
        self.arquivo("t.txt", TEXTO)

    def test_depois_da_pausa_uma_entrada_de_cada_vez(self):
        # Once a pause has switched input to unbuffered, a pause drops only the white space
        # that ended the last reply: after "3 x" the x passes the first pause, the line feed
        # the second, the empty line the third, and "2 b" then searches.
        entrada = b"1 t.txt\n5 3\n\n\n\n" + b"5\n3 x\n\n2 b\n0\n"
        self.sessao(entrada, junta(CARREGADO, LISTA_PAUSADA, T.opcao(3, 1), LISTA_PAUSADA,
                                   T.opcao(3, 1), T.PEDE_CHAVE, T.achada(b"b", 0),
                                   T.opcao(3, 1)))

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
        # Input through a pipe whose read end is non-blocking, written a line at a time with
        # pauses between: an empty pipe is waited for at the menu and at the name prompt after
        # a load, and only the writer's close ends the input.
        linhas = [b"1\n", b"t.txt\n", b"1\n", b"t.txt\n", b"2 b\n"]
        esperado = junta(T.inicio(), T.opcao(0, 0), T.PEDE_NOME, T.relatorio(3),
                         T.opcao(3, 1), T.PEDE_NOME, T.relatorio(9), T.opcao(6, 2),
                         T.PEDE_CHAVE, T.achada(b"b", 1), T.opcao(6, 2))
        leitura, escrita = os.pipe()
        os.set_blocking(leitura, False)
        processo = subprocess.Popen([T.PROGRAMA], stdin=leitura, stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, cwd=self.pasta)
        os.close(leitura)
        try:
            for linha in linhas:
                time.sleep(0.1)
                os.write(escrita, linha)
            time.sleep(0.1)
        except BrokenPipeError:  # it took an empty pipe for the end and left
            pass
        finally:
            os.close(escrita)
        saida, erros = processo.communicate(timeout=T.ESPERA)
        T.confere(self, saida, esperado)
        self.assertEqual(processo.returncode, 0)
        self.assertEqual(erros, b"")

    def test_poucas_leituras(self):
        # A scripted session of 512 KiB, a listing with pauses in its middle, read from a file
        # costs a few reads per 64 KiB, not one per byte.
        strace = shutil.which("strace")
        if strace is None:
            self.skipTest("strace is not installed")
        entrada = (b"1 t.txt\n" + b"2 b\n" * 65536 + b"5 3\n\n\n\n" + b"2 zz\n" * 43690
                   + b"0\n")
        blocos = len(entrada) // 65536 + 1
        with tempfile.TemporaryFile(dir=self.pasta) as f:
            f.write(entrada)
            f.seek(0)
            registro = os.path.join(self.pasta, "strace.log")
            # A leak checker cannot work under ptrace: a sanitized build leaves it off here.
            ambiente = dict(os.environ)
            ambiente["ASAN_OPTIONS"] = ":".join(
                filter(None, [ambiente.get("ASAN_OPTIONS"), "detect_leaks=0"]))
            r = subprocess.run([strace, "-qq", "-e", "trace=read", "-o", registro, T.PROGRAMA],
                               stdin=f, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               cwd=self.pasta, timeout=60, env=ambiente)
        self.assertEqual(r.returncode, 0, r.stderr[-300:])
        self.assertEqual(r.stdout.count(T.NAO_ENCONTRADA[0]), 43690)
        with open(registro) as log:
            leituras = sum(1 for linha in log if linha.startswith("read(0,"))
        self.assertLessEqual(leituras, 3 * blocos, "%d reads of standard input" % leituras)

    def test_resto_do_arquivo_para_o_proximo(self):
        # Input from a file is left where the program stopped reading, after the line of its
        # last entry, as a terminal's would be: what follows is the next program's to read.
        with tempfile.TemporaryFile(dir=self.pasta) as f:
            f.write(b"1 t.txt\n0\nresto 1\nresto 2\n")
            f.seek(0)
            r = subprocess.run(["sh", "-c", '"$0"; echo "---"; cat', T.PROGRAMA], stdin=f,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=self.pasta,
                               timeout=T.ESPERA)
        T.confere(self, r.stdout, junta(CARREGADO, b"---\nresto 1\nresto 2\n"))
        self.assertEqual(r.returncode, 0)

    def saida_para(self, entrada, saida):
        """Runs one session with standard output given by saida (a descriptor, or None for a
        closed one); returns (status, error output)."""
        fechada = saida is None
        r = subprocess.run([T.PROGRAMA], input=entrada, stderr=subprocess.PIPE, cwd=self.pasta,
                           timeout=T.ESPERA, stdout=subprocess.DEVNULL if fechada else saida,
                           pass_fds=(), preexec_fn=(lambda: os.close(1)) if fechada else None)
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
                    self.assertEqual(erros, FALHA_SAIDA % os.strerror(codigo).encode())

    def test_leitor_que_vai_embora(self):
        # A reader that closes its end ends the program by SIGPIPE, with nothing on standard
        # error, as any filter in a pipeline.
        processo = subprocess.Popen([T.PROGRAMA], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, cwd=self.pasta)
        processo.stdout.close()
        _, erros = processo.communicate(b"1 t.txt\n5 100\n0\n", timeout=T.ESPERA)
        self.assertEqual(processo.returncode, -signal.SIGPIPE)
        self.assertEqual(erros, b"")


if __name__ == "__main__":
    T.principal()
