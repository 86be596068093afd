#!/usr/bin/env bash
# Fuzzing: builds the libFuzzer targets of the `fuzz` preset (clang, in build-fuzz) and runs both
# at once, each for FUZZ_SECONDS (default 60), on a copy of its seed corpus plus the saved
# regressions, so nothing is written into the repository. Any crash, sanitizer report, leak or
# broken check fails the step; the failing input is kept in build-fuzz/artefatos/<target>/ and
# printed in base64 so it can be taken from the log into fuzz/regressions/<target>/.
set -euo pipefail
cd "$(dirname "$0")/../.."

segundos=${FUZZ_SECONDS:-60}
construcao=build-fuzz
alvos=(arvore texto)

python3 .ci/preset.py configure fuzz >/dev/null
python3 .ci/preset.py build fuzz

trabalho=$(mktemp -d)
trap 'rm -rf "$trabalho"' EXIT

declare -A processo
for alvo in "${alvos[@]}"; do
  artefatos=$construcao/artefatos/$alvo
  rm -rf "$artefatos" && mkdir -p "$artefatos" "$trabalho/$alvo"
  cp fuzz/corpus/"$alvo"/* "$trabalho/$alvo"/
  # -timeout: the seconds one input may take before it counts as a hang; an input of the target
  # takes milliseconds, and a host busy many times over must not turn it into a finding.
  "$construcao"/fuzz/fuzz_"$alvo" -max_total_time="$segundos" -max_len=65536 -timeout=120 \
    -print_final_stats=1 -artifact_prefix="$artefatos/" \
    "$trabalho/$alvo" fuzz/regressions/"$alvo" >"$trabalho/$alvo.log" 2>&1 &
  processo[$alvo]=$!
done

falhou=0
for alvo in "${alvos[@]}"; do
  if wait "${processo[$alvo]}"; then
    echo "fuzz_$alvo: ${segundos}s, nothing found ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$trabalho/$alvo.log" | grep -o '[0-9]*$') inputs run)"
  else
    falhou=1
    echo "fuzz_$alvo FAILED; its log ends:"
    tail -n 60 "$trabalho/$alvo.log"
    for artefato in "$construcao"/artefatos/"$alvo"/*; do
      [ -e "$artefato" ] || continue
      echo "input $artefato, in base64 (save it as fuzz/regressions/$alvo/<what-it-shows>):"
      base64 "$artefato"
    done
  fi
done
exit "$falhou"
