#!/usr/bin/env bash
# Every C++ source and header under src/, tests/, fuzz/, bench/ and cmake/ (.ci/sources.sh lists
# them) must already be formatted as .clang-format says, by clang-format 14, the version
# CONTRIBUTING names: another version formats some constructs differently. Prints what
# clang-format would change and fails if anything would.
set -euo pipefail
cd "$(dirname "$0")/../.."

# clang-format-14 where the release packages it by that name (Debian 12), else a clang-format
# that says it is version 14.
format=
if command -v clang-format-14 >/dev/null; then
  format=clang-format-14
elif command -v clang-format >/dev/null &&
  clang-format --version | grep -Eq 'version 14\.'; then
  format=clang-format
fi
if [ -z "$format" ]; then
  echo "format: clang-format 14 is not installed (Debian package clang-format-14, which" \
    ".ci/install-deps.sh installs where the release has it); found:" \
    "$(clang-format --version 2>/dev/null || echo 'no clang-format')" >&2
  exit 1
fi

mapfile -t files < <(bash .ci/sources.sh headers)
"$format" --version
echo "checking the format of ${#files[@]} files"
if ! "$format" --dry-run --Werror "${files[@]}"; then
  echo "format: run '$format -i' on the files above" >&2
  exit 1
fi
