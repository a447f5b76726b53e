#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Markdown colouring throughput: velumora-tool tokens --summary against kate-syntax-highlighter
# (the KDE syntax-highlighting engine), whole processes on the same generated 10 MB memo.
#
# usage: bench/highlight/compare.sh [BUILD_DIR] [BYTES]
#   BUILD_DIR  a Release build with -DVELUMORA_BUILD_BENCH=ON (default: build-release); the
#              targets velumora-tool and markdown-sample are built in it when missing
#   BYTES      size of the memo (default: 10485760)
# Needs hyperfine and kate-syntax-highlighter (Debian: hyperfine, libkf5syntaxhighlighting-tools).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
"$root/scripts/install-deps.sh" bench # the peer programs and tools compared with
build=${1:-$root/build-release}
bytes=${2:-10485760}
for tool in hyperfine kate-syntax-highlighter; do
  command -v "$tool" >/dev/null || { echo "compare.sh: $tool not found" >&2; exit 1; }
done
cmake --build "$build" -j "$(nproc)" --target velumora-tool markdown-sample >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
memo=$work/memo.md
"$build/bench/highlight/markdown-sample" "$bytes" "$memo"
size=$(stat -c %s "$memo")

hyperfine --warmup 1 --runs "${RUNS:-5}" --export-csv "$work/times.csv" \
  -n velumora "$build/tools/velumora-tool tokens --summary $memo" \
  -n kate "kate-syntax-highlighter --syntax Markdown --output-format ansi $memo > /dev/null"

# times.csv: command,mean,stddev,median,user,system,min,max (seconds)
awk -F, -v size="$size" '
  NR > 1 { mean[$1] = $2 }
  END {
    mb = size / 1048576
    printf "\nmemo: %.1f MB\n", mb
    printf "velumora-tool tokens --summary: %7.3f s  %8.1f MB/s\n", mean["velumora"], mb / mean["velumora"]
    printf "kate-syntax-highlighter:        %7.3f s  %8.1f MB/s\n", mean["kate"], mb / mean["kate"]
    printf "ratio: %.1fx the throughput of kate-syntax-highlighter\n", mean["kate"] / mean["velumora"]
  }' "$work/times.csv"
