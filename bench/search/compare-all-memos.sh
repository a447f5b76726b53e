#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The search across all memos beside ripgrep, as ratios ours/ripgrep (below 1: we are faster).
#
# Usage: bench/search/compare-all-memos.sh [BUILD_DIR]      (default: build-bench at the top of the tree)
#
# Data: 20,000 memos of about 5 KB of mixed Japanese and ASCII (100 MB), written once by
# make_memos.py into memo.db and, for ripgrep, as one UTF-8 file per memo.
# 1. Whole processes, run interleaved: velumora-tool grep over memo.db (caseless, as the window
#    searches by default) beside rg -c -i -F (a two-kanji word) and rg -c -i (a regular
#    expression) over the files. Medians of RUNS runs (default 15) after two warm-up runs each.
# 2. In the window (offscreen): from the last keystroke to the first result and to the complete
#    list (search_all_bench).
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
"$root/scripts/install-deps.sh" bench # the peer programs and tools compared with
build=$(realpath -m "${1:-$root/build-bench}")
data=$build/bench-data/search
runs=${RUNS:-15}
word=${WORD:-会議}
regex=${REGEX:-'会議\w+'}

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELUMORA_BUILD_BENCH=ON \
    -DVELUMORA_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target velumora-tool search_all_bench >/dev/null
tool=$(find "$build" -name velumora-tool -type f -perm -u+x | head -n 1)
bench=$(find "$build" -name search_all_bench -type f -perm -u+x | head -n 1)
command -v rg >/dev/null || { echo "rg not found: install the Debian package ripgrep" >&2; exit 1; }
if [ ! -f "$data/memo.db" ]; then
  echo "Writing the memos to $data ..."
  python3 "$root/bench/search/make_memos.py" "$data"
fi

# Wall time of one run of a command in milliseconds. The output goes to a file, never to
# /dev/null, which some tools notice and then stop at the first match.
once_ms() {
  local start end
  start=$(date +%s%N)
  "$@" >"$work/out"
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}
median() { sort -n | awk '{ v[NR] = $1 } END { printf "%.1f", v[int((NR + 1) / 2)] / 1000 }'; }

# Runs two commands alternately and prints: median ours, median peer, ratio.
versus() {
  local label=$1; shift
  local ours=() peer=() i
  local split
  for i in "$@"; do [ "$i" = "::" ] && break; ours+=("$i"); done
  split=$((${#ours[@]} + 2))
  peer=("${@:$split}")
  for i in 1 2; do "${ours[@]}" >"$work/out"; "${peer[@]}" >"$work/out"; done
  : >"$work/ours" ; : >"$work/peer"
  for i in $(seq "$runs"); do
    once_ms "${ours[@]}" >>"$work/ours"
    once_ms "${peer[@]}" >>"$work/peer"
  done
  local o p
  o=$(median <"$work/ours")
  p=$(median <"$work/peer")
  printf "%-34s ours %8.1f ms   peer %8.1f ms   ratio %.2f\n" "$label" "$o" "$p" "$(echo "$o / $p" | bc -l)"
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$data"
echo "matching lines: ours $("$tool" grep -- "$word" memo.db | wc -l), rg $(rg -c -i -F -- "$word" files | awk -F: '{ s += $2 } END { print s }') ($word)"
echo "matching lines: ours $("$tool" grep --regex -- "$regex" memo.db | wc -l), rg $(rg -c -i -- "$regex" files | awk -F: '{ s += $2 } END { print s }') ($regex)"
versus "grep $word / rg -c -i -F" "$tool" grep -- "$word" memo.db :: rg -c -i -F -- "$word" files
versus "grep --regex $regex / rg -c -i" "$tool" grep --regex -- "$regex" memo.db :: rg -c -i -- "$regex" files
"$bench" "$data/memo.db" 10 "$word" 議事録 "re:$regex"
