#!/usr/bin/env bash
# Installs what is missing, builds Release and starts Vellumo with the demo scanner.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh release
exec ./build/release/bin/vellumo --demo-scanner "$@"
