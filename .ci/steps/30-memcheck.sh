#!/usr/bin/env bash
# Runs scripted contavoc sessions under valgrind's memcheck (tests/memcheck/sessoes.py): one that
# uses every option, ended input at the menu and at the key prompt, and fatal load errors. Any
# memory error, any lost or still-reachable byte where the heap must end empty, or a file
# descriptor left open fails the step. The program is the `memcheck` preset's: unoptimised, with
# debug information, so that memcheck's reports name source lines, and with valgrind's client
# requests, so that memcheck sees each of the tree's blocks.
set -euo pipefail
cd "$(dirname "$0")/../.."

python3 .ci/preset.py configure memcheck
python3 .ci/preset.py build memcheck
python3 tests/memcheck/sessoes.py build-memcheck/contavoc "$(command -v valgrind)"
