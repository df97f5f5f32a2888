#!/usr/bin/env bash
# Importing a 50-page PDF of A4 300-dpi JPEG pages as a whole process (bench/importonce: the
# program's reading on a worker thread and its save routine writing each page's JPEG into the
# save folder) against `pdfimages -j` extracting the same JPEGs, in the same run on the same
# file. Pairs run in turn; the ratio is the median of the pairs' ratios (goal <= 1.2).
# PAGES (default 50), RUNS pairs (default 7).
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh
export QT_QPA_PLATFORM=offscreen
need pdfimages poppler-utils
./scripts/build.sh bench importonce >/dev/null

pages=${PAGES:-50}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
once=build/bench/bench/importonce
"$once" make "$pages" "$work/pages.pdf"

python3 - "$work" "$once" "$runs" "$pages" <<'PY'
import os, shutil, statistics, subprocess, sys, time

work, once, runs, pages = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])

def fresh(name):
    folder = f"{work}/{name}"
    shutil.rmtree(folder, ignore_errors=True)
    os.mkdir(folder)
    return folder

def run_once(make_cmd, name):
    cmd = make_cmd(fresh(name))
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, _ = os.wait4(proc.pid, 0)
    if status != 0:
        sys.exit(f"failed ({status}): {' '.join(cmd)}")
    elapsed = time.perf_counter() - start
    written = len(os.listdir(f"{work}/{name}"))
    if written != pages:
        sys.exit(f"{name}: {written} files, not {pages}")
    return elapsed

ours = lambda folder: [once, "import", f"{work}/pages.pdf", folder]
theirs = lambda folder: ["pdfimages", "-j", f"{work}/pages.pdf", f"{folder}/p"]
run_once(ours, "ours"); run_once(theirs, "theirs")
a, b = [], []
for _ in range(runs):
    a.append(run_once(ours, "ours")); b.append(run_once(theirs, "theirs"))
size = os.path.getsize(f"{work}/pages.pdf")
print(f"{pages}-page PDF of A4 300-dpi JPEG pages ({size / 1e6:.1f} MB)")
print(f"{'':40}{'ours ms':>10}{'pdfimages ms':>14}{'ratio':>8}")
print(f"{'import, whole process (goal <= 1.2)':40}{statistics.median(a) * 1e3:10.0f}"
      f"{statistics.median(b) * 1e3:14.0f}{statistics.median(x / y for x, y in zip(a, b)):8.2f}")
PY
