#!/usr/bin/env bash
# The library a Java host loads exports nothing only the desktop program
# uses: no symbol of the desktop application, its host or its controls.
#   check_library_symbols.sh LIBRARY
set -euo pipefail
desktop=$(nm -DC --defined-only "$1" | grep -E ' (app|qhost)::|DesktopControls' || true)
if [ -n "$desktop" ]; then
  echo "$1 exports desktop-only symbols:" >&2
  echo "$desktop" | head -20 >&2
  exit 1
fi
echo "$1: no desktop-only symbols"
