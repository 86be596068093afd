#!/usr/bin/env bash
# Coverage of src/ by the whole test suite, seen: the `coverage` workflow builds the tests with
# gcov's counters (build-coverage), clears the counters, runs every test and prints, with gcovr,
# each source's line and branch coverage, the lines never run and the lines with a branch never
# taken, then the totals. No figure fails the step; a failing test does.
set -euo pipefail
cd "$(dirname "$0")/../.."
python3 .ci/preset.py workflow coverage
