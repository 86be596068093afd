#!/usr/bin/env python3
"""Whole-process benchmark: contavoc against itself without each device, three careful counters and
a pipeline.

Usage: bench/run.py [PROSE_TEXT] [--text NAME]... [--runs N] [--cpu N] [--pause SECONDS]
       bench/run.py --quick [--cpu N]

Builds the project with the `bench` preset of CMakePresets.json (through .ci/preset.py, into
build-bench/), writes the family of synthetic texts from fixed seeds into the build folder (TEXTS
below), checks once per text that the nine contenders count the same words, then times them in
alternating rounds (each round runs every contender once, in an order shuffled each round) and
prints the medians, the ratios (medians over the rounds of the ratios within a round) and the
peak resident memory as one Markdown table. Before the table and after it, it prints the host's state: the
time, the CPU model, the load average, and bench/latencia's memory latency and clock cost on the
pinned CPU, so that a table says what machine, at what load, it comes from. --text picks
members of the family (repeatable; default all of them); the prose and its session need
PROSE_TEXT, a text of real prose of at most 8388608 bytes. --quick is CI's run: the whole path
(build, texts, checks, rounds, table) on one small Zipf text (RAPIDO_BYTES) in RAPIDO_RODADAS
rounds, so that a contender that fails or counts otherwise ends it with an error; its times are
too few and too short to mean anything.

contavoc runs a scripted session: load the text (ten texts for a session row), list the whole
index with a page size that never pauses, leave. Three builds of the same program without one
device each run the same session: "batching off" (CONTAVOC_SEM_LOTES: every word handed to the
tree on its own, between marks of its own), "cache off" (CONTAVOC_SEM_ACHADOS: no cache of found
words), "listing off" (CONTAVOC_SEM_LISTAGEM_MONTADA: each listed entry printed through printf)
and "step walk off" (CONTAVOC_SEM_PERCURSO_EM_PASSO: every tree listed by the recursion). The
std::map, hash-map and open-addressing ("flat map") counters (bench/contaMapa.cpp,
bench/contaHash.cpp, bench/contaPlano.cpp: one fread a file, an inline letter test, printf) take
the same files; the pipeline reads them one after the other. The peak memory of the pipeline is
that of its largest process.

Every timed process runs pinned to one CPU (taskset -c, --cpu; CPU 1 by default, which any machine
of two or more cores has, and which is less often the one that serves the interrupts than CPU 0),
the same CPU for every contender: on a shared machine a process that the scheduler moves among
CPUs, or that meets a busy neighbour on one of them, varies far more than the difference measured.
The pipeline's processes share that CPU too, so its sort runs on one core.
"""
import argparse
import datetime
import glob
import os
import random
import re
import shlex
import statistics
import subprocess
import sys
import time

RAIZ = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PAGINA = 2147483647  # a page that never fills: no pause during the listing
LIMITE = 8388608  # the largest file contavoc loads
# The pipeline reads its files one after the other, each closed by a line end, so that no word
# joins the end of one file to the start of the next.
PIPELINE = ("for f in {f}; do cat \"$f\"; echo; done | tr -cs A-Za-z '\\n' | tr A-Z a-z "
            "| cut -c1-20 | sort | uniq -c")
VOCABULARIO_SESSAO = 100000  # the vocabulary of the session of ten Zipf texts
RAPIDO_TEXTO, RAPIDO_BYTES, RAPIDO_RODADAS = "zipf-1e4", 262144, 2  # --quick's text and rounds
# contavoc and its builds without a device, which share its session and its output.
PROGRAMAS = ("contavoc", "batching off", "cache off", "listing off", "step walk off")
# contavoc's devices, each against the build without it: the columns "contavoc/off" and so on.
DISPOSITIVOS = (("batching off", "off"), ("cache off", "no cache"), ("listing off", "no listing"),
                ("step walk off", "no step walk"))
PARES = ("std::map", "hash map", "flat map", "pipeline")

