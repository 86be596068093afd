#!/usr/bin/env bash
# Builds the benchmarks (the std::map peer, contavoc with batching off, the text generator, the
# timer and the micro-benchmarks) so that they keep compiling: the `bench` preset, configured in
# build-bench as bench/run.py configures it. Running them is bench/run.py's job.
set -euo pipefail
cd "$(dirname "$0")/../.."
python3 .ci/preset.py configure bench
python3 .ci/preset.py build bench
