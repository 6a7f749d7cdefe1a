#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for a number of seconds
# (first argument, 60 by default; the other arguments name the targets, all by default). Each run
# starts from fuzz/seeds/<target> when there is one and keeps its new inputs in a temporary
# corpus; a finding is written as <target>-crash-* in build-fuzz/fuzz/ and ends that run.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${VELMORASK_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
SEGUNDOS="${1:-60}"
shift || true
ALVOS=("$@")
[ ${#ALVOS[@]} -gt 0 ] || ALVOS=(fuzz_ini fuzz_json_parse fuzz_json_write fuzz_decimal_format fuzz_scrambler
                                 fuzz_database_text fuzz_path_codes fuzz_date_rules)

cmake -S "$ROOT" -B "$BUILD" -DCMAKE_CXX_COMPILER=clang++ -DVELMORASK_FUZZ=ON -DVELMORASK_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j "${JOBS:-4}" --target "${ALVOS[@]}"

# Temporary files (the INI and path-code targets write one per input) in memory when possible.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
falhas=0
for alvo in "${ALVOS[@]}"; do
  corpus="$(mktemp -d)"
  sementes=()
  [ -d "$ROOT/fuzz/seeds/$alvo" ] && sementes=("$ROOT/fuzz/seeds/$alvo")
  log="$BUILD/fuzz/$alvo.log"
  if (cd "$BUILD/fuzz" && "./$alvo" -max_total_time="$SEGUNDOS" -print_final_stats=1 -artifact_prefix="$alvo-" "$corpus" "${sementes[@]}" >"$log" 2>&1); then
    echo "$alvo: $(grep -m1 -o 'number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') executions in ${SEGUNDOS}s, no finding"
  else
    echo "$alvo: FINDING, see $log"
    falhas=1
  fi
  rm -rf "$corpus"
done
exit $falhas
