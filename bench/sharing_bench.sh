#!/usr/bin/env bash
# Runs the sharing benchmark (optimised build, no sanitizers) inside a private network namespace
# with only loopback up: two hosts on 127.0.0.2 and 127.0.0.3, and curl as the yardstick.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh bench sharing_bench
ns=(unshare -n)
[[ $(id -u) -ne 0 ]] && ns=(unshare -rn)
export QT_QPA_PLATFORM=offscreen
exec "${ns[@]}" sh -c 'ip link set lo up && exec build/bench/bench/sharing_bench'
