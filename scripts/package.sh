#!/usr/bin/env bash
# Builds the Debian package build/package/vellumo_<version>_<arch>.deb: a Release build, the
# icon's PNG sizes from packaging/vellumo.svg, a screenshot of the main window under Xvfb, CPack
# with dependencies from dpkg-shlibdeps; then validates the metadata and checks the package's files.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --package
dir=build/package
media=$PWD/$dir/media
mkdir -p "$media/icons"
for size in 16 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" packaging/vellumo.svg -o "$media/icons/$size.png"
done
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELLUMO_BUILD_TESTS=OFF \
  -DVELLUMO_PACKAGE_MEDIA="$media" >/dev/null
cmake --build "$dir"

# The screenshot: a fresh program folder past the first-run prompts, the demo scanner, English.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
printf '[设置]\n快捷方式=0\n提示信息1=1\n' | iconv -f UTF-8 -t GBK >"$home/boot.ini"
VELLUMO_HOME=$home LANG=en_GB.UTF-8 LC_ALL= QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1280x1024x24" "$dir/bin/vellumo" --demo-scanner --lang en \
  --screenshot "$media/screenshot.png"
[[ -s $media/screenshot.png ]] || { echo "package.sh: no screenshot was made" >&2; exit 1; }

desktop-file-validate packaging/org.vellumo.Vellumo.desktop
appstreamcli validate --no-net packaging/org.vellumo.Vellumo.metainfo.xml
arch=$(dpkg --print-architecture)
version=$(sed -n 's/^project(Vellumo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb=$PWD/$dir/vellumo_${version}_${arch}.deb
rm -f "$deb"
(cd "$dir" && cpack -G DEB >/dev/null)
tests/packaging/check_package.sh "$deb"
echo "$deb"
