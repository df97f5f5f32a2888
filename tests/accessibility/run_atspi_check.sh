#!/usr/bin/env bash
# Starts Vellumo under Xvfb with a private session bus and checks through AT-SPI that every
# control is reachable by its caption. Usage: run_atspi_check.sh <vellumo executable>
set -euo pipefail
exe=$1
here=$(cd "$(dirname "$0")" && pwd)
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
printf '[设置]\r\n快捷方式=0\r\n提示信息1=1\r\n' | iconv -f utf-8 -t gbk > "$home/boot.ini"
export VELLUMO_HOME=$home HOME=$home XDG_CACHE_HOME=$home/cache XDG_RUNTIME_DIR=$home/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 NO_AT_BRIDGE=0
unset QT_QPA_PLATFORM
# -noreset: the bus launcher's short X connection must not reset the server just as the
# program connects (it then could not open the display).
exec xvfb-run -a -s "-screen 0 1080x900x24 -noreset" dbus-run-session -- bash -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately &
  # The program looks for the accessibility bus once, at start: wait until it answers.
  for _ in $(seq 100); do
    dbus-send --session --dest=org.a11y.Bus --print-reply /org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
    sleep 0.1
  done
  "$0" --demo-scanner --lang zh &  # captions.txt holds the Chinese captions
  app=$!
  status=0
  /usr/bin/python3 "$1/atspi_captions.py" "$1/captions.txt" || status=$?
  kill $app 2>/dev/null || true
  exit $status' "$exe" "$here"
