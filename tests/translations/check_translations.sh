#!/usr/bin/env bash
# check_translations.sh <lupdate> <source folder>: collects the texts wrapped for translation from
# the sources into a copy of translations/vellumo_en.ts and fails when any English entry is left
# unfinished (a new text without its translation) or when lupdate reports a problem.
set -euo pipefail
lupdate=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$source/translations/vellumo_en.ts" "$work/vellumo_en.ts"
(cd "$source" && "$lupdate" -locations none -no-obsolete -source-language zh_CN -target-language en \
  -I src src tools -ts "$work/vellumo_en.ts") >"$work/lupdate.log" 2>&1
if grep -i -E 'warning|error' "$work/lupdate.log"; then
  echo "lupdate reported problems (above)" >&2
  exit 1
fi
unfinished=$(grep -c 'type="unfinished"' "$work/vellumo_en.ts" || true)
entries=$(grep -c '<source>' "$work/vellumo_en.ts" || true)
echo "$entries English entries, $unfinished unfinished"
if [[ $unfinished -ne 0 ]]; then
  grep -B1 'type="unfinished"' "$work/vellumo_en.ts" | grep '<source>' >&2
  echo "translate these in translations/vellumo_en.ts (scripts/update-translations.sh)" >&2
  exit 1
fi
