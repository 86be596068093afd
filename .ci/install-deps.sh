#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the checks need, if any is missing,
# on Debian 11, 12 and 13 alike: each release's default compilers, and the packages whose names
# differ between releases, chosen from what apt offers.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
packages=(g++ cmake make libgtest-dev libgmock-dev libbenchmark-dev libabsl-dev python3 clang
  valgrind tmux clang-tidy groff-base mandoc lintian file dpkg-dev strace debootstrap git gcovr)

installed() { # <package>: true if the package is installed
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}
offered() { # <package>: true if apt can install a package of that name
  [ -n "$(apt-cache policy "$1" 2>/dev/null | awk '/Candidate:/ && $2 != "(none)"')" ]
}

updated=
update() { # apt-get update, once
  [ -n "$updated" ] || apt-get update -qq
  updated=1
}

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] || update
# The fuzzers' runtime (libFuzzer, the sanitizers) of the default clang: from Debian 12 on in
# libclang-rt-dev, which follows the default clang's version; Debian 11's clang-11 brings it in
# libclang-common-11-dev, a dependency of its own.
if ! installed libclang-rt-dev && offered libclang-rt-dev; then
  missing+=(libclang-rt-dev)
fi
# The format is clang-format 14's (60-format.sh): Debian 12 alone packages it, as
# clang-format-14; on Debian 11 and 13, which have other versions only, that step stops and
# says so.
if ! installed clang-format-14 && offered clang-format-14; then
  missing+=(clang-format-14)
fi
# luit: Debian 11 has it in x11-utils, the later releases in a package of its own. Debian 12's
# x11-utils still carries one, which the luit package would remove. What apt offers is known
# only from its package lists, which a fresh system may not have yet.
if ! command -v luit >/dev/null; then
  update
  if offered luit; then missing+=(luit); else missing+=(x11-utils); fi
fi

if [ ${#missing[@]} -gt 0 ]; then
  update
  echo "installing: ${missing[*]}"
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
