#!/usr/bin/env bash
# Time from process start to the main window shown (and closed again), warm cache, under Xvfb.
# Prints the median and worst of the runs; the target is under 0.5 s.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh release >/dev/null
runs=${RUNS:-15}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
printf '[设置]\r\n快捷方式=0\r\n提示信息1=1\r\n' | iconv -f utf-8 -t gbk > "$home/boot.ini"
export VELLUMO_HOME=$home HOME=$home XDG_CACHE_HOME=$home/cache
xvfb-run -a -s "-screen 0 1080x900x24" bash -c '
  exe=./build/release/bin/vellumo
  "$exe" --exit-when-shown >/dev/null 2>&1   # warm the cache
  for i in $(seq '"$runs"'); do
    start=$(date +%s%N)
    "$exe" --exit-when-shown >/dev/null 2>&1
    echo $(( ($(date +%s%N) - start) / 1000000 ))
  done' | sort -n | awk '{ t[NR] = $1 } END { printf "startup to shown window: median %d ms, worst %d ms over %d runs (target < 500 ms)\n", t[int((NR + 1) / 2)], t[NR], NR }'
