#!/usr/bin/env bash
# Our BMP-file-to-JPEG conversion (quality 80) against cjpeg -quality 80 on the same A4 300-dpi
# page, both reading the BMP file and writing the JPEG file. Prints the medians and their ratio.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/common.sh
need cjpeg libjpeg-turbo-progs
bench=$(build_bench pictures_bench)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bench" --write-page "$work/page.bmp"

ours_ms=$("$bench" --benchmark_filter='^BM_ConvertBmpFileToJpeg80$' --benchmark_repetitions="$runs" \
  --benchmark_report_aggregates_only=true --benchmark_format=json 2>/dev/null | python3 -c '
import json, sys
for b in json.load(sys.stdin)["benchmarks"]:
    if b.get("aggregate_name") == "median":
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
        print(f"{b['"'"'real_time'"'"'] * scale:.1f}")')

cjpeg -quality 80 -outfile "$work/warm.jpg" "$work/page.bmp"   # warm the page cache
cjpeg_ms=$(for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    cjpeg -quality 80 -outfile "$work/cjpeg.jpg" "$work/page.bmp"
    echo $(( ($(date +%s%N) - start) / 1000 ))
  done | sort -n | awk '{ t[NR] = $1 } END { printf "%.1f", t[int((NR + 1) / 2)] / 1000 }')

printf 'A4 300 dpi BMP file -> JPEG quality 80, median of %d runs\n' "$runs"
printf '  vellumo convertBmpToJpeg: %8.1f ms\n' "$ours_ms"
printf '  cjpeg -quality 80:        %8.1f ms  (%d bytes)\n' "$cjpeg_ms" "$(stat -c %s "$work/cjpeg.jpg")"
awk -v a="$ours_ms" -v b="$cjpeg_ms" 'BEGIN { printf "  ratio vellumo / cjpeg:    %8.2f\n", a / b }'
