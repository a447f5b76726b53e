#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Regenerates the expected token listings of tests/data/markdown-*.md with velumora-tool, for
# review of the diff before committing. usage: update-markdown-reference.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:?usage: update-markdown-reference.sh BUILD_DIR}
cmake --build "$build" -j "$(nproc)" --target velumora-tool >/dev/null
for md in "$root"/tests/data/markdown-*.md; do
  "$build/tools/velumora-tool" tokens "$md" > "${md%.md}.tokens"
  echo "wrote ${md%.md}.tokens"
done
