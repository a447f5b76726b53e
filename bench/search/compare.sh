#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Finding in a large memo, whole processes on the same generated memo of mixed Japanese and ASCII:
# velumora-tool find beside grep -o -i -F for a plain word, and beside pcre2grep -o -i -u for a
# regular expression. Runs are interleaved; the median of each is printed with the ratio.
#
# usage: bench/search/compare.sh [BUILD_DIR] [BYTES]
#   BUILD_DIR  a Release build with -DVELUMORA_BUILD_BENCH=ON (default: build/rel); the targets
#              velumora-tool and markdown-sample are built in it when missing
#   BYTES      size of the memo (default: 8388608)
# RUNS (default 7) sets the number of runs of each command.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
"$root/scripts/install-deps.sh" bench # the peer programs and tools compared with
build=${1:-$root/build/rel}
bytes=${2:-8388608}
runs=${RUNS:-7}
for tool in grep pcre2grep; do
  command -v "$tool" >/dev/null || { echo "compare.sh: $tool not found" >&2; exit 1; }
done
cmake --build "$build" -j "$(nproc)" --target velumora-tool markdown-sample >/dev/null
tool=$build/tools/velumora-tool

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
memo=$work/memo.txt
"$build/bench/highlight/markdown-sample" "$bytes" "$memo"

# Milliseconds of one run of a command line, its output written to a file. Not to /dev/null:
# GNU grep sees that and stops at the first match, so it would not search the memo at all.
run_ms() {
  local start end
  start=$(date +%s%N)
  bash -c "$1" > "$work/out"
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

compare() {
  local name=$1 ours=$2 peer=$3 peer_name=$4
  : > "$work/ours"
  : > "$work/peer"
  for _ in $(seq "$runs"); do
    run_ms "$ours" >> "$work/ours"
    run_ms "$peer" >> "$work/peer"
  done
  local a b
  a=$(median < "$work/ours")
  b=$(median < "$work/peer")
  awk -v n="$name" -v a="$a" -v b="$b" -v p="$peer_name" \
    'BEGIN { printf "%-22s velumora-tool %5d ms  %-10s %5d ms  ratio %.2f (velumora / peer)\n", n, a, p, b, a / (b > 0 ? b : 1) }'
}

printf 'memo: %s bytes, %s lines, %s runs each\n' "$(stat -c %s "$memo")" "$(wc -l < "$memo")" "$runs"
compare "plain memo" "$tool find memo $memo" "grep -o -i -F memo $memo" grep
compare "plain 検索" "$tool find 検索 $memo" "grep -o -i -F 検索 $memo" grep
compare "regex \\d+" "$tool find --regex '\\d+' $memo" "pcre2grep -o -i -u '\\d+' $memo" pcre2grep
compare "regex snake_\\w+" "$tool find --regex 'snake_\\w+' $memo" "pcre2grep -o -i -u 'snake_\\w+' $memo" pcre2grep
