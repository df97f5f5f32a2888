#!/usr/bin/env bash
# An Avahi daemon of the test's own: on a private system bus listening at <socket>, in the
# caller's network namespace (the tests': loopback only, so its multicast stays on lo), and in a
# private mount namespace, where it gets the user "avahi" and the /run/avahi-daemon it insists
# on without the machine having either. Prints "ready" once the daemon answers on the bus;
# SIGTERM stops the daemon and the bus.
# Usage: private_avahi.sh <unpacked avahi packages> <bus socket path>
set -euo pipefail
tools=$1
socket=$2
if [[ -z "${VELLUMO_PRIVATE_AVAHI_INSIDE:-}" ]]; then
  exec env VELLUMO_PRIVATE_AVAHI_INSIDE=1 unshare -m "$0" "$@"
fi
work=$(dirname "$socket")
mount -t tmpfs tmpfs /run
mkdir -p /run/avahi-daemon
{ cat /etc/passwd; echo 'avahi:x:0:0:avahi:/run/avahi-daemon:/usr/sbin/nologin'; } >"$work/passwd"
{ cat /etc/group; echo 'avahi:x:0:'; } >"$work/group"
mount --bind "$work/passwd" /etc/passwd
mount --bind "$work/group" /etc/group
cat >"$work/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/><allow own="*"/><allow send_destination="*"/><allow receive_sender="*"/>
  </policy>
</busconfig>
EOF
cat >"$work/avahi-daemon.conf" <<EOF
[server]
use-ipv4=yes
use-ipv6=no
allow-interfaces=lo
enable-dbus=yes
[publish]
publish-hinfo=no
publish-workstation=no
EOF
# Not ours under test: the sanitizers of the test's build stay out of these programs.
unset LD_PRELOAD
dbus-daemon --config-file="$work/bus.conf" --nofork &
bus=$!
for _ in $(seq 100); do [[ -S $socket ]] && break; sleep 0.05; done
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=$socket
LD_LIBRARY_PATH=$tools/usr/lib/x86_64-linux-gnu "$tools/usr/sbin/avahi-daemon" -f "$work/avahi-daemon.conf" \
  --no-drop-root --no-chroot --no-rlimits --no-proc-title >"$work/avahi.log" 2>&1 &
avahi=$!
trap 'kill $avahi $bus 2>/dev/null || true; wait; exit 0' TERM INT
# Server state 2: running, its host name established.
for _ in $(seq 100); do
  if dbus-send --system --print-reply --dest=org.freedesktop.Avahi / org.freedesktop.Avahi.Server.GetState 2>/dev/null |
    grep -q 'int32 2'; then
    echo ready
    break
  fi
  sleep 0.1
done
wait
