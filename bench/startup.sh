#!/usr/bin/env bash
# Start-up to a shown window with the update check on, against the same with it off, in turn in
# one run. "On": the check fetches a page naming a newer version and two promotion pictures from
# a loopback server. "Off": VELLUMO_UPDATE_URL unset, so the check meets the built-in .invalid
# placeholder and is refused before any request. The window never waits for the check, so
# "--exit-when-shown" measures what starting it costs. The goal is a ratio within 1.10.
# Runs in a private network namespace; nothing leaves the machine.
# Usage: bench/startup.sh [vellumo executable] (default build/release/bin/vellumo); RUNS=n
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${VELLUMO_BENCH_NETNS:-}" ]; then
  private=(unshare -n)
  [ "$(id -u)" -eq 0 ] || private=(unshare -rn)
  exec "${private[@]}" env VELLUMO_BENCH_NETNS=1 bash -c 'ip link set lo up && exec "$0" "$@"' "$0" "$@"
fi
exe=$(realpath "${1:-$here/../build/release/bin/vellumo}")
cache=$(dirname "$(dirname "$exe")")/CMakeCache.txt
check=$(sed -n 's/^VELLUMO_UPDATE_CHECK_TEXT:STRING=//p' "$cache")
work=$(mktemp -d)
trap 'kill "${server:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

mkdir -p "$work/site/up" "$work/home"
printf '[设置]\r\n快捷方式=0\r\n提示信息1=1\r\n' | iconv -f utf-8 -t gbk > "$work/home/boot.ini"
python3 - "$work/site" <<'PY'
import sys, struct, zlib
def png(rgb):
    raw = b"".join(b"\0" + bytes(rgb) * 303 for _ in range(303))
    chunk = lambda t, d: struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d))
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 303, 303, 8, 2, 0, 0, 0)) + \
        chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")
open(sys.argv[1] + "/ad1.png", "wb").write(png((200, 30, 30)))
open(sys.argv[1] + "/ad2.png", "wb").write(png((30, 30, 200)))
PY
port=18615
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work/site" >/dev/null 2>&1 &
server=$!
base="http://127.0.0.1:$port"
printf '[信息]\r\n校验=%s\r\n版本=VLMO V9.9\r\n下载地址=%s/\r\nAD1=%s/ad1.png\r\nAD2=%s/ad2.png\r\n' \
  "$check" "$base" "$base" "$base" | iconv -f utf-8 -t gbk > "$work/site/up/vlmo.html"
sleep 0.5

VELLUMO_HOME=$work/home HOME=$work/home XDG_CACHE_HOME=$work/home/cache QT_QPA_PLATFORM=offscreen \
python3 - "$exe" "$base/up/vlmo.html" "${RUNS:-15}" <<'PY'
import os, resource, statistics, subprocess, sys, time
exe, page, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
cpu = {"on": [], "off": []}
def children_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime
def once(env, name=None):
    start, start_cpu = time.perf_counter(), children_cpu()
    subprocess.run([exe, "--exit-when-shown"], env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if name:
        cpu[name].append((children_cpu() - start_cpu) * 1000)
    return (time.perf_counter() - start) * 1000
off = {k: v for k, v in os.environ.items() if k != "VELLUMO_UPDATE_URL"}
on = dict(off, VELLUMO_UPDATE_URL=page)
once(off)
times = {"on": [], "off": []}
for _ in range(runs):
    times["on"].append(once(on, "on"))
    times["off"].append(once(off, "off"))
on_ms, off_ms = statistics.median(times["on"]), statistics.median(times["off"])
print(f"start-up to shown window, median of {runs} runs in turn")
print(f"update check on   {on_ms:7.1f} ms")
print(f"update check off  {off_ms:7.1f} ms")
print(f"ratio on / off    {on_ms / off_ms:7.3f}   goal <= 1.10")
on_cpu, off_cpu = statistics.median(cpu["on"]), statistics.median(cpu["off"])
print(f"cpu time          {on_cpu:7.1f} ms on, {off_cpu:.1f} ms off, ratio {on_cpu / off_cpu:.3f} (less sensitive to a busy machine)")
PY
