#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given minutes (default 10), one
# after the other, from its seed corpus (fuzz/corpus/<target>) and the inputs earlier runs found
# (build/fuzz-corpus/<target>, where new entries are kept). A crashing input is written to
# build/fuzz-crashes/; add it to the seed corpus with the fix. Prints executions, coverage and
# crashes per target and exits non-zero when any target crashed.
#   fuzz/run.sh [minutes] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-10}; shift || true
[[ $minutes =~ ^[1-9][0-9]*$ ]] || { echo "usage: fuzz/run.sh [minutes] [target...]" >&2; exit 2; }
build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELLUMO_BUILD_TESTS=OFF -DVELLUMO_BUILD_FUZZ=ON >/dev/null
targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  for dir in fuzz/*_fuzz.cpp; do targets+=("$(basename "$dir" .cpp)"); done
fi
build_args=()
for t in "${targets[@]}"; do build_args+=(--target "$t"); done
cmake --build "$build" "${build_args[@]}"

export QT_QPA_PLATFORM=offscreen
mkdir -p build/fuzz-crashes
failed=0
summary=()
for t in "${targets[@]}"; do
  kept=build/fuzz-corpus/$t
  mkdir -p "$kept" "fuzz/corpus/$t"
  log=build/fuzz-crashes/$t.log
  status=0
  "$build/fuzz/$t" "$kept" "fuzz/corpus/$t" -max_total_time=$((minutes * 60)) -timeout=30 \
    -print_final_stats=1 -artifact_prefix="build/fuzz-crashes/$t-" >"$log" 2>&1 || status=$?
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]* ft: [0-9]* corp: [0-9]*/[^ ]*' "$log" | tail -1)
  crashes=$(grep -c '^==[0-9]*==ERROR\|^SUMMARY: .*Sanitizer\|deadly signal\|ERROR: libFuzzer' "$log" || true)
  [[ $status -ne 0 || $crashes -ne 0 ]] && failed=1
  summary+=("$(printf '%-20s executions %-10s %-40s crashes %s (exit %s)' "$t" "${execs:-?}" "$cov" "$crashes" "$status")")
done
printf '%s\n' "${summary[@]}"
exit $failed
