#!/usr/bin/env bash
# Installs what is missing, builds with ASan+UBSan and runs every test offline:
# inside a private network namespace with only loopback up, on Qt's offscreen platform.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --test
./scripts/build.sh asan
# A private mount namespace too: the full-disk tests mount small file systems there.
ns=(unshare -mn)
[[ $(id -u) -ne 0 ]] && ns=(unshare -rmn)
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
# Leaks inside system libraries only; ours fail the test.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
exec "${ns[@]}" sh -c 'ip link set lo up && ctest --test-dir build/asan --output-on-failure -j"$(nproc)" "$@"' ctest "$@"
