#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the checks need, if any is missing.
set -euo pipefail
packages=(g++ cmake make libgtest-dev libgmock-dev libbenchmark-dev python3 clang libclang-rt-14-dev
  valgrind tmux luit clang-format clang-tidy groff-base mandoc lintian file dpkg-dev strace)
missing=()
for p in "${packages[@]}"; do
  # Debian 12's x11-utils carries a luit of its own, and the luit package would remove it.
  [ "$p" = luit ] && command -v luit >/dev/null && continue
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
