#!/usr/bin/env python3
"""Allocation failure at every site of one scripted session.

The session is run once with no failure (the reference transcript), then again with the 1st,
2nd, 3rd, ... allocation of the process failing (falhaAlocacao.cpp, preloaded), until a run has
no call left to fail. The preloaded library names each failed call (function, size, caller) on
standard error, which contavoc itself never writes. Every run must then end in one of two ways:

- the call was the program's own: exit status 1, and the output is the reference transcript up
  to the prompt (or menu reply) after which that allocation is made, followed by the message of
  that site and nothing else;
- the call was the C library's own and it coped: the reference transcript and
  status 0, or else status 1 after a known out-of-memory message, as above.

Anything else (a crash, another status, a message of the wrong site, a lost prefix, output on
standard error) fails, and so does a sweep that never reached one of the sites listed in SITES.
With --valgrind every run of the sweep is repeated under memcheck, which must report no error,
no definitely or indirectly lost block: the failure paths touch no memory they do not own.

usage: varreAlocacoes.py --library libcontavoc_falha_alocacao.so --binary contavoc
                         [--valgrind /usr/bin/valgrind]
"""
import argparse
import concurrent.futures
import os
import re
import sys
import tempfile

sys.dont_write_bytecode = True  # the tests leave nothing in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "dialogue"))
import transcricao as T  # noqa: E402  the screen's bytes

MEMORIA = T.latin1(T.MEMORIA_INSUFICIENTE)
ESPACO = T.latin1(T.ESPACO_INSUFICIENTE)

# Every allocation site of the session and the message that must end the program there.
SITES = {
    "console buffers (at start-up)": MEMORIA,
    "file name": ESPACO,
    "file name growth": ESPACO,
    "loaded text": ESPACO,
    "tree block (node, record, text)": MEMORIA,
    "key": MEMORIA,
    "key growth": MEMORIA,
    "listing prefix": MEMORIA,
}

# What the program last printed before it asked for storage, and where it then is.
PROMPT_NOME = T.latin1(T.PEDE_NOME)
PROMPT_CHAVE = T.latin1(T.PEDE_CHAVE)
RESPOSTA_MENU = T.latin1([T.BARRA, T.FIM_MENU])  # the menu has read an option

# A name long enough to make the name storage grow twice (it starts at 32 bytes, doubling).
NOME = "um_arquivo_de_texto_com_um_nome_que_passa_bem_de_sessenta_e_quatro_letras.txt"
# A small text: a few distinct words (one tree block each), repeats, and more than 69 bytes, so
# its storage has a size that no name, key or tree block of this session asks for.
TEXTO = b"Casa casa CASA, um dois tres; quatro cinco seis sete oito nove dez - onze doze.\n"
CHAVE_LONGA = "k" * 70  # makes the key storage grow twice; found nowhere

SESSAO = "\n".join([
    "1", NOME,           # insert: name, name growth, text, tree blocks
    "2", "casa",         # search, found
    "2", CHAVE_LONGA,    # search, key growth, not found
    "3", "um",           # remove
    "5", "4",            # list, a pause every other entry
    *[""] * 20,          # the pauses' keys
    "4",                 # clear
    "0",
]) + "\n"

# The insertion time differs from run to run: only its form is compared.
TEMPO = re.compile("(%s)[0-9]+\\.[0-9]+s" % re.escape(T.latin1([T.ROTULO_TEMPO])))

RELATO = re.compile(r"allocfail: call (\d+) (malloc|calloc|realloc|aligned_alloc)\((\d+)\) failed from (\S+) (\S+)\n")


def executa(args, ordem, pasta, valgrind=None):
    """Runs the session with call number ordem failing (0: none); returns (status, out, err, log)."""
    # Without valgrind the library's guards catch a write past the end of a block.
    env = dict(os.environ, ALLOCFAIL_NTH=str(ordem), LD_PRELOAD=args.library,
               ALLOCFAIL_PROGRAM=os.path.basename(args.binary),
               ALLOCFAIL_GUARD="0" if valgrind else "1")
    comando = [args.binary]
    registro = None
    if valgrind:
        registro = os.path.join(pasta, "valgrind.%d.log" % ordem)
        # nouserintercepts: memcheck takes over malloc in libc alone, so the preloaded library's
        # malloc still sees the program's calls and passes them on to memcheck's.
        comando = [valgrind, "-q", "--error-exitcode=99", "--soname-synonyms=somalloc=nouserintercepts",
                   "--leak-check=full", "--show-leak-kinds=definite,indirect",
                   "--errors-for-leak-kinds=definite,indirect",
                   "--log-file=" + registro] + comando
    # Waited for while it progresses (valgrind is slow, the more so on a busy host); a run
    # that stops fails the sweep.
    proc = T.roda(comando, SESSAO.encode(), cwd=pasta, env=env)
    log = ""
    if registro and os.path.exists(registro):
        with open(registro, encoding="latin-1") as f:
            log = f.read()
    saida = TEMPO.sub(r"\1#.###s", proc.stdout.decode("latin-1"))
    return proc.returncode, saida, proc.stderr.decode("latin-1"), log


