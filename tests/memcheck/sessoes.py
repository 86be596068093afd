#!/usr/bin/env python3
"""Scripted contavoc sessions under valgrind's memcheck: no memory error, nothing lost.

Each session is fed to contavoc on standard input, from this directory (the fixtures are named
relative to it). A session passes when memcheck reports no error, the exit status and the output
are the ones the session expects, no file descriptor that contavoc opened is left open, and the
heap ends as the session says:

- "freed": every block released ("All heap blocks were freed"); a single still-reachable byte
  fails, as does any lost one;
- "index": a fatal error ends the process while the index lives in main's frame. The index's
  nodes are then in use at exit, reachable from its root; nothing may be lost definitely,
  indirectly or possibly. What is left in use is printed.

primeiro.txt inserts dado, bola, faca, agua, casa, elo, gato in that order, a complete tree
under dado; segundo.txt adds hora below gato and repeats dado twice and agua once. Then agua
is a leaf, bola (once agua is gone) has one child, casa, and the root's rebalancing puts faca on
top with dado below it holding two children, casa and elo. The many-words session loads more
distinct words than the tree's first storage slab holds, then removes the first of them, every
one the slab held, before its fatal error.

usage: sessoes.py path/to/contavoc [path/to/valgrind]
"""
import concurrent.futures
import os
import re
import sys
import tempfile

AQUI = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # the tests leave nothing in the source tree
sys.path.insert(0, os.path.join(AQUI, "..", "dialogue"))
import transcricao as T  # noqa: E402  the screen's bytes

MARCA = T.latin1([T.MARCA])  # one per level of depth in the listing

# The listing as (word, depth), before and after the three removals.
ARVORE_CHEIA = [("agua", 2), ("bola", 1), ("casa", 2), ("dado", 0), ("elo", 2), ("faca", 1),
                ("gato", 2), ("hora", 3)]
ARVORE_PODADA = [("casa", 1), ("elo", 2), ("faca", 0), ("gato", 1), ("hora", 2)]
# (elements, files) of each menu of that session: start, two inserts, listing, two searches,
# three removals (2, 1 and 3 occurrences), listing, clear, insert.
MENUS = [(0, 0), (7, 1), (11, 2), (11, 2), (11, 2), (11, 2), (9, 2), (8, 2), (5, 2), (5, 2),
         (0, 0), (7, 1)]
PAUSAS = [""] * 12  # the pauses' keys; those left over are blank lines the menu skips

RESPOSTA_MENU = T.latin1([T.BARRA, T.FIM_MENU])  # the menu's end once it has read
NOME_AUSENTE = "um_arquivo_que_nao_existe_com_um_nome_maior_que_sessenta_e_quatro_letras.txt"
# The fatal messages; the output names the large file by the placeholder in its session.
ABRIR_AUSENTE = T.latin1(T.falha_abrir(NOME_AUSENTE.encode()))
ABRIR_PASTA = T.latin1(T.falha_abrir(b"."))
GRANDE_DEMAIS = T.latin1(T.falha_tamanho(b"{grande}"))


# The many-words session: distinct words of four letters, one 64-byte block each; the first
# storage slab (2 MiB less its header) holds fewer than REMOVIDAS blocks.
MUITAS = 36000
REMOVIDAS = 33000


