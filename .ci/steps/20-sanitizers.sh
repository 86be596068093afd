#!/usr/bin/env bash
# The `sanitize` preset: the whole project built with AddressSanitizer (leak detection included)
# and UndefinedBehaviorSanitizer in build-sanitize, and every test run against that build: the
# unit tests link the sanitized modules and the dialogue tests drive the sanitized contavoc,
# whose path they get from CTest. Any sanitizer report fails the step, even from a test that does
# not look at the exit status: the test preset's options write every report into
# build-sanitize/sanitizer-reports/ as well, which must stay empty.
set -euo pipefail
cd "$(dirname "$0")/../.."

python3 .ci/preset.py configure sanitize
python3 .ci/preset.py build sanitize

reports=build-sanitize/sanitizer-reports
rm -f "$reports"/*
status=0
python3 .ci/preset.py test sanitize || status=$?

if compgen -G "$reports/*" >/dev/null; then
  echo "sanitizer reports:"
  for report in "$reports"/*; do
    echo "--- ${report##*/}"
    cat "$report"
  done
  status=1
fi
exit "$status"
