#!/usr/bin/env bash
# One table of figures measured in the same run, like against like, on A4 300-dpi pages: a noisy
# scanned page and a synthetic one, both made by bench/onestep from a fixed seed.
#  - Whole process against whole process: bench/onestep doing exactly one clean-up, save, resize
#    or PDF from a file, against cjpeg, ImageMagick, libvips and img2pdf on the same file, run in
#    turn (ours, theirs, ours, ...); the ratio is the median of the pairs' ratios.
#  - In-process against in-process, for the steps that run inside the application: the image
#    event and the clean-up step against the plain Qt way and their goals, the first save after a
#    scan against a repeat save, and the peak memory of one scan and save in A4 page sizes.
#  - Start-up to a shown main window against a bare Qt main window, under Xvfb.
# RUNS pairs per comparison (default 5).
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh
need cjpeg libjpeg-turbo-progs
need img2pdf img2pdf
need vips libvips-tools
need xvfb-run xvfb
# By its own name: another `convert` may come first on PATH.
command -v magick >/dev/null || need convert-im6.q16 imagemagick
magick=$(command -v magick || command -v convert-im6.q16)
./scripts/build.sh bench onestep vellumo >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
onestep=build/bench/bench/onestep
for page in noisy synthetic; do
  "$onestep" page "$page" "$work/$page.bmp"
  "$onestep" page "$page" "$work/$page.ppm"
done
mkdir "$work/pages" "$work/home"
"$onestep" pages noisy "$work/pages"
printf '[设置]\r\n快捷方式=0\r\n提示信息1=1\r\n' | iconv -f utf-8 -t gbk >"$work/home/boot.ini"

VELLUMO_HOME=$work/home HOME=$work/home XDG_CACHE_HOME=$work/home/cache \
xvfb-run -a -s "-screen 0 1080x900x24" python3 - "$work" "$onestep" build/bench/bin/vellumo "$magick" "$runs" <<'PY'
import os, statistics, subprocess, sys, time

work, onestep, vellumo, magick, runs = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5])
rows = []

def run_once(cmd):
    """Wall and CPU seconds of one whole process."""
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    if status != 0:
        sys.exit(f"failed ({status}): {' '.join(cmd)}")
    return wall, usage.ru_utime + usage.ru_stime

def pair(ours, theirs):
    """Ours and theirs in turn after a warm-up of each: medians in ms and the median pair ratio."""
    run_once(ours); run_once(theirs)
    a, b = [], []
    for _ in range(runs):
        a.append(run_once(ours)); b.append(run_once(theirs))
    ratio = statistics.median(x[0] / y[0] for x, y in zip(a, b))
    cpu = statistics.median(x[1] / y[1] for x, y in zip(a, b))
    return statistics.median(x[0] for x in a) * 1e3, statistics.median(y[0] for y in b) * 1e3, ratio, cpu

def row(step, page, ours, against, theirs, ratio, goal="", note=""):
    rows.append((step, page, ours, against, theirs, ratio, goal, note))

def versus(step, page, ours, others, goal=""):
    """Ours against each (name, command) of `others`; the row names the fastest, the note the rest."""
    results = [(name, pair(ours, cmd)) for name, cmd in others]
    name, (o, t, ratio, cpu) = min(results, key=lambda r: r[1][1])
    note = f"cpu ratio {cpu:.2f}"
    rest = [f"{n} {r[1]:.0f} ms" for n, r in results if n != name]
    if rest:
        note += f"; fastest of: {name} {t:.0f} ms, " + ", ".join(rest)
    row(step, page, f"{o:.0f} ms", name, f"{t:.0f} ms", f"{ratio:.2f}", goal, note)

def f(name):
    return os.path.join(work, name)

def size(path):
    return os.path.getsize(path)

