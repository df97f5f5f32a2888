#!/usr/bin/env bash
# A 300-dpi A4 colour page from the demo scanner, pair by pair in one run:
#   remote: scanimage through sane-airscan from a sharing host with eSCL on 127.0.0.2 (the host
#           scans, encodes JPEG and sends it; the client decodes it and writes PNM);
#   local:  scanimage of the same demo page piped into cjpeg;
#   stand-in: the remote scan from a server on 127.0.0.3 that answers at once with our host's
#           capabilities and the page it sent (bench/escl_standin.py): what the client side alone
#           takes, which no host can go below.
# All are whole processes; the ratios are taken per pair. Runs inside a private network namespace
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
standin=
trap 'kill $host $standin 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/client" "$work/standin"
demo=$PWD/resources/sane-demo
device='Noname frontend-tester (test:0)'
printf '[设置]\n快捷方式=0\n提示信息1=1\n偏小=1\n共享=1\n共享名=bench\neSCL共享=1\neSCL端口=%s\n共享机器=%s\001\n' \
  "$port" "$device" | iconv -f UTF-8 -t GBK >"$work/home/boot.ini"
printf 'airscan\n' >"$work/client/dll.conf"
printf '[devices]\n"Vellumo" = http://127.0.0.2:%s/eSCL, eSCL\n[options]\ndiscovery = disable\nws-discovery = off\n' \
  "$port" >"$work/client/airscan.conf"
printf 'airscan\n' >"$work/standin/dll.conf"
printf '[devices]\n"Vellumo" = http://127.0.0.3:%s/eSCL, eSCL\n[options]\ndiscovery = disable\nws-discovery = off\n' \
  "$port" >"$work/standin/airscan.conf"

VELLUMO_HOME=$work/home VELLUMO_ADDRESSES=127.0.0.2 QT_QPA_PLATFORM=offscreen \
  build/bench/bin/vellumo --demo-scanner >"$work/host.log" 2>&1 &
host=$!
for _ in $(seq 100); do
  curl -s -o /dev/null "http://127.0.0.2:$port/eSCL/ScannerCapabilities" && break
  sleep 0.1
done

# The stand-in serves what our host serves: its capabilities and its JPEG of the page.
curl -s -o "$work/capabilities.xml" "http://127.0.0.2:$port/eSCL/ScannerCapabilities"
settings='<?xml version="1.0" encoding="UTF-8"?><scan:ScanSettings xmlns:scan="http://schemas.hp.com/imaging/escl/2011/05/03" xmlns:pwg="http://www.pwg.org/schemas/2010/12/sm"><pwg:Version>2.0</pwg:Version><pwg:ScanRegions><pwg:ScanRegion><pwg:ContentRegionUnits>escl:ThreeHundredthsOfInches</pwg:ContentRegionUnits><pwg:XOffset>0</pwg:XOffset><pwg:YOffset>0</pwg:YOffset><pwg:Width>2480</pwg:Width><pwg:Height>3508</pwg:Height></pwg:ScanRegion></pwg:ScanRegions><pwg:InputSource>Platen</pwg:InputSource><scan:ColorMode>RGB24</scan:ColorMode><scan:XResolution>300</scan:XResolution><scan:YResolution>300</scan:YResolution><pwg:DocumentFormat>image/jpeg</pwg:DocumentFormat></scan:ScanSettings>'
job=$(curl -s -D - -o /dev/null -H 'Content-Type: text/xml' --data "$settings" "http://127.0.0.2:$port/eSCL/ScanJobs" |
  tr -d '\r' | sed -n 's/^Location: //p')
curl -s -o "$work/page.jpg" "$job/NextDocument"
curl -s -o /dev/null "$job/NextDocument" # 404: the job ends
python3 bench/escl_standin.py 127.0.0.3 "$port" "$work/capabilities.xml" "$work/page.jpg" &
standin=$!
for _ in $(seq 100); do
  curl -s -o /dev/null "http://127.0.0.3:$port/eSCL/ScannerStatus" && break
  sleep 0.1
done

remote() {
  SANE_CONFIG_DIR=$work/client scanimage -d airscan:e0:Vellumo --mode Color --resolution 300 -x 210 -y 297 \
    --format=pnm -o "$work/remote.pnm"
}
standin_scan() {
  SANE_CONFIG_DIR=$work/standin scanimage -d airscan:e0:Vellumo --mode Color --resolution 300 -x 210 -y 297 \
    --format=pnm -o "$work/standin.pnm"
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
standin_scan >/dev/null 2>&1 || { echo "no page from the stand-in"; exit 1; }
cmp -s <(tail -c 1000000 "$work/remote.pnm") <(tail -c 1000000 "$work/standin.pnm") ||
  echo "note: the stand-in's page decodes differently from the host's"
printf '%-5s %10s %10s %10s %9s %9s\n' pair remote/s stand-in/s local/s remote/l stand-in/l
ratios=()
floors=()
for i in $(seq "$pairs"); do
  r=$(seconds remote)
  s=$(seconds standin_scan)
  l=$(seconds local_scan)
  ratio=$(echo "scale=2; $r / $l" | bc)
  floor=$(echo "scale=2; $s / $l" | bc)
  ratios+=("$ratio")
  floors+=("$floor")
  printf '%-5s %10s %10s %10s %9s %9s\n' "$i" "$r" "$s" "$l" "$ratio" "$floor"
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {printf "%.2f", a[int((NR+1)/2)]}'; }
echo "median remote / local $(median "${ratios[@]}") (target <= 1.30)"
echo "median stand-in / local $(median "${floors[@]}") (the client side alone, with a host that does no work)"
identify_size() { head -c 20 "$1" | tr '\n' ' '; }
echo "remote page header: $(identify_size "$work/remote.pnm")"
