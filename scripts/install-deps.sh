#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the program and the tests need.
# Idempotent: does nothing (quickly) when every package is already present.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-translations-l10n qt6-tools-dev qt6-l10n-tools
  libsane-dev sane-utils
  libhpdf-dev libleptonica-dev libsodium-dev
  libjpeg62-turbo-dev libpng-dev zlib1g-dev libcups2-dev libavahi-client-dev libpoppler-qt6-dev libtiff-dev
  libtesseract-dev tesseract-ocr-chi-sim tesseract-ocr-eng poppler-data
  sane-airscan
  libgtest-dev libbenchmark-dev
  fonts-wqy-microhei xdg-utils
)
# The tests fail, rather than skip, when one of these is missing: poppler-utils gives pdfinfo and
# pdftoppm, which read back the PDFs written; the AT-SPI check runs under xvfb with its own bus.
if [[ "${1:-}" == "--test" ]]; then
  packages+=(xvfb xauth iproute2 poppler-utils util-linux dbus at-spi2-core python3-pyatspi gir1.2-atspi-2.0)
  # A private cupsd with a file-backed queue takes the copies; cjpeg is the latency bench's reference.
  packages+=(cups-daemon cups-client libjpeg-turbo-progs)
  # What the unpacked Avahi daemon and avahi-browse of the announcement test load.
  packages+=(libcap2 libexpat1 libdbus-1-3 libgdbm6 dbus-daemon)
fi
# scripts/package.sh: the validators, the icon's PNG sizes, the screenshot under Xvfb, shlibdeps.
if [[ "${1:-}" == "--test" || "${1:-}" == "--package" ]]; then
  packages+=(desktop-file-utils appstream librsvg2-bin dpkg-dev file xvfb xauth)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

sudo_cmd=()
[[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
apt_update() { "${sudo_cmd[@]}" apt-get update -o DPkg::Lock::Timeout=600; }
if [[ ${#missing[@]} -gt 0 ]]; then
  apt_update
  "${sudo_cmd[@]}" apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=600 "${missing[@]}"
fi

# The announcement test runs its own Avahi daemon inside the tests' private network namespace.
# It is unpacked here, not installed: an installed daemon would start announcing this machine
# on its real network.
avahi=build/test-tools/avahi
if [[ "${1:-}" == "--test" && ! -x $avahi/usr/sbin/avahi-daemon ]]; then
  debs=$(mktemp -d)
  trap 'rm -rf "$debs"' EXIT
  fetch() { (cd "$debs" && apt-get download avahi-daemon avahi-utils libavahi-core7 libdaemon0); }
  fetch || { apt_update && fetch; }
  rm -rf "$avahi" && mkdir -p "$avahi"
  for deb in "$debs"/*.deb; do dpkg-deb -x "$deb" "$avahi"; done
fi
