#!/usr/bin/env bash
# check_package.sh <vellumo_*.deb>: unpacks the package into a temporary root with dpkg -x and
# checks that it holds the programs, the menu entry, the icons and the store metadata, that the
# installed metadata validates, and that its dependencies were found by dpkg-shlibdeps.
set -euo pipefail
deb=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
failed=0
expect() { [[ -e $root/$1 ]] || { echo "missing in the package: /$1" >&2; failed=1; }; }
for program in vellumo Joinaro devcon; do
  expect usr/lib/vellumo/$program
  [[ -x $root/usr/lib/vellumo/$program ]] || { echo "not executable: $program" >&2; failed=1; }
done
expect usr/lib/vellumo/sane-demo/dll.conf
[[ $(readlink -f "$root/usr/bin/vellumo") == "$root/usr/lib/vellumo/vellumo" ]] ||
  { echo "usr/bin/vellumo does not lead to the program" >&2; failed=1; }
expect usr/share/applications/org.vellumo.Vellumo.desktop
expect usr/share/metainfo/org.vellumo.Vellumo.metainfo.xml
expect usr/share/icons/hicolor/scalable/apps/vellumo.svg
for size in 16 24 32 48 64 128 256; do expect usr/share/icons/hicolor/${size}x${size}/apps/vellumo.png; done
expect usr/share/vellumo/screenshots/main.png
desktop-file-validate "$root/usr/share/applications/org.vellumo.Vellumo.desktop" || failed=1
appstreamcli validate --no-net "$root/usr/share/metainfo/org.vellumo.Vellumo.metainfo.xml" >/dev/null || failed=1
# shlibdeps names the libraries the programs link, e.g. libsane and Qt's widgets; network
# scanners come through sane-airscan.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libsane libqt6widgets6 libhpdf sane-airscan; do
  [[ $depends == *"$library"* ]] || { echo "Depends lacks $library: $depends" >&2; failed=1; }
done
[[ $failed -eq 0 ]] && echo "package check: $deb holds every file"
exit $failed
