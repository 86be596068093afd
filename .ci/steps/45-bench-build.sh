#!/usr/bin/env bash
# Builds the benchmarks (the three peers, contavoc with batching off, the text generator, the
# timer, the host's probe and the micro-benchmarks) and runs bench/run.py's quick check on what it
# built: the `bench` preset in build-bench, the build run.py makes; one small generated text in a
# few rounds, so that a contender that fails, a count that differs from the peers' or output that
# run.py cannot read ends the step with an error. The times it prints are never judged.
set -euo pipefail
cd "$(dirname "$0")/../.."
python3 .ci/preset.py configure bench
python3 .ci/preset.py build bench
python3 bench/run.py --quick
