#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds every test with warnings and sanitizers, and runs them all.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
jobs=$(nproc)

# The fuzz targets need clang's libFuzzer: a separate small build of the core library.
fuzz=build/fuzz
if [ ! -f "$fuzz/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELUMORA_BUILD_GUI=OFF -DVELUMORA_BUILD_TESTS=OFF -DVELUMORA_FUZZ=ON
fi
cmake --build "$fuzz" -j "$jobs"
if [ -x scripts/fuzz.sh ]; then scripts/fuzz.sh "$fuzz"; fi

build=build/test
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELUMORA_SANITIZE=ON -DVELUMORA_BUILD_BENCH=ON
fi
cmake --build "$build" -j "$jobs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
ctest --test-dir "$build" --output-on-failure -j "$jobs"
