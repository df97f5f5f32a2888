#!/usr/bin/env bash
# Builds and runs the demo-scanner read benchmark (optimised, no sanitizers) inside a private
# network namespace: raw A4 300-dpi reads against reads plus conversion to a 24-bit BMP.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${BENCH_OUT:-build/bench-sane}
mkdir -p "$out"
g++ -std=c++20 -O2 -DNDEBUG -fPIC -Isrc \
  -DVELLUMO_SANE_DEMO_SOURCE="\"$PWD/resources/sane-demo\"" \
  bench/sane_read_bench.cpp src/platform/sane/pageassembler.cpp src/platform/sane/saneoptions.cpp \
  src/platform/largearray.cpp src/platform/colourswap.cpp \
  $(pkg-config --cflags --libs Qt6Core sane-backends benchmark) -lpthread -o "$out/sane_read_bench"
exec unshare -n sh -c 'ip link set lo up; exec "$0" "$@"' "$out/sane_read_bench" "$@"