# The family: name -> (label, how its files are made). ("zipf", V, seeds) are Zipf texts over a
# vocabulary of V words, one per seed; ("aleatorio",) is the text of uniform random words;
# ("prosa", n) is the user's prose loaded n times, its label naming the file ({prosa}), so that
# the rows of two proses (the Bible's, the mixed one) tell themselves apart.
TEXTS = {
    "zipf-1e4": ("Zipf, vocabulary 10^4", ("zipf", 10000, [1])),
    "zipf-3e4": ("Zipf, vocabulary 3·10^4", ("zipf", 30000, [1])),
    "zipf-1e5": ("Zipf, vocabulary 10^5", ("zipf", 100000, [1])),
    "zipf-3e5": ("Zipf, vocabulary 3·10^5", ("zipf", 300000, [1])),
    "zipf-1e6": ("Zipf, vocabulary 10^6", ("zipf", 1000000, [1])),
    "random": ("uniform random words", ("aleatorio",)),
    "prose": ("prose {prosa}", ("prosa", 1)),
    "prose-x10": ("session: the prose {prosa} loaded 10 times", ("prosa", 10)),
    "zipf-x10": ("session: 10 Zipf texts, vocabulary 10^5",
                 ("zipf", VOCABULARIO_SESSAO, list(range(1, 11)))),
}


def falha(mensagem):
    """Says what is wrong with the user's request and ends with status 2."""
    print(f"run.py: {mensagem}", file=sys.stderr)
    sys.exit(2)


def confereProsa(caminho):
    """Ends with status 2 unless caminho is a text contavoc can load whole and that holds a word."""
    if not os.path.isfile(caminho):
        falha(f"{caminho}: no such file")
    tamanho = os.path.getsize(caminho)
    if tamanho > LIMITE:
        falha(f"{caminho}: {tamanho} bytes; contavoc loads at most {LIMITE} bytes, so cut the text "
              f"to {LIMITE} bytes or less (e.g. head -c {LIMITE})")
    with open(caminho, "rb") as f:
        if not re.search(rb"[A-Za-z]", f.read()):
            falha(f"{caminho}: holds no word (no letter A-Z a-z): nothing to count")


def constroi():
    """Configures and builds the `bench` preset (CMAKE_BUILD_PARALLEL_LEVEL, when set, sets the
    jobs); ends with the build's status if it fails."""
    for passo in ("configure", "build"):
        proc = subprocess.run([sys.executable, os.path.join(RAIZ, ".ci", "preset.py"), passo,
                               "bench"], stdout=subprocess.DEVNULL, check=False)
        if proc.returncode != 0:
            sys.exit(f"run.py: the {passo} step of the bench preset failed")


def maquina():
    """The CPU's model, the number of CPUs and the caches of CPU 0, as the kernel reports them."""
    modelo = "unknown CPU"
    with open("/proc/cpuinfo") as f:
        for linha in f:
            if linha.startswith("model name"):
                modelo = linha.split(":", 1)[1].strip()
                break
    caches = []
    for base in sorted(glob.glob("/sys/devices/system/cpu/cpu0/cache/index*")):
        campos = {}
        for campo in ("level", "type", "size"):
            with open(os.path.join(base, campo)) as f:
                campos[campo] = f.read().strip()
        if campos["type"] != "Instruction":
            caches.append(f"L{campos['level']} {campos['size']}")
    return ", ".join([modelo, f"{os.cpu_count()} CPUs"] + caches)


def estado(pasta, cpu_fixa):
    """The time, the load average and bench/latencia's figures on the pinned CPU, in one line."""
    hora = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")
    carga = " ".join(f"{c:.2f}" for c in os.getloadavg())
    latencia = ["taskset", "-c", str(cpu_fixa), os.path.join(pasta, "bench", "latencia")]
    figuras = subprocess.run(latencia, stdout=subprocess.PIPE, check=True, text=True).stdout.split()
    return (f"{hora}, load average {carga}; on CPU {cpu_fixa}: a load from memory "
            f"{figuras[1]} ns, a gettimeofday call {figuras[3]} ns")


