#!/usr/bin/env bash
# A 300-dpi A4 colour page from the demo scanner, pair by pair in one run:
#   remote: scanimage through sane-airscan from a sharing host with eSCL on 127.0.0.2 (the host
#           scans, encodes JPEG and sends it; the client decodes it and writes PNM);
#   local:  scanimage of the same demo page piped into cjpeg.
# Both are whole processes; the ratio is taken per pair. Runs inside a private network namespace
# with only loopback up. Usage: bench/escl_bench.sh [pairs]
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -z "${VELLUMO_ESCL_BENCH_INSIDE:-}" ]]; then
  command -v cjpeg >/dev/null && command -v scanimage >/dev/null && [[ -e /etc/sane.d/airscan.conf ]] ||
    ./scripts/install-deps.sh --test
  ./scripts/build.sh bench vellumo >/dev/null
  ns=(unshare -n)
  [[ $(id -u) -ne 0 ]] && ns=(unshare -rn)
  exec env VELLUMO_ESCL_BENCH_INSIDE=1 "${ns[@]}" "$0" "$@"
fi
ip link set lo up
pairs=${1:-10}
port=8090
work=$(mktemp -d)
trap 'kill "$host" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/client" "$work/demo"
demo=$PWD/resources/sane-demo
device='Noname frontend-tester (test:0)'
printf '[设置]\n快捷方式=0\n提示信息1=1\n偏小=1\n共享=1\n共享名=bench\neSCL共享=1\neSCL端口=%s\n共享机器=%s\001\n' \
  "$port" "$device" | iconv -f UTF-8 -t GBK >"$work/home/boot.ini"
printf 'airscan\n' >"$work/client/dll.conf"
printf '[devices]\n"Vellumo" = http://127.0.0.2:%s/eSCL, eSCL\n[options]\ndiscovery = disable\nws-discovery = off\n' \
  "$port" >"$work/client/airscan.conf"

VELLUMO_HOME=$work/home VELLUMO_ADDRESSES=127.0.0.2 QT_QPA_PLATFORM=offscreen \
  build/bench/bin/vellumo --demo-scanner >"$work/host.log" 2>&1 &
host=$!
for _ in $(seq 100); do
  curl -s -o /dev/null "http://127.0.0.2:$port/eSCL/ScannerCapabilities" && break
  sleep 0.1
done

remote() {
  SANE_CONFIG_DIR=$work/client scanimage -d airscan:e0:Vellumo --mode Color --resolution 300 -x 210 -y 297 \
    --format=pnm -o "$work/remote.pnm"
}
local_scan() {
  SANE_CONFIG_DIR=$demo scanimage -d test:0 --mode Color --resolution 300 -x 210 -y 297 --format=pnm |
    cjpeg -quality 85 >"$work/local.jpg"
}
seconds() {
  local start end
  start=$(date +%s%N)
  "$@"
  end=$(date +%s%N)
  echo "scale=3; ($end - $start) / 1000000000" | bc
}

remote >/dev/null 2>&1 || { echo "no page from the host; its log:"; cat "$work/host.log"; exit 1; }
printf '%-5s %10s %10s %7s\n' pair remote/s local/s ratio
ratios=()
for i in $(seq "$pairs"); do
  r=$(seconds remote)
  l=$(seconds local_scan)
  ratio=$(echo "scale=2; $r / $l" | bc)
  ratios+=("$ratio")
  printf '%-5s %10s %10s %7s\n' "$i" "$r" "$l" "$ratio"
done
printf '%s\n' "${ratios[@]}" | sort -n | awk '{a[NR]=$1} END {printf "median ratio %.2f (target <= 1.30)\n", a[int((NR+1)/2)]}'
identify_size() { head -c 20 "$1" | tr '\n' ' '; }
echo "remote page header: $(identify_size "$work/remote.pnm")"
