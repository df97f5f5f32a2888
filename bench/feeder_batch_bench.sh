#!/usr/bin/env bash
# A 10-sheet feeder batch from the demo scanner at 150 dpi against its parts measured alone in
# the same process, round by round: the reads, and the encoding CPU time of its sheets divided
# by the cores. Goal: the batch takes at most 1.15 × the longer part (median of the rounds'
# ratios), which it can only when the sheets are read while others are encoded on every core.
# Exits non-zero when the goal is missed. Needs ./scripts/build.sh bench feeder_batch_bench
# first. Runs inside a private network namespace.
set -euo pipefail
cd "$(dirname "$0")/.."
bench=${BENCH_BIN:-build/bench/bench/feeder_batch_bench}
rounds=${ROUNDS:-5}
export SANE_CONFIG_DIR="$PWD/resources/sane-demo"
# The batch shows every sheet on a page; without a display it draws offscreen.
[ -n "${DISPLAY:-}" ] || export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
exec unshare -n bash -c '
  ip link set lo up
  out=$("$1" "$2" | tee /dev/stderr)
  ratio=$(echo "$out" | sed -n "s/^median .* = \([0-9.]*\) (goal.*/\1/p")
  [ -n "$ratio" ] || { echo "the batch did not run" >&2; exit 1; }
  echo "load after: $(cut -d" " -f1-3 /proc/loadavg)"
  awk -v r="$ratio" "BEGIN { if (r <= 1.15) { print \"goal met\"; exit 0 } print \"goal MISSED\"; exit 1 }"
' bash "$bench" "$rounds"