def arquivos(pasta, receita, prosa, tamanho=LIMITE):
    """The files of one member of the family, of tamanho bytes each, made on demand in the build
    folder."""
    if receita[0] == "prosa":
        return [prosa] * receita[1]
    gerador = os.path.join(pasta, "bench", "geraTexto")
    textos = os.path.join(pasta, "bench", "textos" if tamanho == LIMITE else f"textos-{tamanho}")
    os.makedirs(textos, exist_ok=True)
    if receita[0] == "aleatorio":
        destinos = [(os.path.join(textos, "aleatorio.txt"), [])]
    else:
        _, vocabulario, sementes = receita
        destinos = [(os.path.join(textos, f"zipf-{vocabulario}-{s}.txt"),
                     [str(tamanho), str(s), str(vocabulario)]) for s in sementes]
    for destino, argumentos in destinos:
        if not os.path.exists(destino):
            subprocess.run([gerador, destino + ".parcial"] + argumentos, check=True)
            os.replace(destino + ".parcial", destino)
    return [d for d, _ in destinos]


def escreveSessao(pasta, nome, textos):
    """Writes contavoc's session for some texts into a file of its own and returns its path."""
    caminho = os.path.join(pasta, "bench", nome + ".sessao")
    with open(caminho, "w") as f:
        f.write("".join(f"1\n{t}\n" for t in textos) + f"5\n{PAGINA}\n0\n")
    return caminho


