#!/usr/bin/env python3
"""Runs a step of a preset of CMakePresets.json, the one definition of the project's builds.

usage: preset.py configure|build|test|package|workflow NAME [ARGUMENT...]

With CMake 3.25 or newer it runs `cmake --preset NAME`, `cmake --build --preset NAME`,
`ctest --preset NAME`, `cpack --preset NAME` or `cmake --workflow --preset NAME`, the ARGUMENTs
appended. An older CMake (Debian 11 has 3.18) knows no presets of this version, so the same
settings are read from CMakePresets.json and handed to cmake, ctest and cpack as options; only
what this project's presets use is understood (inherits, binaryDir, cacheVariables,
environment, the build presets' targets, the test presets' outputOnFailure, the package presets'
generators, the workflows' steps), and anything else stops the run. CONTAVOC_PRESET_OPTIONS=1
takes that way whatever the version, to try it. A build, test or package step whose configure
preset has not been made yet stops with a message that says so, on either way (ctest would
otherwise find no test there, and pass).

The number of jobs is the caller's: CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL, when
set, are used as they are; unset, they are set to the number of processors this process may run
on, so that CI builds and tests in parallel by default.
"""
import json
import os
import re
import subprocess
import sys

RAIZ = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PASSOS = ("configure", "build", "test", "package", "workflow")
CONHECIDAS = {
    "configurePresets": {"name", "hidden", "inherits", "displayName", "binaryDir",
                         "cacheVariables", "environment"},
    "buildPresets": {"name", "configurePreset", "targets"},
    "testPresets": {"name", "hidden", "inherits", "configurePreset", "output", "environment"},
    "packagePresets": {"name", "configurePreset", "generators"},
    "workflowPresets": {"name", "displayName", "steps"},
}
TIPOS = {"configure": "configurePresets", "build": "buildPresets", "test": "testPresets",
         "package": "packagePresets", "workflow": "workflowPresets"}


def falha(mensagem):
    sys.exit("preset.py: " + mensagem)


def versao_cmake():
    """The version of the cmake on PATH, as a tuple of numbers."""
    saida = subprocess.run(["cmake", "--version"], check=True, capture_output=True, text=True)
    achado = re.search(r"version (\d+)\.(\d+)", saida.stdout)
    if not achado:
        falha("cannot read the version of cmake: " + saida.stdout)
    return int(achado.group(1)), int(achado.group(2))


def preset(dados, tipo, nome, traduz=True):
    """The preset of that kind and name, its inherited fields merged in (its own win). traduz:
    it is to be translated, so a field this script does not know stops the run."""
    for p in dados.get(TIPOS[tipo], []):
        if p["name"] == nome:
            break
    else:
        falha("CMakePresets.json has no %s preset %r" % (tipo, nome))
    desconhecidas = set(p) - CONHECIDAS[TIPOS[tipo]]
    if desconhecidas and traduz:
        falha("%s preset %r uses %s, which this script does not translate"
              % (tipo, nome, ", ".join(sorted(desconhecidas))))
    herdadas = p.get("inherits", [])
    if isinstance(herdadas, str):
        herdadas = [herdadas]
    resultado = {}
    for pai in herdadas:
        for chave, valor in preset(dados, tipo, pai, traduz).items():
            if isinstance(valor, dict):
                resultado[chave] = {**resultado.get(chave, {}), **valor}
            else:
                resultado[chave] = valor
    for chave, valor in p.items():
        if isinstance(valor, dict):
            resultado[chave] = {**resultado.get(chave, {}), **valor}
        else:
            resultado[chave] = valor
    resultado["name"] = nome
    return resultado


def expande(texto, nome):
    """The value with the macros the presets use replaced: ${sourceDir}, ${presetName}, $env{X}."""
    texto = texto.replace("${sourceDir}", RAIZ).replace("${presetName}", nome)
    texto = re.sub(r"\$env\{(\w+)\}", lambda m: os.environ.get(m.group(1), ""), texto)
    if "$" in texto:
        falha("a macro this script does not expand: " + texto)
    return texto


def ambiente(p, nome):
    env = dict(os.environ)
    for chave, valor in p.get("environment", {}).items():
        env[chave] = expande(valor, nome)
    return env


def pasta(dados, nome_configuracao, traduz=True):
    c = preset(dados, "configure", nome_configuracao, traduz)
    return expande(c["binaryDir"], nome_configuracao)


