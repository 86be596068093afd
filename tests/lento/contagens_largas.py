#!/usr/bin/env python3
"""Counters past 2^31, end to end: a file of 4194304 times "a " (the loader's limit) loaded 513
times. The element total and the count of "a" pass 2^31 at the 512th load, and the search, the
listing, the removal and the menu must all show the true values; a 32-bit counter wraps there.

Slow (minutes in a Release build, far longer under a sanitizer): it is kept out of the CTest run
and run by .ci/steps/80-contagens-largas.sh.

Usage: contagens_largas.py <path to contavoc>
"""

import os
import sys
import tempfile

sys.dont_write_bytecode = True  # the tests leave nothing in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "dialogue"))
import transcricao as T  # noqa: E402  the screen's bytes

PALAVRAS = 4194304  # words of one file: "a " fills the loader's 8388608 bytes
CARGAS = 513
PRAZO = 3600  # seconds the whole session may take in all, however it progresses


def main():
    if len(sys.argv) != 2 or not os.access(sys.argv[1], os.X_OK):
        print("usage: %s path/to/contavoc" % sys.argv[0])
        return 2
    programa = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory(prefix="contavoc-largas-") as pasta:
        with open(os.path.join(pasta, "a.txt"), "wb") as f:
            f.write(b"a " * PALAVRAS)
        # Loads, then a search, a listing, the removal, a search of the empty index, the end.
        entrada = b"1 a.txt\n" * CARGAS + b"2 a\n5 10\n3 a\n2\n0\n"
        r = T.roda([programa], entrada, T.Prazo(T.ESPERA, PRAZO), cwd=pasta)
    saida = r.stdout
    total = PALAVRAS * CARGAS
    esperados = [
        ("the total after 511 loads", T.menu(PALAVRAS * 511, 511)),
        ("the total after 512 loads, 2^31", T.menu(PALAVRAS * 512, 512)),
        ("the total after 513 loads", T.menu(total, CARGAS)),
        ("the search answer", T.achada(b"a", total - 1)),
        ("the listing entry", T.verbete(b"a", 0, total - 1)),
        ("the removal and the total after it", T.junta(T.REMOVIDO, T.menu(0, CARGAS))),
        ("the empty index after the removal", T.ARVORE_VAZIA),
        # Comparisons of one file stay within int: the first load makes 2 for every word but
        # the first, which goes into the empty tree, and every later load 2 for every word.
        ("the first load's comparisons", T.relatorio(2 * (PALAVRAS - 1))),
        ("a later load's comparisons", T.relatorio(2 * PALAVRAS)),
    ]
    problemas = []
    if r.returncode != 0:
        problemas.append("exit status %d" % r.returncode)
    if r.stderr:
        problemas.append("standard error: %r" % r.stderr[:200])
    for nome, pecas in esperados:
        if not T.contem(saida, pecas):
            problemas.append("%s is missing: %r" % (nome, T.junta(pecas)))
    if b"Total de Elementos: -" in saida or b"Repeticoes: -" in saida:
        problemas.append("a negative count")
    if T.NAO_ENCONTRADO[0] in saida:
        problemas.append("the removal answered \"Elemento nao encontrado!\"")
    for p in problemas:
        print("FAIL " + p)
    if problemas:
        return 1
    print("contagens_largas: %d loads of %d words, every counter exact" % (CARGAS, PALAVRAS))
    return 0


if __name__ == "__main__":
    sys.exit(main())