def palavra(i):
    """The i-th word of the many-words file: i in base 26, four letters."""
    return "".join(chr(ord("a") + i // 26 ** k % 26) for k in (3, 2, 1, 0))


def linhas(*itens):
    return "\n".join(itens) + "\n"


def listagens(saida):
    """The listings of a transcript, each as a list of (word, depth)."""
    blocos = saida.split(T.latin1(T.PEDE_LINHAS))[1:]
    return [[(m.group(2), len(m.group(1)))
             for m in re.finditer(r"\n(%s*)Palavra: \"([a-z]+)\"\n" % MARCA, b)]
            for b in blocos]


def confere_tudo(saida):
    """What the every-option session must have shown; returns the failures."""
    falhas = []
    for pecas, vezes in [(T.msg(b"Insercao Concluida"), 3), (T.msg(b"Sucesso na busca:"), 1),
                         (T.NAO_ENCONTRADA, 1), (T.REMOVIDO, 3), (T.PAUSA, None)]:
        texto = T.latin1(pecas)
        achadas = saida.count(texto)
        if (vezes is None and achadas == 0) or (vezes is not None and achadas != vezes):
            falhas.append("%r shown %d times, want %s" % (texto, achadas, vezes or "some"))
    if T.latin1(T.achada(b"dado", 2)) not in saida:
        falhas.append("the search for dado does not show 2 repetitions")
    achadas = listagens(saida)
    if achadas != [ARVORE_CHEIA, ARVORE_PODADA]:
        falhas.append("listings %r, want %r" % (achadas, [ARVORE_CHEIA, ARVORE_PODADA]))
    contadores = re.findall(r"Total de Elementos: (\d+)\n Arquivos Inseridos: (\d+)\n", saida)
    if [tuple(map(int, c)) for c in contadores] != MENUS:
        falhas.append("menu counters %r, want %r" % (contadores, MENUS))
    return falhas


def confere_fim(mensagem):
    def confere(saida):
        return [] if saida.endswith(mensagem) else ["output ends %r, want %r" % (saida[-60:],
                                                                               mensagem)]
    return confere


def confere_chave_terminada(saida):
    """Removal done, then the search's key prompt met the end: not found, and the menu ends."""
    falhas = confere_fim(RESPOSTA_MENU)(saida)
    depois = saida.rsplit(T.latin1(T.PEDE_CHAVE), 1)[-1]
    if not depois.startswith(T.latin1(T.NAO_ENCONTRADA)):
        falhas.append("after the last key prompt %r, want the not-found banner" % depois[:60])
    if saida.count(T.latin1(T.REMOVIDO)) != 1:
        falhas.append("the removal before it did not succeed")
    return falhas


# name, standard input, exit status, heap at exit, check of the output
SESSOES = [
    ("every option: two files, search found and not, remove a leaf, a one-child and a "
     "two-children node, list with pauses, clear, insert again, exit",
     linhas("1", "primeiro.txt", "1", "segundo.txt",
            "5", "6", *PAUSAS,
            "2", "dado", "2", "casas",
            "3", "agua", "3", "bola", "3", "dado",
            "5", "3", *PAUSAS,
            "4", "1", "primeiro.txt", "0"),
     0, "freed", confere_tudo),
    ("end of input at the menu after a load",
     linhas("1", "primeiro.txt"), 0, "freed", confere_fim(RESPOSTA_MENU)),
    ("end of input at the key prompt, then at the menu",
     linhas("1", "primeiro.txt", "3", "faca", "2"), 0, "freed",
     confere_chave_terminada),
    ("fatal load error on an empty index: a long name that does not exist",
     linhas("1", NOME_AUSENTE), 1, "freed",
     confere_fim(ABRIR_AUSENTE)),
    ("fatal load error on an empty index: end of input at the file name prompt",
     linhas("2", "1"), 1, "freed", confere_fim(T.latin1(T.FALTA_NOME))),
    ("fatal load error on an empty index: a directory",
     linhas("1", "."), 1, "freed", confere_fim(ABRIR_PASTA)),
    ("fatal load error on an empty index: a file one byte over the limit",
     linhas("1", "{grande}"), 1, "freed",
     confere_fim(GRANDE_DEMAIS)),
    ("fatal load error after a load: a long name that does not exist",
     linhas("1", "primeiro.txt", "1", NOME_AUSENTE), 1, "index",
     confere_fim(ABRIR_AUSENTE)),
    ("fatal load error after a load: a directory",
     linhas("1", "primeiro.txt", "1", "."), 1, "index",
     confere_fim(ABRIR_PASTA)),
    ("fatal load error after a load: a file one byte over the limit",
     linhas("1", "primeiro.txt", "1", "{grande}"), 1, "index",
     confere_fim(GRANDE_DEMAIS)),
    ("fatal load error after a load of many words and the removal of every word of the first "
     "storage slab",
     linhas("1", "{muitas}", *[p for i in range(REMOVIDAS) for p in ("3", palavra(i))],
            "1", NOME_AUSENTE), 1, "index",
     confere_fim(ABRIR_AUSENTE)),
]

PERDAS = ("definitely lost", "indirectly lost", "possibly lost")


def resumo(log, tipo):
    """(bytes, blocks) of one LEAK SUMMARY line, or (0, 0) when it is absent."""
    m = re.search(r"%s: ([\d,]+) bytes in ([\d,]+) blocks" % tipo, log)
    return (0, 0) if m is None else tuple(int(g.replace(",", "")) for g in m.groups())


def descritores_abertos(log):
    """File descriptors open at exit that the program opened itself."""
    abertos = []
    for m in re.finditer(r"Open (?:file )?descriptor (\d+):[^\n]*\n==\d+==\s+(.*)", log):
        if "inherited from parent" not in m.group(2):
            abertos.append(int(m.group(1)))
    return [fd for fd in abertos if fd > 2]


def executa(binario, valgrind, pasta, sessao):
    nome, entrada, status_esperado, heap, confere = sessao
    registro = os.path.join(pasta, "log.%d" % SESSOES.index(sessao))
    entrada = entrada.replace("{grande}", os.path.join(pasta, "grande.txt"))
    entrada = entrada.replace("{muitas}", os.path.join(pasta, "muitas.txt"))
    # Waited for while it progresses: memcheck is slow, the more so on a busy host.
    proc = T.roda([valgrind, "--error-exitcode=99", "--leak-check=full",
                   "--show-leak-kinds=all", "--errors-for-leak-kinds=definite,indirect,possible",
                   "--track-origins=yes", "--track-fds=yes",
                   "--log-file=" + registro, binario],
                  entrada.encode(), cwd=AQUI)
    with open(registro, encoding="latin-1") as f:
        log = f.read()
    saida = proc.stdout.decode("latin-1").replace(os.path.join(pasta, "grande.txt"), "{grande}")
    falhas = []
    if proc.returncode != status_esperado:
        falhas.append("status %d, want %d" % (proc.returncode, status_esperado))
    if not re.search(r"ERROR SUMMARY: 0 errors", log):
        falhas.append("memcheck reports errors")
    livre = "All heap blocks were freed -- no leaks are possible" in log
    if heap == "freed" and not livre:
        falhas.append("heap not empty at exit")
    for tipo in PERDAS:
        if resumo(log, tipo) != (0, 0):
            falhas.append("%s: %d bytes in %d blocks" % ((tipo,) + resumo(log, tipo)))
    fds = descritores_abertos(log)
    if fds:
        falhas.append("file descriptors left open: %s" % fds)
    if proc.stderr:
        falhas.append("standard error: %r" % proc.stderr.decode("latin-1")[:200])
    falhas += confere(saida)
    nota = ""
    if heap == "index":
        nota = "index at exit: %d bytes in %d blocks in use" % resumo(log, "still reachable")
    return nome, falhas, log, nota


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__)
        return 2
    binario = os.path.abspath(sys.argv[1])
    valgrind = sys.argv[2] if len(sys.argv) == 3 else "valgrind"
    with tempfile.TemporaryDirectory() as pasta:
        with open(os.path.join(pasta, "grande.txt"), "wb") as f:
            f.truncate(8388609)
        with open(os.path.join(pasta, "muitas.txt"), "w") as f:
            f.write(" ".join(palavra(i) for i in range(MUITAS)) + "\n")
        with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as grupo:
            resultados = list(grupo.map(lambda s: executa(binario, valgrind, pasta, s), SESSOES))
    falhou = 0
    for nome, falhas, log, nota in resultados:
        print("%s  %s%s" % ("FAIL" if falhas else "ok  ", nome, "\n      " + nota if nota else ""))
        for falha in falhas:
            print("      " + falha)
        if falhas:
            falhou += 1
            print("      memcheck log:\n" + "\n".join("        " + l for l in log.splitlines()))
    print("memcheck: %d of %s failed" % (falhou, T.quantos(len(SESSOES), "session")))
    return 1 if falhou else 0


if __name__ == "__main__":
    sys.exit(main())
