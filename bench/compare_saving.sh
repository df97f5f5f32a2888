#!/usr/bin/env bash
# Saving against the tools a user would otherwise run, on the same input in the same run:
#  - a whole manual JPEG save (quality 80) of an A4 300-dpi page against cjpeg -quality 80;
#  - ten 1240 × 1754 JPEGs into one PDF against img2pdf (time and file size);
# plus the absolute numbers for the PNG save and the resize to width 800.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh
need cjpeg libjpeg-turbo-progs
need img2pdf img2pdf
bench=$(build_bench saving_bench)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bench" --write-page "$work/page.bmp"
mkdir "$work/jpegs"
"$bench" --write-jpegs "$work/jpegs"

# Medians in milliseconds of our benchmarks, one "name value" line each; the PDF's size too.
"$bench" --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true --benchmark_format=json \
  2>/dev/null >"$work/ours.json"
median() {
  python3 - "$work/ours.json" "$1" "${2:-real_time}" <<'PY'
import json, sys
scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b["run_name"].split("/")[0] == sys.argv[2] and b.get("aggregate_name") == "median":
        v = b[sys.argv[3]]
        print(f"{v * scale[b['time_unit']]:.1f}" if sys.argv[3] == "real_time" else f"{v:.0f}")
PY
}

# Median wall time in ms of a command run $runs times, after one warm-up run.
timed() {
  "$@" >/dev/null 2>&1
  for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    echo $(( ($(date +%s%N) - start) / 1000 ))
  done | sort -n | awk '{ t[NR] = $1 } END { printf "%.1f", t[int((NR + 1) / 2)] / 1000 }'
}

jpeg_ms=$(median BM_ManualSaveJpeg80)
png_ms=$(median BM_ManualSavePng)
resize_ms=$(median BM_ResizeToWidth800)
pdf_ms=$(median BM_PdfTenJpegPages)
pdf_bytes=$(median BM_PdfTenJpegPages bytes)
cjpeg_ms=$(timed cjpeg -quality 80 -outfile "$work/cjpeg.jpg" "$work/page.bmp")
img2pdf_ms=$(timed img2pdf -o "$work/img2pdf.pdf" "$work"/jpegs/page*.jpg)
img2pdf_bytes=$(stat -c %s "$work/img2pdf.pdf")

printf 'Median of %d runs, A4 300 dpi (2480 x 3508)\n' "$runs"
printf '  manual save JPEG q80:        %8.1f ms   cjpeg -quality 80: %8.1f ms   ratio %.2f (target <= 1.20)\n' \
  "$jpeg_ms" "$cjpeg_ms" "$(awk -v a="$jpeg_ms" -v b="$cjpeg_ms" 'BEGIN { print a / b }')"
printf '  manual save PNG 24-bit:      %8.1f ms   (target < 300)\n' "$png_ms"
printf '  resize to width 800:         %8.1f ms   (target < 40)\n' "$resize_ms"
printf '  ten 1240x1754 JPEGs to PDF:  %8.1f ms   img2pdf: %8.1f ms   ratio %.2f (target < 0.33)\n' \
  "$pdf_ms" "$img2pdf_ms" "$(awk -v a="$pdf_ms" -v b="$img2pdf_ms" 'BEGIN { print a / b }')"
printf '  PDF size:                    %8d B    img2pdf: %8d B    difference %+.2f%% (target within 1%%)\n' \
  "$pdf_bytes" "$img2pdf_bytes" "$(awk -v a="$pdf_bytes" -v b="$img2pdf_bytes" 'BEGIN { print (a - b) * 100 / b }')"
