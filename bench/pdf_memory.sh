#!/usr/bin/env bash
# The PDF writer on many A4 300-dpi JPEG pages, as a whole process (bench/onestep pdf) against
# img2pdf on the same files, run in turn (ours, theirs, ours, ...) in the same run: the peak
# memory each adds above its own start-up, as a multiple of the document (the JPEG bytes), and
# the time. Start-up is each program writing a PDF of one small page. PAGES lists the page
# counts (default "20 100 200"), RUNS the pairs per count (default 5).
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh
runs=${RUNS:-5}
need img2pdf img2pdf
./scripts/build.sh bench onestep >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
onestep=build/bench/bench/onestep
"$onestep" page noisy "$work/page.bmp"
"$onestep" jpeg "$work/page.bmp" "$work/page.jpg"
"$onestep" pages noisy "$work" # page01.jpg … page10.jpg, 1240 × 1754: page01 is the small page

python3 - "$work" "$onestep" "$runs" ${PAGES:-20 100 200} <<'PY'
import os, shutil, statistics, subprocess, sys, time

work, onestep, runs, counts = sys.argv[1], sys.argv[2], int(sys.argv[3]), [int(n) for n in sys.argv[4:]]

def run_once(cmd):
    """Wall seconds and peak resident bytes of one whole process."""
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    if status != 0:
        sys.exit(f"failed ({status}): {' '.join(cmd[:3])} …")
    return wall, usage.ru_maxrss * 1024

ours = lambda out, pages: [onestep, "pdf", out] + pages
theirs = lambda out, pages: ["img2pdf", "-o", out] + pages
small = [os.path.join(work, "page01.jpg")]
base_ours = min(run_once(ours(os.path.join(work, "o.pdf"), small))[1] for _ in range(3))
base_theirs = min(run_once(theirs(os.path.join(work, "t.pdf"), small))[1] for _ in range(3))

print("A4 300 dpi JPEG pages to one PDF; whole processes, median of", runs, "pairs run in turn")
print(f"{'pages':>5}  {'document':>9}  {'ours':>8}  {'img2pdf':>8}  {'time':>5}  {'ours mem':>8}  {'img2pdf mem':>11}")
for n in counts:
    folder = os.path.join(work, f"p{n}")
    os.makedirs(folder, exist_ok=True)
    pages = []
    for i in range(n):
        pages.append(os.path.join(folder, f"{i:04d}.jpg"))
        shutil.copyfile(os.path.join(work, "page.jpg"), pages[-1])
    document = sum(os.path.getsize(p) for p in pages)
    o_pdf, t_pdf = os.path.join(work, "o.pdf"), os.path.join(work, "t.pdf")
    run_once(ours(o_pdf, pages)); run_once(theirs(t_pdf, pages))
    a, b = [], []
    for _ in range(runs):
        a.append(run_once(ours(o_pdf, pages))); b.append(run_once(theirs(t_pdf, pages)))
    ratio = statistics.median(x[0] / y[0] for x, y in zip(a, b))
    mem_o = (max(x[1] for x in a) - base_ours) / document
    mem_t = (max(y[1] for y in b) - base_theirs) / document
    print(f"{n:>5}  {document / 1e6:>6.1f} MB  {statistics.median(x[0] for x in a) * 1e3:>5.0f} ms"
          f"  {statistics.median(y[0] for y in b) * 1e3:>5.0f} ms  {ratio:>5.2f}  {mem_o:>7.2f}x  {mem_t:>10.2f}x")
    shutil.rmtree(folder)
print("time = ours / img2pdf (goal <= 0.70 at 200 pages); mem = peak resident size above start-up / document (goal <= 1.20)")
PY
