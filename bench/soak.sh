#!/usr/bin/env bash
# A user's long sitting in one process (see bench/soak_bench.cpp): 500 plain scans with automatic
# save, at least 50 feeder sheets, 20 PDF compositions of 10 pages and 20 long-image hand-offs on
# the demo scanner, with memory, open files, threads and time per scan checked against their goals.
# Exits non-zero when a goal is missed. Takes several minutes; not part of .ci/run.
#   bench/soak.sh [scans]
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh bench soak_bench >/dev/null
export SANE_CONFIG_DIR="$PWD/resources/sane-demo"
export VELLUMO_TIME_SCALE=${VELLUMO_TIME_SCALE:-0.01}
[ -n "${DISPLAY:-}" ] || export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
exec unshare -n sh -c 'ip link set lo up && exec "$@"' sh build/bench/bench/soak_bench "${1:-500}"
