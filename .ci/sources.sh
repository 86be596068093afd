#!/usr/bin/env bash
# Lists the project's C++ files, one a line, sorted, as paths from the top of the tree: every
# source under src/, tests/, fuzz/, bench/ and cmake/, and with the argument `headers` their
# headers too. Build trees (build*/) are never listed, wherever they sit. The format and lint steps
# take their files from here, so both check the same set.
set -euo pipefail
cd "$(dirname "$0")/.."

patterns=(-name '*.cpp' -o -name '*.cc')
[ "${1:-}" = headers ] && patterns+=(-o -name '*.h' -o -name '*.hpp')
dirs=()
for d in src tests fuzz bench cmake; do
  [ -d "$d" ] && dirs+=("$d")
done
find "${dirs[@]}" -name 'build*' -prune -o -type f \( "${patterns[@]}" \) -print | LC_ALL=C sort
