#!/usr/bin/env bash
# Builds the benchmarks (the std::map peer, contavoc with batching off, the text generator, the
# timer and the micro-benchmarks) so that they keep compiling; running them is bench/run.py's job.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DCONTAVOC_BENCH=ON -DCONTAVOC_TESTS=OFF
cmake --build build-bench -j
