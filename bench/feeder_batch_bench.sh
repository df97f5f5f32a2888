#!/usr/bin/env bash
# A 10-sheet feeder batch from the demo scanner at 150 dpi: the scanner's own reads
# (scanimage --batch on the same device) against our batch, which reads, shows, saves as JPEG
# and lists every sheet. Goal: what we add beyond the reads is at most a tenth of our time.
# scanimage's figure includes its start-up and its file writes, so the same reads are also
# timed inside our process (every sheet dropped on arrival) and set against the batch.
# Needs ./scripts/build.sh bench first. Runs inside a private network namespace.
set -euo pipefail
cd "$(dirname "$0")/.."
bench=${BENCH_BIN:-build/bench/bench/feeder_batch_bench}
runs=${RUNS:-3}
export SANE_CONFIG_DIR="$PWD/resources/sane-demo"
# The batch shows every sheet on a window; without a display it draws offscreen.
[ -n "${DISPLAY:-}" ] || export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
exec unshare -n bash -c '
  ip link set lo up
  scratch=$(mktemp -d); trap "rm -rf $scratch" EXIT
  best_reads=
  for i in $(seq "$1"); do
    start=$(date +%s%N)
    scanimage -d test:0 --source "Automatic Document Feeder" --mode Color --resolution 150 \
      --format=pnm --batch="$scratch/p%d.pnm" >/dev/null 2>&1 || true
    ms=$(( ($(date +%s%N) - start) / 1000000 ))
    sheets=$(ls "$scratch" | wc -l); rm -f "$scratch"/*
    echo "scanimage --batch: $sheets sheets in $ms ms"
    if [ -z "$best_reads" ] || [ "$ms" -lt "$best_reads" ]; then best_reads=$ms; fi
  done
  out=$("$2" "$1" | tee /dev/stderr)
  ours=$(echo "$out" | sed -n "s/^batch .* in \([0-9]*\) ms/\1/p" | sort -n | head -1)
  alone=$(echo "$out" | sed -n "s/^reads alone .* in \([0-9]*\) ms/\1/p" | sort -n | head -1)
  [ -n "$ours" ] && [ -n "$alone" ] || { echo "the batch did not run" >&2; exit 1; }
  awk -v r="$best_reads" -v o="$ours" "BEGIN { printf \"reads %d ms, batch %d ms, added %.1f%% of the batch (goal <= 10%%)\n\", r, o, 100 * (o - r) / o }"
  # scanimage counts its start-up and file writes too; the same reads timed in our process:
  awk -v r="$alone" -v o="$ours" "BEGIN { printf \"in-process reads %d ms, batch %d ms, added %.1f%% of the batch\n\", r, o, 100 * (o - r) / o }"
' bash "$runs" "$bench"
