#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds the optimised program and velumora-tool, and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
build=build/release
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELUMORA_BUILD_TESTS=OFF
fi
cmake --build "$build" -j "$(nproc)" --target velumora velumora-tool
exec "$build/app/velumora" "$@"
