#!/usr/bin/env bash
# The program and its suite on other machines that Debian builds for, under emulation: for each
# architecture, a cross build with Debian's cross compiler and the toolchain file
# cmake/toolchains/<arch>.cmake in build-<arch> (the tests on, warnings errors, as the
# architecture ships: its native build and the portable twin, which there compile the same
# portable C), then the whole CTest suite with every program run by qemu-user: the unit tests,
# the fuzz replays, the deliverables' links and the dialogue tests, whose scripts run on this
# machine's Python and start contavoc under the emulator. arm64 runs the portable paths as they
# ship there, i386 and armhf are 32-bit, s390x is big-endian. The builds and their suites run
# at once, each its output in build-<arch>/arquitetura.log, printed when it fails.
# CONTAVOC_ARQUITETURAS names the architectures (default: arm64 i386 s390x armhf); the jobs,
# CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL (default: the processors), are shared
# among them.
set -euo pipefail
cd "$(dirname "$0")/../.."

read -r -a arquiteturas <<<"${CONTAVOC_ARQUITETURAS:-arm64 i386 s390x armhf}"

# What cannot run under emulation, left out by name.
fora=(
  # The allocation sweep preloads its failing allocator with LD_PRELOAD and runs every session
  # under valgrind: under qemu-user the preload reaches the emulator, not the program, and this
  # machine's valgrind cannot run another machine's code.
  allocfail.sweep
)
# Dialogue cases left out, by unittest name (the harness's CONTAVOC_DIALOGO_FORA).
fora_dialogo=(
  # Both measure the program's resident memory after 10 and 100 cycles: under qemu-user that is
  # the emulator's, whose cache of translated code grows by megabytes as the program runs.
  Memoria.test_cem_vezes
  Memoria.test_cem_limpezas
)
# Extra cache settings of an architecture.
declare -A opcoes=(
  # qemu-i386 of Debian 12 (7.2) hangs the child of a fork in a dynamically linked i386 program,
  # as in the unit tests' sessions; linked statically, the programs fork as on the machine.
  [i386]="-DCMAKE_EXE_LINKER_FLAGS=-static"
)

fail() {
  echo "arquiteturas: $*" >&2
  exit 1
}

# The tools, named in each toolchain file: the cross compiler and the emulator.
for arq in "${arquiteturas[@]}"; do
  toolchain=cmake/toolchains/$arq.cmake
  [ -f "$toolchain" ] || fail "no toolchain file $toolchain"
  compilador=$(sed -n 's/^set(CMAKE_CXX_COMPILER \([^ )]*\))$/\1/p' "$toolchain")
  emulador=$(sed -n 's/^set(CMAKE_CROSSCOMPILING_EMULATOR \([^ )]*\).*/\1/p' "$toolchain")
  for programa in "$compilador" "$emulador"; do
    command -v "$programa" >/dev/null ||
      fail "$arq: $programa is not installed (.ci/install-deps.sh installs it)"
  done
done

n=${#arquiteturas[@]}
total_build=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
total_ctest=${CTEST_PARALLEL_LEVEL:-$(nproc)}
export CMAKE_BUILD_PARALLEL_LEVEL=$(((total_build + n - 1) / n))
export CTEST_PARALLEL_LEVEL=$(((total_ctest + n - 1) / n))
export CONTAVOC_DIALOGO_FORA="${fora_dialogo[*]}"
excluidas="^($(IFS='|'; echo "${fora[*]//./\\.}"))\$"
# A test whose program stops fails in its own waits, which follow the program's progress and so
# hold on a host busy many times over; CTest's limit on a whole test only guards against what
# those waits cannot see, far above what an emulated suite takes on a busy host.
limite=7200

constroi_e_testa() { # <arch>: configures, builds and tests build-<arch>; its log there
  local arq=$1 construcao=build-$1
  local -a extra
  read -r -a extra <<<"${opcoes[$arq]:-}"
  cmake -S . -B "$construcao" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/$arq.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCONTAVOC_TESTS=ON -DCONTAVOC_WERROR=ON "${extra[@]}" &&
    cmake --build "$construcao" &&
    (cd "$construcao" && ctest --output-on-failure --timeout "$limite" -E "$excluidas")
}

inicio=$(date +%s)
declare -A processo
for arq in "${arquiteturas[@]}"; do
  mkdir -p "build-$arq"
  (
    comeco=$(date +%s)
    status=0
    constroi_e_testa "$arq" >"build-$arq/arquitetura.log" 2>&1 || status=$?
    echo "$(($(date +%s) - comeco))" >"build-$arq/arquitetura.segundos"
    exit "$status"
  ) &
  processo[$arq]=$!
done

falhou=0
for arq in "${arquiteturas[@]}"; do
  if wait "${processo[$arq]}"; then
    resumo=$(grep -E '^[0-9]+% tests passed' "build-$arq/arquitetura.log" | tail -n 1)
    echo "$arq: $resumo ($(cat "build-$arq/arquitetura.segundos")s to build and test)"
  else
    falhou=1
    echo "$arq FAILED ($(cat "build-$arq/arquitetura.segundos")s); its log ends:"
    tail -n 100 "build-$arq/arquitetura.log"
  fi
done
echo "left out under emulation: ${fora[*]} ${fora_dialogo[*]}"
echo "arquiteturas: $(($(date +%s) - inicio))s in all"
exit "$falhou"
