#!/usr/bin/env bash
# Collects the texts wrapped in tr() into translations/vellumo_en.ts (new ones unfinished, gone ones
# dropped) and prints how many English entries are still unfinished. Translate those in the .ts
# (Qt Linguist or a text editor); the build turns the .ts into the embedded .qm with lrelease.
# Also `cmake --build <dir> --target update_translations`.
set -euo pipefail
cd "$(dirname "$0")/.."
lupdate=$(command -v lupdate || echo /usr/lib/qt6/bin/lupdate)
"$lupdate" -silent -locations none -no-obsolete -source-language zh_CN -target-language en \
  -I src src tools -ts translations/vellumo_en.ts
echo "unfinished: $(grep -c 'type="unfinished"' translations/vellumo_en.ts || true)"
