#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over every C++ source under src/, tests/, fuzz/,
# bench/ and cmake/ (.ci/sources.sh lists them; their headers come along through
# HeaderFilterRegex) and fails on any finding. The compile database comes from the `tidy` preset, a clang++
# configuration with the tests (which compile the fuzz targets' sources too, for their replay)
# and the benchmarks, so each source is checked with the flags it is really built with.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
db=build-tidy

python3 .ci/preset.py configure tidy >/dev/null

mapfile -t sources < <(bash .ci/sources.sh)

# Sources that no configuration compiles get the product's language and include path.
mapfile -t known < <(python3 - "$db/compile_commands.json" "$root" <<'PY'
import json, os, sys
root = sys.argv[2]
for entry in json.load(open(sys.argv[1])):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if path.startswith(root + os.sep):
        print(os.path.relpath(path, root))
PY
)
indexed=() ; loose=()
for f in "${sources[@]}"; do
  if printf '%s\n' "${known[@]}" | grep -qxF "$f"; then indexed+=("$f"); else loose+=("$f"); fi
done

clang-tidy --version | grep -m1 -i version
echo "clang-tidy: ${#indexed[@]} sources from the compile database, ${#loose[@]} without one"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
if [ ${#indexed[@]} -gt 0 ]; then
  printf '%s\n' "${indexed[@]}" |
    xargs -P "$(nproc)" -n 1 clang-tidy -p "$db" --quiet --warnings-as-errors='*' \
      >>"$log" 2>/dev/null || status=1
fi
for f in "${loose[@]}"; do
  echo "  (no compile command for $f: checked as C++20 with -Isrc)"
  clang-tidy --quiet --warnings-as-errors='*' "$f" -- -std=c++20 -Isrc >>"$log" 2>/dev/null ||
    status=1
done
# A header included by several sources is reported once per source: show each finding once.
findings=$(grep -E '^[^ ].*:[0-9]+:[0-9]+: (warning|error):' "$log" | sort -u || true)
if [ "$status" -ne 0 ] || [ -n "$findings" ]; then
  echo "$findings"
  echo "clang-tidy: $(printf '%s\n' "$findings" | grep -c . || true) findings; details follow" >&2
  cat "$log" >&2
  exit 1
fi
echo "clang-tidy: clean"
