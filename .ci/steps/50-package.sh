#!/usr/bin/env bash
# Checks the manual, builds the Debian package with CPack, checks its control fields, its
# contents, the program's hardening and what lintian says of it, installs it on this machine
# with apt-get (CI runs as root), runs a scripted session against the installed
# /usr/bin/contavoc, and removes the package again. The machine ends with exactly the packages
# it had before, whether the step passes or fails. A scratch root made with `dpkg -x` would
# not be an install: the package's dependencies and dpkg's own bookkeeping would go untested.
set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/../.."
root=$PWD
out=build-release # the `release` preset's build, whose package preset makes the .deb

fail() {
  echo "package: $*" >&2
  exit 1
}

# The manual renders without a single warning, under groff (given its encoding, as man-db
# gives it, and as it is) and under mandoc, and no source line is longer than 80 bytes.
for render in "groff -ww -man -z -k" "groff -ww -man -z" "mandoc -Tlint"; do
  warnings=$($render contavoc.1 2>&1) || fail "$render contavoc.1 failed:
$warnings"
  [ -z "$warnings" ] || fail "$render contavoc.1 has warnings:
$warnings"
done
long=$(LC_ALL=C awk 'length($0) > 80 { print FILENAME ":" FNR ": " length($0) " bytes" }' contavoc.1)
[ -z "$long" ] || fail "contavoc.1 has lines over 80 bytes:
$long"

python3 .ci/preset.py configure release >/dev/null
python3 .ci/preset.py build release >/dev/null
rm -f "$out"/contavoc_*.deb
python3 .ci/preset.py package release >"$out/cpack.log" 2>&1 ||
  { cat "$out/cpack.log" >&2; fail "cpack failed"; }
