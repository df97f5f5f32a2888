#!/usr/bin/env bash
# User-felt speed of a plain scan: from pressing "普通扫描" (A4, 300 dpi, colour, automatic save
# as JPG) in our running window to the JPEG on disk, against scanimage of the same demo page
# followed by cjpeg -quality 80 of it (two process starts, as a user would run them). Ours syncs
# the JPEG to disk before it names it, so theirs is synced too (fdatasync, as ours) before the
# clock stops. Pairs run in turn, ours then theirs; the figure is the median of the pairs'
# ratios. Goal: <= 1.0.
# Needs ./scripts/build.sh bench scan_latency_bench first. RUNS pairs (default 11).
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh
need cjpeg libjpeg-turbo-progs
export SANE_CONFIG_DIR="$PWD/resources/sane-demo"
[ -n "${DISPLAY:-}" ] || export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
exec unshare -n python3 - "${BENCH_BIN:-build/bench/bench/scan_latency_bench}" "${RUNS:-11}" <<'PY'
import os, statistics, subprocess, sys, tempfile, time
subprocess.run(["ip", "link", "set", "lo", "up"], check=True)
bench, runs = sys.argv[1], int(sys.argv[2])
ours = subprocess.Popen([bench], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
work = tempfile.mkdtemp()
def press():
    ours.stdin.write("go\n"); ours.stdin.flush()
    line = ours.stdout.readline()
    if not line.startswith("ms "):
        sys.exit("our window saved no JPEG")
    return float(line.split()[1])
def theirs():
    pnm, jpg = os.path.join(work, "page.pnm"), os.path.join(work, "page.jpg")
    start = time.perf_counter()
    with open(pnm, "wb") as out:
        subprocess.run(["scanimage", "-d", "test:0", "--mode", "Color", "--resolution", "300",
                        "-l", "0", "-t", "0", "-x", "210", "-y", "297", "--format=pnm"], stdout=out, check=True)
    subprocess.run(["cjpeg", "-quality", "80", "-outfile", jpg, pnm], check=True)
    fd = os.open(jpg, os.O_RDONLY)
    os.fdatasync(fd)
    os.close(fd)
    return (time.perf_counter() - start) * 1000
press()  # the first scan opens the device; a user's first press is not the steady state
ratios = []
for i in range(runs):
    a, b = press(), theirs()
    ratios.append(a / b)
    print(f"pair {i + 1}: ours {a:.0f} ms, scanimage + cjpeg {b:.0f} ms, ratio {a / b:.2f}")
ours.stdin.close(); ours.wait()
median = statistics.median(ratios)
print(f"median ratio {median:.2f} (goal <= 1.0)")
sys.exit(0 if median <= 1.0 else 1)
PY
