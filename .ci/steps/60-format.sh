#!/usr/bin/env bash
# Every C++ source and header under src/, tests/, fuzz/ and bench/ must already be formatted as
# .clang-format says. Prints what clang-format would change and fails if anything would.
set -euo pipefail
cd "$(dirname "$0")/../.."

dirs=()
for d in src tests fuzz bench; do
  [ -d "$d" ] && dirs+=("$d")
done
# Build trees (build*/) are never checked, wherever they sit.
mapfile -t files < <(find "${dirs[@]}" -name 'build*' -prune -o -type f \
  \( -name '*.cpp' -o -name '*.cc' -o -name '*.c' -o -name '*.h' -o -name '*.hpp' \) -print | sort)

clang-format --version
echo "checking the format of ${#files[@]} files"
if ! clang-format --dry-run --Werror "${files[@]}"; then
  echo "format: run 'clang-format -i' on the files above" >&2
  exit 1
fi
