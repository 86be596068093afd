#!/usr/bin/env bash
# Builds the benchmarks (the std::map peer, the text generator, the timer and the
# micro-benchmarks) so that they keep compiling; running them is bench/run.py's job.
set -euo pipefail
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DCONTAVOC_BENCH=ON -DCONTAVOC_TESTS=OFF
# The deliverable objects first: the copy step that publishes them does not wait for them.
cmake --build build-bench -j --target carregaArquivo_obj marcaRelogio_obj
cmake --build build-bench -j