def contendores(pasta, nome, textos):
    """(name, argv, stdin file or None) for each contender on one member of the family."""
    sessao = escreveSessao(pasta, nome, textos)
    ambiente_c = "export LC_ALL=C; "  # byte order for sort, as contavoc and the map use
    nomes = " ".join(shlex.quote(t) for t in textos)
    return [
        ("contavoc", [os.path.join(pasta, "contavoc")], sessao),
        ("batching off", [os.path.join(pasta, "bench", "contavoc_sem_lotes")], sessao),
        ("cache off", [os.path.join(pasta, "bench", "contavoc_sem_achados")], sessao),
        ("listing off", [os.path.join(pasta, "bench", "contavoc_sem_listagem_montada")], sessao),
        ("step walk off", [os.path.join(pasta, "bench", "contavoc_sem_percurso_em_passo")], sessao),
        ("std::map", [os.path.join(pasta, "bench", "contaMapa")] + textos, None),
        ("hash map", [os.path.join(pasta, "bench", "contaHash")] + textos, None),
        ("flat map", [os.path.join(pasta, "bench", "contaPlano")] + textos, None),
        ("pipeline", ["sh", "-c", ambiente_c + PIPELINE.format(f=nomes)], None),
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
    if nome in PROGRAMAS:
        pares = re.findall(rb'Palavra: "([a-z]+)"\n\xbb*Repeticoes: \[(\d+)\]', saida)
        return {p: int(n) + 1 for p, n in pares}
    if nome in ("std::map", "hash map", "flat map"):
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


def mede(pasta, lista, rodadas, cpu, pausa):
    """Times every contender once a round, in an order shuffled anew each round (from the round's
    number, so the same every time run.py runs), each run pausa seconds after the one before;
    returns each one's times, a round after another, and its peak memory. The order changes so
    that no contender always follows the same one: on a guest that hands its free memory back to
    its host, a process that starts right after one that freed much memory is served faster than
    one that starts after a small one (see bench/README.md)."""
    tempos = {nome: [] for nome, _, _ in lista}
    memoria = {nome: [] for nome, _, _ in lista}
    for r in range(rodadas):
        ordem = list(lista)
        random.Random(r).shuffle(ordem)
        for nome, argv, entrada in ordem:
            if pausa > 0:
                time.sleep(pausa)
            parede, rss = roda(pasta, argv, entrada, cpu)
            tempos[nome].append(parede)
            memoria[nome].append(rss)
    return tempos, {n: max(m) for n, m in memoria.items()}


def razao(tempos, nome, outro):
    """The median over the rounds of nome's time over outro's in the same round: the machine's
    load drifts from one round to the next far more than between two runs of a round."""
    return statistics.median(a / b for a, b in zip(tempos[nome], tempos[outro]))


def main():
    args = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    args.add_argument("prosa", nargs="?", help="a text of real prose of at most 8388608 bytes")
    args.add_argument("--text", action="append", choices=list(TEXTS),
                      help="a member of the family to run (repeatable; default: all)")
    args.add_argument("--runs", type=int, default=7, help="rounds (at least 5)")
    args.add_argument("--cpu", type=int, default=1, help="the CPU every timed run is pinned to")
    args.add_argument("--quick", action="store_true",
                      help=f"CI's check: {RAPIDO_TEXTO} in {RAPIDO_BYTES} bytes, "
                           f"{RAPIDO_RODADAS} rounds; no figure to keep")
    args.add_argument("--pause", type=float, default=0.0,
                      help="seconds to wait before every timed run (default 0, back to back): "
                           "long enough, the memory the run before freed has gone back to the "
                           "host, and every process starts on memory the host hands out anew")
    opcoes = args.parse_args()
    tamanho = LIMITE
    if opcoes.quick:
        if opcoes.prosa or opcoes.text:
            falha("--quick runs a text of its own")
        opcoes.text, opcoes.runs, tamanho = [RAPIDO_TEXTO], RAPIDO_RODADAS, RAPIDO_BYTES
    elif opcoes.runs < 5:
        falha("--runs must be at least 5")
    if not 0 <= opcoes.cpu < (os.cpu_count() or 1):
        falha(f"--cpu {opcoes.cpu}: this machine has CPUs 0 to {(os.cpu_count() or 1) - 1}")
    escolhidos = opcoes.text or [n for n in TEXTS if opcoes.prosa or TEXTS[n][1][0] != "prosa"]
    prosa = None
    if any(TEXTS[n][1][0] == "prosa" for n in escolhidos):
        if opcoes.prosa is None:
            falha(f"{', '.join(escolhidos)}: the prose rows need a PROSE_TEXT")
        prosa = os.path.abspath(opcoes.prosa)
        confereProsa(prosa)
    constroi()
    pasta = os.path.join(RAIZ, "build-bench")  # the bench preset's binaryDir

    print(f"host: {maquina()}")
    print(f"start: {estado(pasta, opcoes.cpu)}")
    print(f"{opcoes.runs} alternating rounds pinned to CPU {opcoes.cpu}"
          + (f", each run {opcoes.pause:g} s after the one before" if opcoes.pause > 0 else "")
          + ": medians of wall time, medians of the ratios within a round; peak RSS of the "
          "largest process\n", flush=True)
    outros = tuple(n for n, _ in DISPOSITIVOS) + PARES
    razoes_rotulos = [f"contavoc/{r}" for _, r in DISPOSITIVOS] + [
        "contavoc/map", "contavoc/hash", "contavoc/flat", "contavoc/pipeline"]
    memoria_rotulos = ["RSS contavoc"] + [f"RSS {r}" for _, r in DISPOSITIVOS] + [
        "RSS map", "RSS hash", "RSS flat", "RSS pipeline"]
    colunas = ["text", "words (distinct)", "contavoc", *outros, *razoes_rotulos, *memoria_rotulos]
    print("| " + " | ".join(colunas) + " |")
    print("|---" * len(colunas) + "|")
    for nome in escolhidos:
        rotulo, receita = TEXTS[nome]
        if receita[0] == "prosa":
            rotulo = rotulo.format(prosa=os.path.basename(prosa))
        lista = contendores(pasta, nome, arquivos(pasta, receita, prosa, tamanho))
        distintas, palavras = confere(lista)
        tempos, rss = mede(pasta, lista, opcoes.runs, opcoes.cpu, opcoes.pause)
        medianas = " | ".join(f"{statistics.median(tempos[n]):.3f} s"
                              for n in ("contavoc",) + outros)
        razoes = [razao(tempos, "contavoc", n) for n in outros]
        memorias = " | ".join(f"{rss[n] / 1024:.1f} MiB" for n, _, _ in lista)
        print(f"| {rotulo} | {palavras} ({distintas}) | {medianas} | "
              + " | ".join(f"{r:.3f}" for r in razoes[:len(DISPOSITIVOS)]) + " | "
              + " | ".join(f"{r:.2f}" for r in razoes[len(DISPOSITIVOS):]) + f" | {memorias} |",
              flush=True)
    print(f"\nend: {estado(pasta, opcoes.cpu)}")


if __name__ == "__main__":
    main()
