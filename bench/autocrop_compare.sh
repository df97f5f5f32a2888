#!/usr/bin/env bash
# The automatic crop as a whole process against ImageMagick's `-deskew 40% -trim`, in the same
# run on the same PNG: an A4 300-dpi page holding three turned photos. Ours finds the three and
# writes each upright as a PNG; ImageMagick straightens the page and trims it to one PNG. Pairs
# run in turn; the ratio is the median of the pairs' ratios (below 1: we are faster).
# RUNS pairs (default 7).
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh
export QT_QPA_PLATFORM=offscreen
# The Debian package's own program, named so that no other "convert" earlier on the PATH stands in.
need convert-im6.q16 imagemagick
./scripts/build.sh bench autocroponce >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
once=build/bench/bench/autocroponce
"$once" make "$work/page.png"
mkdir -p "$work/ours"

python3 - "$work" "$once" "$runs" <<'PY'
import os, statistics, subprocess, sys, time

work, once, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
ours = [once, "crop", f"{work}/page.png", f"{work}/ours"]
theirs = ["convert-im6.q16", f"{work}/page.png", "-deskew", "40%", "-trim", f"{work}/theirs.png"]

def run_once(cmd):
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, _ = os.wait4(proc.pid, 0)
    if status != 0:
        sys.exit(f"failed ({status}): {' '.join(cmd)}")
    return time.perf_counter() - start

run_once(ours); run_once(theirs)
a, b = [], []
for _ in range(runs):
    a.append(run_once(ours)); b.append(run_once(theirs))
ratios = [x / y for x, y in zip(a, b)]
print("A4 300-dpi PNG, three turned photos on a noisy bed")
print(f"{'':40}{'ours ms':>10}{'magick ms':>11}{'ratio':>8}")
print(f"{'crop, whole process (goal ratio <= 0.3)':40}{statistics.median(a) * 1e3:10.0f}"
      f"{statistics.median(b) * 1e3:11.0f}{statistics.median(ratios):8.2f}")
PY
