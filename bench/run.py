#!/usr/bin/env python3
"""Whole-process benchmark: contavoc against the idiomatic std::map counter and the Unix pipeline.

Usage: bench/run.py PROSE_TEXT [--runs N] [--build DIR] [--cpu N]

Builds the project in Release with the benchmarks, writes the synthetic text of about a million
distinct words (fixed seed), checks once that the three contenders count the same words, then
times them in alternating rounds (each round runs every contender once, in rotating order) and
prints the medians, the ratios contavoc/peer and the peak resident memory as a Markdown table.

contavoc runs a scripted session: load the text, list the whole index with a page size that never
pauses, leave. The peak memory of the pipeline is that of its largest process.

Every timed process runs pinned to one CPU (taskset -c, --cpu; CPU 1 by default, which any machine
of two or more cores has, and which is less often the one that serves the interrupts than CPU 0),
the same CPU for every contender: on a shared machine a process that the scheduler moves among
CPUs, or that meets a busy neighbour on one of them, varies far more than the difference measured.
The pipeline's processes share that CPU too, so its sort runs on one core.
"""
import argparse
import os
import re
import shlex
import statistics
import subprocess
import sys

RAIZ = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PAGINA = 2147483647  # a page that never fills: no pause during the listing
PIPELINE = "tr -cs A-Za-z '\\n' < {f} | tr A-Z a-z | cut -c1-20 | sort | uniq -c"


def constroi(pasta):
    passos = [["cmake", "-S", RAIZ, "-B", pasta, "-DCMAKE_BUILD_TYPE=Release",
               "-DCONTAVOC_BENCH=ON", "-DCONTAVOC_TESTS=OFF"],
              ["cmake", "--build", pasta, "-j"]]
    for passo in passos:
        subprocess.run(passo, check=True, stdout=subprocess.DEVNULL)


def escreveSessao(pasta, texto):
    """Writes contavoc's session for one text into a file of its own and returns its path."""
    caminho = os.path.join(pasta, "bench", os.path.basename(texto) + ".sessao")
    with open(caminho, "w") as f:
        f.write(f"1\n{texto}\n5\n{PAGINA}\n0\n")
    return caminho


def contendores(pasta, texto):
    """(name, argv, stdin file or None) for each contender on one text."""
    ambiente_c = "LC_ALL=C "  # byte order for sort, as contavoc and the map use
    return [
        ("contavoc", [os.path.join(pasta, "contavoc")], escreveSessao(pasta, texto)),
        ("std::map", [os.path.join(pasta, "bench", "contaMapa"), texto], None),
        ("pipeline", ["sh", "-c", ambiente_c + PIPELINE.format(f=shlex.quote(texto))], None),
    ]


def roda(pasta, argv, entrada, cpu):
    """Runs one process to its end through bench/mede, pinned to the CPU cpu; returns (wall
    seconds, peak RSS in KiB)."""
    medidor = ["taskset", "-c", str(cpu), os.path.join(pasta, "bench", "mede"), entrada or "-"]
    medidor += argv
    proc = subprocess.run(medidor, stdout=subprocess.PIPE, check=False)
    if proc.returncode != 0:
        sys.exit(f"{argv[0]} ended with status {proc.returncode}")
    parede, rss = proc.stdout.split()
    return float(parede), int(rss)


def contagens(nome, saida):
    """Word -> occurrences, from any contender's output."""
    if nome == "contavoc":
        pares = re.findall(rb'Palavra: "([a-z]+)"\n\xbb*Repeticoes: \[(\d+)\]', saida)
        return {p: int(n) + 1 for p, n in pares}
    if nome == "std::map":
        return {p: int(n) for p, n in (l.split(b" ") for l in saida.splitlines())}
    pares = (l.split() for l in saida.splitlines())
    return {p[1]: int(p[0]) for p in pares if len(p) == 2}


def confere(lista):
    resultados = {}
    for nome, argv, entrada in lista:
        with open(entrada or os.devnull, "rb") as f:
            proc = subprocess.run(argv, stdin=f, stdout=subprocess.PIPE, check=True)
        resultados[nome] = contagens(nome, proc.stdout)
    referencia = resultados["std::map"]
    for nome, obtido in resultados.items():
        if obtido != referencia:
            sys.exit(f"{nome} does not count the same words as the std::map counter")
    return len(referencia), sum(referencia.values())


def mede(pasta, lista, rodadas, cpu):
    tempos = {nome: [] for nome, _, _ in lista}
    memoria = {nome: [] for nome, _, _ in lista}
    for r in range(rodadas):
        for nome, argv, entrada in lista[r % len(lista):] + lista[:r % len(lista)]:
            parede, rss = roda(pasta, argv, entrada, cpu)
            tempos[nome].append(parede)
            memoria[nome].append(rss)
    return ({n: statistics.median(t) for n, t in tempos.items()},
            {n: max(m) for n, m in memoria.items()})


def main():
    args = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    args.add_argument("prosa", help="an 8 MiB text of real prose")
    args.add_argument("--runs", type=int, default=7, help="rounds (at least 5)")
    args.add_argument("--build", default=os.path.join(RAIZ, "build-bench"))
    args.add_argument("--cpu", type=int, default=1, help="the CPU every timed run is pinned to")
    opcoes = args.parse_args()
    if opcoes.runs < 5:
        sys.exit("--runs must be at least 5")
    if not 0 <= opcoes.cpu < (os.cpu_count() or 1):
        sys.exit(f"--cpu {opcoes.cpu}: this machine has CPUs 0 to {(os.cpu_count() or 1) - 1}")
    constroi(opcoes.build)
    aleatorio = os.path.join(opcoes.build, "bench", "aleatorio.txt")
    subprocess.run([os.path.join(opcoes.build, "bench", "geraTexto"), aleatorio], check=True)

    print(f"{opcoes.runs} alternating rounds pinned to CPU {opcoes.cpu}, medians of wall time; "
          "peak RSS of the largest process\n")
    print("| text | words (distinct) | contavoc | std::map | pipeline | contavoc/map | contavoc/pipeline "
          "| RSS contavoc | RSS map | RSS pipeline |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    for rotulo, texto in (("prose", os.path.abspath(opcoes.prosa)), ("random words", aleatorio)):
        lista = contendores(opcoes.build, texto)
        distintas, palavras = confere(lista)
        tempo, rss = mede(opcoes.build, lista, opcoes.runs, opcoes.cpu)
        c, m, p = tempo["contavoc"], tempo["std::map"], tempo["pipeline"]
        print(f"| {rotulo} | {palavras} ({distintas}) | {c:.3f} s | {m:.3f} s | {p:.3f} s "
              f"| {c / m:.2f} | {c / p:.2f} | {rss['contavoc'] / 1024:.1f} MiB "
              f"| {rss['std::map'] / 1024:.1f} MiB | {rss['pipeline'] / 1024:.1f} MiB |", flush=True)


if __name__ == "__main__":
    main()
