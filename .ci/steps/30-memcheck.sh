#!/usr/bin/env bash
# Runs scripted contavoc sessions under valgrind's memcheck (tests/memcheck/sessoes.py): one that
# uses every option, ended input at the menu and at the key prompt, and fatal load errors. Any
# memory error, any lost or still-reachable byte where the heap must end empty, or a file
# descriptor left open fails the step.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${CONTAVOC_MEMCHECK_BUILD:-build-memcheck} # the build tree; another name keeps a local run apart
# Unoptimised, with debug information: memcheck's reports then name source lines.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCONTAVOC_TESTS=OFF -DCONTAVOC_SANITIZE=OFF
cmake --build "$build" -j "$(nproc)" --target contavoc
python3 tests/memcheck/sessoes.py "$build/contavoc" "$(command -v valgrind)"
