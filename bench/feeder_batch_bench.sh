#!/usr/bin/env bash
# A 10-sheet feeder batch from the demo scanner at 150 dpi against its parts measured alone in
# the same process, round by round: the reads, and the encoding CPU time of its sheets divided
# by the cores. Goal: the batch takes at most 1.15 × the longer part (median of the rounds'
# ratios), which it can only when the sheets are read while others are encoded on every core.
# Two devices: the demo scanner as shipped, whose reads compute every sheet and so take a core's
# time themselves, and the same device with a pause after every read (SANE's read-delay), as a
# scanner whose reads wait on the paper. Exits non-zero when a goal is missed.
# Needs ./scripts/build.sh bench feeder_batch_bench first. Runs inside a private network namespace.
set -euo pipefail
cd "$(dirname "$0")/.."
bench=${BENCH_BIN:-build/bench/bench/feeder_batch_bench}
rounds=${ROUNDS:-5}
demo="$PWD/resources/sane-demo"
# The batch shows every sheet on a page; without a display it draws offscreen.
[ -n "${DISPLAY:-}" ] || export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
exec unshare -n bash -c '
  ip link set lo up
  paced=$(mktemp -d); trap "rm -rf $paced" EXIT
  cp "$3/dll.conf" "$paced/"
  sed -e "s/^read-delay .*/read-delay true/" -e "s/^read-delay-duration .*/read-delay-duration 1000/" \
    "$3/test.conf" >"$paced/test.conf"
  failed=0
  for device in "$3" "$paced"; do
    [ "$device" = "$3" ] && echo "== the demo scanner as shipped" || echo "== the demo scanner pausing 1 ms after every read"
    out=$("$1" "$2" "$device" | tee /dev/stderr)
    ratio=$(echo "$out" | sed -n "s/^median batch \/ max(reads alone.* = \([0-9.]*\) (goal.*/\1/p")
    [ -n "$ratio" ] || { echo "the batch did not run" >&2; exit 1; }
    if awk -v r="$ratio" "BEGIN { exit !(r <= 1.15) }"; then echo "goal met"; else echo "goal MISSED"; failed=1; fi
  done
  echo "load after: $(cut -d" " -f1-3 /proc/loadavg)"
  exit $failed
' bash "$bench" "$rounds" "$demo"
