#!/usr/bin/env bash
# check_built_package.sh <source folder>: checks the package scripts/package.sh built; skipped
# (exit 77) when none has been built in this checkout.
set -euo pipefail
shopt -s nullglob
debs=("$1"/build/package/vellumo_*.deb)
if [[ ${#debs[@]} -eq 0 ]]; then
  echo "no package built: run scripts/package.sh"
  exit 77
fi
exec "$1/tests/packaging/check_package.sh" "${debs[@]}"
