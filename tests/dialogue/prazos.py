"""The harness's waits (transcricao.Prazo) against stand-in programs, not contavoc: a program
that stops fails its run within a bounded time with a message that says so, whatever the
runner; one that is slow but keeps working (writing, reading, computing) runs to its end, well
past the seconds without progress that would stop it. Run as `python3 prazos.py`.
"""

import concurrent.futures
import os
import sys
import tempfile
import time
import unittest

import transcricao as T

PARADO = 1.0  # seconds without progress that count as stopped, here
FOLGA = 20.0  # seconds past PARADO within which a stopped run must have failed
LENTO = 3 * PARADO  # how long each slow program works, past any fixed deadline of PARADO

# Stand-ins, each a script: it takes some input, then does what its name says.
PROGRAMAS = {
    # Reads a byte, then sleeps for ever: nothing read, written or computed.
    "stops": "#!/bin/sh\nhead -c 1 >/dev/null\nexec sleep 3600\n",
    # Writes a byte every fifth of PARADO until LENTO has passed, reading nothing, then ends.
    "writes slowly": "#!/bin/sh\nhead -c 1 >/dev/null\nfim=$(($(date +%%s) + %d))\n"
                     "while [ $(date +%%s) -lt $fim ]; do printf x; sleep %g; done\n"
                     % (LENTO + 1, PARADO / 5),
    # Takes its input a byte at a time, a fifth of PARADO apart, then writes how many it took.
    "reads slowly": "#!%s\nimport os, time\nn = 0\nwhile os.read(0, 1):\n    n += 1\n"
                    "    time.sleep(%g)\nprint(n)\n" % (sys.executable, PARADO / 5),
    # Computes for LENTO seconds without reading or writing, then reads all its input and writes
    # how many bytes it took.
    "computes": "#!%s\nimport sys, time\nfim = time.monotonic() + %g\n"
                "while time.monotonic() < fim:\n    pass\nprint(len(sys.stdin.buffer.read()))\n"
                % (sys.executable, LENTO),
}

ENTRADA = b"0\n" * int(3 * LENTO)  # bytes enough for the slow reader to go on past LENTO
GRANDE = b"0\n" * (1 << 17)  # more than a pipe holds: written while the program runs


def roda_pipe(modo, corte):
    return modo, lambda programa, pasta: T.canal_pipe(programa, ENTRADA, pasta, corte=corte,
                                                      prazo=PARADO)


RUNNERS = [roda_pipe("pipe, %s" % modo, corte) for modo, corte in T.ALIMENTACOES] + [
    ("file", lambda programa, pasta: T.canal_arquivo(programa, ENTRADA, pasta, prazo=PARADO)),
    ("pty", lambda programa, pasta: T.canal_pty(programa, ENTRADA, pasta, prazo=PARADO)),
    ("roda", lambda programa, pasta: campos(T.roda([programa], ENTRADA, PARADO, cwd=pasta))),
    ("roda, a large input",
     lambda programa, pasta: campos(T.roda([programa], GRANDE, PARADO, cwd=pasta))),
]
ENTRADAS = {"roda, a large input": GRANDE}  # the input of each runner, where not ENTRADA


def campos(feito):
    """(status, output, error output) of a finished run, as the channels give them."""
    return feito.returncode, feito.stdout, feito.stderr


class Prazos(unittest.TestCase):

    def setUp(self):
        self._pasta = tempfile.TemporaryDirectory(prefix="contavoc-prazos-")
        self.pasta = self._pasta.name
        self.addCleanup(self._pasta.cleanup)
        self.programas = {}
        for nome, texto in PROGRAMAS.items():
            caminho = os.path.join(self.pasta, nome.replace(" ", "_"))
            with open(caminho, "w") as f:
                f.write(texto)
            os.chmod(caminho, 0o755)
            self.programas[nome] = caminho

    def em_paralelo(self, casos):
        """Runs each case (programa, runner) at once; returns (case, seconds, result or
        exception) in their order."""
        runners = dict(RUNNERS)

        def um(caso):
            comeco = time.monotonic()
            try:
                resultado = runners[caso[1]](self.programas[caso[0]], self.pasta)
            except T.Falha as falha:
                resultado = falha
            return caso, time.monotonic() - comeco, resultado

        with concurrent.futures.ThreadPoolExecutor(len(casos)) as grupo:
            return list(grupo.map(um, casos))

    def test_parado_falha_a_tempo(self):
        # Every runner gives up on a program that stopped, within a bounded time, and says why
        # and where: a writer that feeds it piece by piece fails while it waits to hand over
        # more, never closing the input early for the program to end on.
        for (_, nome), segundos, resultado in self.em_paralelo(
                [("stops", nome) for nome, _ in RUNNERS]):
            with self.subTest(nome):
                self.assertIsInstance(resultado, T.Falha)
                self.assertIn("no progress for %g s" % PARADO, str(resultado))
                etapa = "to take its input" if "at a time" in nome else "no end"
                self.assertIn(etapa, str(resultado))
                self.assertLess(segundos, PARADO + FOLGA)

    def test_lento_chega_ao_fim(self):
        # A program that works for longer than the seconds without progress, slowly, is waited
        # for: writing, reading a byte or a line at a time, or computing with no input or
        # output; every byte of its input reaches it, none is cut short.
        casos = [("writes slowly", "pipe, whole"), ("writes slowly", "pty"),
                 ("writes slowly", "roda"), ("reads slowly", "pipe, a byte at a time"),
                 ("reads slowly", "pipe, a line at a time"), ("computes", "file"),
                 ("computes", "roda, a large input")]
        for (programa, nome), segundos, resultado in self.em_paralelo(casos):
            with self.subTest(programa=programa, runner=nome):
                self.assertNotIsInstance(resultado, T.Falha)
                self.assertEqual(resultado[0], 0)
                self.assertGreater(segundos, LENTO)
                if programa != "writes slowly":
                    self.assertEqual(resultado[1], b"%d\n" % len(ENTRADAS.get(nome, ENTRADA)))


if __name__ == "__main__":
    unittest.main()
