#!/usr/bin/env python3
"""Writes a mixed prose of some 45 000 distinct words from what a Debian machine has.

Usage: bench/prosaMista.py PROSE_TEXT OUT

PROSE_TEXT (an English prose, e.g. the scripture of the README's prose) is followed by the text
lines of the machine's manual pages, those in other languages than English (Debian's manpages-*
translations) and about as many lines again of the English ones, shuffled with a fixed seed,
the whole cut to the loader's limit of 8388608 bytes. The lines of troff requests are left out
and the font escapes taken away, so what remains is the pages' running text; its words are of
many languages and trades, the vocabulary of a text a user would bring that is not scripture.
With the KJV of bench/README.md and the pages of the machine the table was taken on it holds
1336695 words, 45511 distinct; the count follows the manual pages a machine has installed
(another machine gave 1334382 words, 45118 distinct).
"""
import glob
import gzip
import random
import re
import sys

LIMITE = 8388608


def linhas(caminho):
    """The running-text lines of one compressed manual page."""
    try:
        texto = gzip.open(caminho).read()
    except (OSError, EOFError):
        return []
    texto = b"\n".join(l for l in texto.split(b"\n") if not l.startswith((b".", b"'")))
    texto = re.sub(rb"\\f[BIRP]|\\f\[[A-Z]*\]|\\\(..|\\[a-z&e]", b"", texto)
    return texto.replace(b"\\-", b"-").split(b"\n")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.splitlines()[2])
    with open(sys.argv[1], "rb") as f:
        prosa = f.read()
    outras = [l for c in sorted(glob.glob("/usr/share/man/[a-z][a-z]*/man*/*.gz"))
              for l in linhas(c)]
    inglesas = [l for c in sorted(glob.glob("/usr/share/man/man*/*.gz")) for l in linhas(c)]
    sorteio = random.Random(7)
    sorteio.shuffle(inglesas)
    todas = outras + inglesas[:len(outras) * 2 // 3]
    sorteio.shuffle(todas)
    with open(sys.argv[2], "wb") as f:
        f.write((prosa + b"\n".join(todas))[:LIMITE])


if __name__ == "__main__":
    main()
