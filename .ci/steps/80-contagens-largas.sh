#!/usr/bin/env bash
# Counters past 2^31, end to end (tests/lento/contagens_largas.py): one file at the loader's
# limit loaded 513 times into the `release` preset's build, the package's. It takes minutes, so it
# is neither part of the CTest run nor of the sanitizer step; the unit tests cover the same
# counters on prepared trees.
set -euo pipefail
cd "$(dirname "$0")/../.."

python3 .ci/preset.py configure release >/dev/null
python3 .ci/preset.py build release
python3 tests/lento/contagens_largas.py build-release/contavoc
