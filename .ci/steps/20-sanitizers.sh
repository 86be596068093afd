#!/usr/bin/env bash
# Builds the whole project with AddressSanitizer (leak detection included) and
# UndefinedBehaviorSanitizer in build-asan and runs every test against that build: the unit tests
# link the sanitized modules and the dialogue tests drive the sanitized contavoc, whose path they
# get from CTest. Any sanitizer report fails the step, even from a test that does not look at
# the exit status: every report also lands in build-asan/sanitizer-reports/, which must stay
# empty.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${CONTAVOC_ASAN_BUILD:-build-asan} # the build tree; another name keeps a local run apart
compiler=()
if command -v clang++ >/dev/null; then
  compiler=(-DCMAKE_CXX_COMPILER=clang++) # the plain build uses g++: a second compiler's view
fi
cmake -S . -B "$build" "${compiler[@]}" -DCONTAVOC_TESTS=ON -DCONTAVOC_SANITIZE=ON -DCONTAVOC_WERROR=OFF \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1"
cmake --build "$build" -j "$(nproc)"

reports="$PWD/$build/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
# A report stops the process at once (abort: status 134, or SIGABRT, which no test takes for a
# normal end of contavoc, whose own failures exit with 1) and is kept in $reports.
common="halt_on_error=1:abort_on_error=1:print_stacktrace=1:disable_coredump=1"
export ASAN_OPTIONS="$common:detect_leaks=1:exitcode=86:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:log_path=$reports/report"
export UBSAN_OPTIONS="$common:exitcode=86:log_path=$reports/report"
export LSAN_OPTIONS="exitcode=86:log_path=$reports/report"

status=0
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" || status=$?

if compgen -G "$reports/*" >/dev/null; then
  echo "sanitizer reports:"
  for report in "$reports"/*; do
    echo "--- ${report##*/}"
    cat "$report"
  done
  status=1
fi
exit "$status"