def confere_configurado(dados, tipo, nome, traduz):
    """Stops the run, saying so, when a build, test or package preset's configuration has not
    been made yet: there is nothing to build, no test to run (ctest would find none and pass),
    nothing to package."""
    if tipo not in ("build", "test", "package"):
        return
    if not any(p["name"] == nome for p in dados.get(TIPOS[tipo], [])):
        if traduz:
            falha("CMakePresets.json has no %s preset %r" % (tipo, nome))
        return  # cmake names the presets there are
    configuracao = preset(dados, tipo, nome, traduz)["configurePreset"]
    destino = pasta(dados, configuracao, traduz)
    if not os.path.isfile(os.path.join(destino, "CMakeCache.txt")):
        falha("the %s preset %r needs the configure preset %r, which is not configured here (%s "
              "has no CMakeCache.txt): run `python3 .ci/preset.py configure %s` first"
              % (tipo, nome, configuracao, os.path.relpath(destino, RAIZ), configuracao))


def comandos(dados, tipo, nome, extra):
    """The commands, each (step, argv, environment, directory), that run one step of a preset."""
    if tipo == "workflow":
        p = preset(dados, tipo, nome)
        lista = []
        for passo in p["steps"]:
            lista += comandos(dados, passo["type"], passo["name"], [])
        return lista
    p = preset(dados, tipo, nome)
    if tipo == "configure":
        argv = ["cmake", "-S", RAIZ, "-B", expande(p["binaryDir"], nome)]
        for chave, valor in p.get("cacheVariables", {}).items():
            if isinstance(valor, dict):
                argv.append("-D%s:%s=%s" % (chave, valor["type"], expande(valor["value"], nome)))
            else:
                argv.append("-D%s=%s" % (chave, expande(valor, nome)))
        return [(tipo + " " + nome, argv + extra, ambiente(p, nome), RAIZ)]
    configuracao = p["configurePreset"]
    env_configuracao = ambiente(preset(dados, "configure", configuracao), configuracao)
    destino = pasta(dados, configuracao)
    if tipo == "build":
        argv = ["cmake", "--build", destino]
        if p.get("targets"):
            argv += ["--target"] + list(p["targets"])
        return [(tipo + " " + nome, argv + extra, env_configuracao, RAIZ)]
    if tipo == "test":
        argv = ["ctest"]
        if p.get("output", {}).get("outputOnFailure"):
            argv.append("--output-on-failure")
        env = dict(env_configuracao)
        for chave, valor in p.get("environment", {}).items():
            env[chave] = expande(valor, nome)
        return [(tipo + " " + nome, argv + extra, env, destino)]
    argv = ["cpack"]
    for gerador in p.get("generators", []):
        argv += ["-G", gerador]
    return [(tipo + " " + nome, argv + extra, env_configuracao, destino)]


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in PASSOS:
        sys.exit(__doc__.split("\n\n")[1])
    tipo, nome, extra = sys.argv[1], sys.argv[2], sys.argv[3:]
    for variavel in ("CMAKE_BUILD_PARALLEL_LEVEL", "CTEST_PARALLEL_LEVEL"):
        if variavel not in os.environ:
            os.environ[variavel] = str(len(os.sched_getaffinity(0)))
    with open(os.path.join(RAIZ, "CMakePresets.json")) as f:
        dados = json.load(f)
    traduz = versao_cmake() < (3, 25) or os.environ.get("CONTAVOC_PRESET_OPTIONS") == "1"
    confere_configurado(dados, tipo, nome, traduz)
    if not traduz:
        argv = {"configure": ["cmake", "--preset", nome],
                "build": ["cmake", "--build", "--preset", nome],
                "test": ["ctest", "--preset", nome],
                "package": ["cpack", "--preset", nome],
                "workflow": ["cmake", "--workflow", "--preset", nome]}[tipo]
        sys.exit(subprocess.run(argv + extra, cwd=RAIZ).returncode)
    for passo, argv, env, diretorio in comandos(dados, tipo, nome, extra):
        print("preset %s: %s" % (passo, " ".join(argv)), flush=True)
        status = subprocess.run(argv, env=env, cwd=diretorio).returncode
        if status != 0:
            sys.exit(status)


if __name__ == "__main__":
    main()
