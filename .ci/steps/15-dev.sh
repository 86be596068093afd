#!/usr/bin/env bash
# The developer's build, the `dev` preset (CONTRIBUTING.md's first command): Debug, with the
# tests, warnings made errors, in build-dev; the whole suite runs against it. The README's test
# command builds in Release, where the optimiser's warnings differ from Debug's: without this
# step a warning that only the Debug build gives would pass CI and stop every developer's build.
set -euo pipefail
cd "$(dirname "$0")/../.."
python3 .ci/preset.py workflow dev
