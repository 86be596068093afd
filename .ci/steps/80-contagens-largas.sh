#!/usr/bin/env bash
# Counters past 2^31, end to end (tests/lento/contagens_largas.py): one file at the loader's
# limit loaded 513 times into a Release build. It takes minutes, so it is neither part of the
# CTest run nor of the sanitizer step; the unit tests cover the same counters on prepared trees.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${CONTAVOC_LARGAS_BUILD:-build-largas} # the build tree; another name keeps a local run apart
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCONTAVOC_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target contavoc
python3 tests/lento/contagens_largas.py "$build/contavoc"
