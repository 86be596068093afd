#!/usr/bin/env bash
# Builds the benchmarks (the three peers, contavoc with batching off, the text generator, the
# timer, the host's probe and the micro-benchmarks) so that they keep compiling: the `bench`
# preset in build-bench, the build bench/run.py makes. Running them is bench/run.py's job.
set -euo pipefail
cd "$(dirname "$0")/../.."
python3 .ci/preset.py configure bench
python3 .ci/preset.py build bench