for page in ("noisy", "synthetic"):
    bmp, ppm = f(page + ".bmp"), f(page + ".ppm")
    versus("clean-up step (file to file)", page, [onestep, "cleanup", bmp, f("clean.bmp")],
           [("ImageMagick -fuzz 4% -opaque", [magick, bmp, "-fuzz", "4%", "-fill", "white", "-opaque", "white", f("im-clean.bmp")])])
    versus("JPEG save, quality 80", page, [onestep, "jpeg", bmp, f("ours.jpg")],
           [("cjpeg from BMP", ["cjpeg", "-quality", "80", "-outfile", f("cjpeg.jpg"), bmp]),
            ("cjpeg from PPM", ["cjpeg", "-quality", "80", "-outfile", f("cjpeg.jpg"), ppm])])
    o, t, ratio, cpu = pair([onestep, "png", bmp, f("ours.png")], [magick, bmp, f("im.png")])
    goal = "<= 0.30" if page == "noisy" else ""
    row("PNG save, time", page, f"{o:.0f} ms", "ImageMagick default", f"{t:.0f} ms", f"{ratio:.2f}", goal, f"cpu ratio {cpu:.2f}")
    ours_b, im_b = size(f("ours.png")), size(f("im.png"))
    with open(f("im.png"), "rb") as png:
        im_type = {2: "RGB", 3: "palette", 6: "RGBA"}.get(png.read(26)[25], "other")  # IHDR colour type
    row("PNG save, size", page, f"{ours_b / 1e6:.2f} MB", "ImageMagick default", f"{im_b / 1e6:.2f} MB",
        f"{ours_b / im_b:.3f}", "<= 1.05" if page == "noisy" else "", f"theirs is {im_type}, ours RGB")
    versus("resize to width 800", page, [onestep, "resize", bmp, f("small.bmp")],
           [("ImageMagick -resize 800x", [magick, bmp, "-resize", "800x", f("im-small.bmp")]),
            ("vips resize, BMP", ["vips", "resize", bmp, f("vips-small.bmp"), "0.32258"]),
            ("vips resize, PPM", ["vips", "resize", ppm, f("vips-small.ppm"), "0.32258"])])

jpegs = sorted(os.path.join(f("pages"), n) for n in os.listdir(f("pages")))
o, t, ratio, cpu = pair([onestep, "pdf", f("ours.pdf")] + jpegs, ["img2pdf", "-o", f("img2pdf.pdf")] + jpegs)
row("ten pages to PDF, time", "noisy/2", f"{o:.0f} ms", "img2pdf", f"{t:.0f} ms", f"{ratio:.2f}", "", f"cpu ratio {cpu:.2f}")
row("ten pages to PDF, size", "noisy/2", f"{size(f('ours.pdf'))} B", "img2pdf", f"{size(f('img2pdf.pdf'))} B",
    f"{size(f('ours.pdf')) / size(f('img2pdf.pdf')):.3f}")

figures = {}
for line in subprocess.run([onestep, "measure", f("noisy.bmp"), str(max(runs, 5) + 1)], capture_output=True,
                           text=True, check=True).stdout.split("\n"):
    if line:
        name, value = line.split()
        figures[name] = float(value)
m = figures
row("image event, in process", "noisy", f"{m['event_ms']:.1f} ms", "Qt reader + drawImage", f"{m['qt_event_ms']:.1f} ms",
    f"{m['event_ms'] / m['qt_event_ms']:.2f}", "<= 50 ms", f"{m['event_ms'] / 50:.2f} of the goal; first in a process {m['event_first_ms']:.0f} ms")
row("clean-up step, in process", "noisy", f"{m['cleanup_ms']:.1f} ms", "one pass over the page", f"{m['pass_floor_ms']:.1f} ms",
    f"{m['cleanup_ms'] / m['pass_floor_ms']:.2f}", "<= 40 ms", f"{m['cleanup_ms'] / 40:.2f} of the goal")
row("image event with clean-up", "noisy", f"{m['overlay_event_ms']:.1f} ms", "plain image event", f"{m['event_ms']:.1f} ms",
    f"{m['overlay_event_ms'] / m['event_ms']:.2f}", "", f"overlay to white: the clean-up and masked drawing add {m['overlay_event_ms'] - m['event_ms']:.1f} ms")
row("first save after a scan", "noisy", f"{m['first_save_ms']:.1f} ms", "repeat save", f"{m['repeat_save_ms']:.1f} ms",
    f"{m['first_save_ms'] / m['repeat_save_ms']:.2f}", "<= 1.30", "JPEG, in process")
scansave = subprocess.run([onestep, "scansave", f("noisy.bmp"), work], capture_output=True, text=True, check=True).stdout.split()
row("peak memory, one scan and save", "noisy", f"{float(scansave[1]):.2f} pages", "", "", f"{float(scansave[1]) / 4:.2f}", "<= 4 pages",
    "growth of the peak resident size over the process before the page arrived; a page is 2480 x 3508 x 4 bytes")

o, t, ratio, cpu = pair([vellumo, "--exit-when-shown"], [onestep, "window"])
row("start-up to shown window", "", f"{o:.0f} ms", "bare Qt main window", f"{t:.0f} ms", f"{ratio:.2f}", "< 500 ms", f"{o / 500:.2f} of the goal")

head = ("step", "page", "ours", "against", "theirs", "ratio", "goal", "note")
widths = [max(len(str(r[i])) for r in rows + [head]) for i in range(7)]
print(f"A4 300 dpi (2480 x 3508); whole processes: median of {runs} pairs run in turn; ratio = ours / theirs")
for r in [head] + rows:
    print("  ".join(str(c).ljust(w) for c, w in zip(r, widths)) + "  " + r[7])
PY