debs=("$root/$out"/contavoc_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one contavoc_*.deb in $out"
deb=${debs[0]}
echo "built ${deb#"$root"/}"

# Control fields, and the files the package carries.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = contavoc ] || fail "Package is '$(field Package)'"
[ "$(field Section)" = utils ] || fail "Section is '$(field Section)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
# dpkg-shlibdeps writes versioned dependencies, libc6 (>= x.y) among them.
field Depends | grep -Eq 'libc6 \(>= [0-9.]+\)' ||
  fail "Depends is '$(field Depends)', not what dpkg-shlibdeps finds"
contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for f in ./usr/bin/contavoc ./usr/share/man/man1/contavoc.1.gz \
  ./usr/share/doc/contavoc/copyright ./usr/share/doc/contavoc/changelog.Debian.gz \
  ./usr/share/lintian/overrides/contavoc; do
  grep -qxF "$f" <<<"$contents" || fail "the package lacks $f"
done
unpacked=$(mktemp -d)
dpkg-deb -x "$deb" "$unpacked"
cmp -s LICENSE "$unpacked/usr/share/doc/contavoc/copyright" ||
  fail "the package's copyright file is not LICENSE"
changelog=$(zcat "$unpacked/usr/share/doc/contavoc/changelog.Debian.gz" |
  dpkg-parsechangelog -l - -S Version)
[ "$changelog" = "$(field Version)" ] ||
  fail "the changelog's latest version is '$changelog', the package's '$(field Version)'"

# The program is hardened: a position-independent executable, its relocations read-only and
# bound at start-up, the stack protector and fortified library calls in it.
binary=$unpacked/usr/bin/contavoc
readelf -hW "$binary" | grep -q 'Type: *DYN' || fail "contavoc is not position-independent"
readelf -dW "$binary" | grep -q 'FLAGS_1.*PIE' || fail "contavoc is not marked PIE"
readelf -lW "$binary" | grep -q GNU_RELRO || fail "contavoc has no read-only relocations"
readelf -dW "$binary" | grep -q 'BIND_NOW' || fail "contavoc does not bind at start-up"
symbols=$(readelf --dyn-syms -W "$binary")
grep -q '__stack_chk_fail' <<<"$symbols" || fail "contavoc has no stack protector"
grep -Eq '__[a-z]+_chk' <<<"$(grep -v __stack_chk_fail <<<"$symbols")" ||
  fail "contavoc calls no fortified function"
rm -rf "$unpacked"

# lintian finds nothing, not even information or pedantic tags: those that do not apply are
# overridden, each with its reason, in cmake/contavoc.lintian-overrides.
lintian=$(lintian -L '>=pedantic' --display-experimental "$deb" 2>&1) ||
  fail "lintian failed:
$lintian"
tags=$(grep -E '^[EWIPX]: ' <<<"$lintian" || true)
[ -z "$tags" ] || fail "lintian reports:
$tags"

# Install on this machine, and put everything back on the way out.
[ "$(id -u)" -eq 0 ] || fail "installing the package needs root (CI runs as root)"
if dpkg-query -W -f='${Status}' contavoc 2>/dev/null | grep -q 'install ok installed'; then
  fail "contavoc is already installed here; not replacing it"
fi
packages() { dpkg-query -W -f='${Package}:${Architecture} ${Version} ${Status}\n' | sort; }
before=$(packages)
scratch=$(mktemp -d)
restore() {
  set +e
  dpkg --purge contavoc >/dev/null 2>&1
  # Anything apt-get pulled in for contavoc goes too.
  added=$(comm -13 <(cut -d' ' -f1 <<<"$before") <(packages | cut -d' ' -f1))
  [ -z "$added" ] || dpkg --purge $added >/dev/null
  rm -rf "$scratch"
  if [ "$(packages)" != "$before" ]; then
    echo "package: the machine's packages differ from before the step:" >&2
    diff <(echo "$before") <(packages) >&2
    exit 1
  fi
}
trap restore EXIT

export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq -o DPkg::Lock::Timeout=120 "$deb" >"$scratch/apt.log" 2>&1 ||
  { cat "$scratch/apt.log" >&2; fail "apt-get install failed"; }
[ "$(command -v contavoc)" = /usr/bin/contavoc ] ||
  fail "contavoc is not run from /usr/bin/contavoc but from '$(command -v contavoc)'"
dpkg -L contavoc | grep -qxF /usr/share/man/man1/contavoc.1.gz ||
  fail "the manual is not installed"

# A scripted session against the installed program: load a file, search, remove, search the
# removed word, list with 10 lines a page (three pauses, each passed by an empty line), quit.
cd "$scratch"
printf 'O gato e o rato.\nO rato roeu a roupa do rei de Roma.\n' >texto.txt
status=0
printf '1\ntexto.txt\n2\nrato\n3\no\n2\no\n5\n10\n\n\n\n0\n' | /usr/bin/contavoc >sessao.out ||
  status=$?
[ "$status" -eq 0 ] || fail "the session ended with status $status"
# Matched as byte strings over the whole output, line feeds included.
sessao=$(<sessao.out)
expect() {
  [[ $sessao == *"$1"* ]] || fail "the session's output lacks: $(printf %q "$1")"
}
expect $'\tNome do Arquivo: '
expect $'\tInsercao Concluida\n'
expect $'\t>> Numero total de comparacoes: 55\n'
expect $' Total de Elementos: 14\n Arquivos Inseridos: 1\n'
expect $'\tSucesso na busca:\n'
expect $'\n\tPalavra: rato\n\tRepeticoes: 1\n'
expect $'\tElemento removido com sucesso.\n'
expect $' Total de Elementos: 11\n'
expect $'\t\aPalavra nao encontrada.\n'
expect $'\t>> Quantidade de linhas exibidas por vez: '
expect $'\xbb\xbbPalavra: "roupa"\n\xbb\xbbRepeticoes: [0]\n'
[ "$(grep -c 'Tecle <ENTER> para continuar' sessao.out)" -eq 3 ] ||
  fail "the listing of 10 words, 3 a page, did not pause exactly 3 times"

# A fatal error: its message on standard output and status 1.
status=0
printf '1\n/nao/existe\n' | /usr/bin/contavoc >fatal.out 2>fatal.err || status=$?
[ "$status" -eq 1 ] || fail "a missing file ended with status $status, not 1"
[[ $(<fatal.out) == *$'\nErro.: Nao foi possivel abrir /nao/existe' ]] ||
  fail "a missing file did not print its message"
[ ! -s fatal.err ] || fail "a fatal error wrote to standard error"
cd "$root"

echo "package: installed, ran a session from /usr/bin/contavoc, removed"