def site(funcao, tamanho, modulo, simbolo, antes, binario):
    """Names the allocation site of a failed call from its caller and the output before it."""
    if os.path.realpath(modulo) != os.path.realpath(binario):
        return None
    if antes == "":  # the program's first allocation, before it writes anything
        return "console buffers (at start-up)"
    if antes.endswith(PROMPT_NOME):
        if funcao == "realloc":
            return "file name growth"
        if tamanho == 32:
            return "file name"
        if tamanho == len(TEXTO) + 1:
            return "loaded text"
        return "tree block (node, record, text)"
    if antes.endswith(PROMPT_CHAVE):
        return "key growth" if funcao == "realloc" else "key"
    if antes.endswith(RESPOSTA_MENU):
        return "listing prefix"
    return "unknown site after %r" % antes[-40:]


def julga(args, ordem, resultado, referencia):
    """Checks one run; returns (site or None, failures, whether a call failed at all)."""
    status, saida, erro, log = resultado
    falhas = []
    if status == 99 and log:
        falhas.append("valgrind reports:\n" + log)
    achado = RELATO.fullmatch(erro)
    if achado is None:
        if erro:
            falhas.append("unexpected standard error: %r" % erro)
        elif status != 0 or saida != referencia:
            falhas.append("no call failed, yet status %d and a different transcript" % status)
        return None, falhas, False
    funcao, tamanho, modulo, simbolo = (achado.group(2), int(achado.group(3)), achado.group(4),
                                       achado.group(5))
    mensagem = next((m for m in (MEMORIA, ESPACO) if saida.endswith(m)), None)
    antes = saida[:-len(mensagem)] if mensagem else saida
    nome = site(funcao, tamanho, modulo, simbolo, antes, args.binary)
    descricao = "%s(%d) from %s %s, site %s" % (funcao, tamanho, modulo, simbolo, nome)
    if nome is None:  # the C library's own request
        if status == 0 and saida == referencia:
            return None, falhas, True
        if status != 1 or mensagem is None or not referencia.startswith(antes):
            falhas.append("%s: status %d, output ends %r" % (descricao, status, saida[-80:]))
        return None, falhas, True
    if status != 1:
        falhas.append("%s: status %d (want 1), output ends %r" % (descricao, status, saida[-80:]))
    elif mensagem != SITES.get(nome):
        falhas.append("%s: output ends %r, want %r" % (descricao, saida[-80:], SITES.get(nome)))
    elif not referencia.startswith(antes):
        falhas.append("%s: output before the message is not the transcript's start" % descricao)
    return nome, falhas, True


def varre(args, pasta, referencia, ordens, valgrind):
    """Runs and checks the given call numbers; returns (sites reached, failures, last number)."""
    alcancados, falhas, fim = set(), [], None
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as grupo:
        futuros = {n: grupo.submit(executa, args, n, pasta, valgrind) for n in ordens}
        for n in ordens:
            nome, erros, falhou = julga(args, n, futuros[n].result(), referencia)
            falhas += ["call %d%s: %s" % (n, " (valgrind)" if valgrind else "", e) for e in erros]
            if nome:
                alcancados.add(nome)
            if not falhou and fim is None:
                fim = n
    return alcancados, falhas, fim


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--library", required=True)
    parser.add_argument("--binary", required=True)
    parser.add_argument("--valgrind")
    args = parser.parse_args()
    args.binary = os.path.abspath(args.binary)
    args.library = os.path.abspath(args.library)

    with tempfile.TemporaryDirectory() as pasta:
        with open(os.path.join(pasta, NOME), "wb") as f:
            f.write(TEXTO)
        status, referencia, erro, _ = executa(args, 0, pasta)
        if status != 0 or erro:
            print("the session fails with nothing failing: status %d, %r" % (status, erro))
            return 1

        # Plain runs, a batch at a time, until a run has no call left to fail.
        alcancados, falhas, fim, inicio = set(), [], None, 1
        while fim is None and inicio < 5000:
            lote = list(range(inicio, inicio + 16))
            a, f, fim = varre(args, pasta, referencia, lote, None)
            alcancados |= a
            falhas += f
            inicio += len(lote)
        print("the session makes %d allocation calls" % ((fim or inicio) - 1))
        resultados = [("plain", alcancados)]

        if args.valgrind and fim:
            a, f, _ = varre(args, pasta, referencia, list(range(1, fim + 1)), args.valgrind)
            falhas += f
            resultados.append(("valgrind", a))

        for modo, a in resultados:
            for nome in SITES:
                if nome not in a:
                    falhas.append("%s sweep never failed the %s allocation" % (modo, nome))
            print("%s sweep reached: %s" % (modo, ", ".join(sorted(a))))
        for falha in falhas:
            print("FAIL " + falha)
        return 1 if falhas else 0


if __name__ == "__main__":
    sys.exit(main())
