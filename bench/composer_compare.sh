#!/usr/bin/env bash
# The long-image composer against libvips, measured in the same run on the same files: ten
# 1240 × 1754 JPEG pages stacked at width 1240 into one long picture.
#  - Wall time: bench/composeonce (the composer's layout and band-by-band writing of a BMP, as a
#    whole process) against `vips arrayjoin` writing the same picture uncompressed (.v), run in
#    turn; the ratio is the median of the pairs' ratios (below 1: we are faster).
#  - Peak memory (`/usr/bin/time -v`): the composition, the same process doing nothing (the
#    libraries), and what two decoded pages take.
# RUNS pairs (default 7).
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh
need vips libvips-tools
need /usr/bin/time time
./scripts/build.sh bench composeonce >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
compose=build/bench/bench/composeonce
"$compose" pages "$work/pages"
pages=("$work"/pages/page*.jpg)

python3 - "$work" "$compose" "$runs" "${pages[@]}" <<'PY'
import os, statistics, subprocess, sys, time

work, compose, runs, pages = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]
ours = [compose, "long", "1240", "30000", f"{work}/long.bmp", *pages]
theirs = ["vips", "arrayjoin", " ".join(pages), f"{work}/long.v", "--across", "1"]

def run_once(cmd):
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, _ = os.wait4(proc.pid, 0)
    if status != 0:
        sys.exit(f"failed ({status}): {' '.join(cmd)}")
    return time.perf_counter() - start

def peak_kb(cmd):
    out = subprocess.run(["/usr/bin/time", "-v", *cmd], capture_output=True, text=True, check=True).stderr
    return int(next(l for l in out.splitlines() if "Maximum resident set size" in l).split(":")[1])

run_once(ours); run_once(theirs)
a, b = [], []
for _ in range(runs):
    a.append(run_once(ours)); b.append(run_once(theirs))
ratio = statistics.median(x / y for x, y in zip(a, b))
size = os.path.getsize(f"{work}/long.bmp")
print(f"ten 1240x1754 JPEG pages -> one 1240x{10 * 1754} picture ({size / 1e6:.1f} MB BMP)")
print(f"{'':34}{'ours ms':>10}{'vips ms':>10}{'ratio':>8}")
print(f"{'stack at width 1240, whole process':34}{statistics.median(a) * 1e3:10.0f}{statistics.median(b) * 1e3:10.0f}{ratio:8.2f}")
page_mb = 1240 * 1754 * 4 / 2**20
composing, idle = peak_kb(ours) / 1024, peak_kb([compose, "idle"]) / 1024
print(f"peak memory: composing {composing:.1f} MB, libraries alone {idle:.1f} MB, "
      f"difference {composing - idle:.1f} MB = {(composing - idle) / page_mb:.2f} decoded pages "
      f"(one page {page_mb:.1f} MB); vips {peak_kb(theirs) / 1024:.1f} MB")
PY
