#!/usr/bin/env bash
# validate_metadata.sh <packaging folder>: the menu entry and the store metadata pass their validators.
set -euo pipefail
desktop-file-validate "$1/org.vellumo.Vellumo.desktop"
appstreamcli validate --no-net "$1/org.vellumo.Vellumo.metainfo.xml"
