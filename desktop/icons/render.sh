#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Draws the PNG icons of every size under hicolor/ from velumora.svg. The PNGs are committed, so
# building needs no SVG renderer; run this after a change to the SVG and commit its output.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/../../scripts/install-deps.sh" icons
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "$here/hicolor/${size}x${size}"
  rsvg-convert --width "$size" --height "$size" "$here/velumora.svg" \
    --output "$here/hicolor/${size}x${size}/velumora.png"
done
