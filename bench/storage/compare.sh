#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the storage benchmark (Release) and sets its figures beside the sqlite3 tool doing the
# same work on the same files, as ratios ours/tool (below 1: we are faster).
#
# Usage: bench/storage/compare.sh [BUILD_DIR]      (default: build-bench at the top of the tree)
#
# 1. Start-up listing: open memo.db (100,000 memos), AllOrderBySortOrderDesc and the title model,
#    against  sqlite3 memo.db "SELECT * FROM documents ORDER BY sort_order DESC" > /dev/null
#    (the tool's time includes starting the process; its start-up alone is printed too).
# 2. Write-back of a 1 MB memo: SetContent + Update in Transaction, against the tool running
#    BEGIN; UPDATE contents SET content = <the text>, updated_at = CURRENT_TIMESTAMP ...; COMMIT;
#    with the text from readfile() and the program's connection pragmas. Both sides alternate
#    between the text and the text after an edit at its start, so every write rewrites the text;
#    the tool runs 20 such transactions per process and its time is divided by 20.
# Times are medians; hyperfine is used when installed, else repeated runs timed here.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
"$root/scripts/install-deps.sh" bench # the peer programs and tools compared with
build=${1:-$root/build-bench}
data=$build/bench-data/storage
runs=${RUNS:-30}

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELUMORA_BUILD_BENCH=ON \
    -DVELUMORA_BUILD_GUI=OFF -DVELUMORA_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target storage_bench >/dev/null
bench=$build/bench/storage/storage_bench
command -v sqlite3 >/dev/null || { echo "sqlite3 not found: install the Debian package sqlite3" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "Running storage_bench (data in $data) ..."
"$bench" --data-dir="$data" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_format=csv >"$work/ours.csv" 2>"$work/ours.log"
# Median real time of one benchmark, in milliseconds.
ours_ms() {
  awk -F, -v name="$1" 'index($1, "\"" name) == 1 && $1 ~ /_median"$/ {
    t = $3; u = $5; gsub(/"/, "", u)
    if (u == "ns") t /= 1e6; else if (u == "us") t /= 1e3; else if (u == "s") t *= 1e3
    printf "%.3f", t }' "$work/ours.csv"
}

# Median wall time of a command, in milliseconds; the command's output is discarded. Runs in the
# data folder so the tool's file names are relative.
tool_ms() {
  local label=$1; shift
  if command -v hyperfine >/dev/null; then
    (cd "$data" && hyperfine -N --warmup 3 --runs "$runs" --output=null --export-csv "$work/$label.csv" \
      "$*" >/dev/null 2>&1)
    awk -F, 'NR == 2 { printf "%.3f", $4 * 1000 }' "$work/$label.csv"
  else
    local times=()
    for _ in $(seq 3); do (cd "$data" && eval "$*" >/dev/null); done
    for _ in $(seq "$runs"); do
      local start end
      start=$(date +%s%N)
      (cd "$data" && eval "$*" >/dev/null)
      end=$(date +%s%N)
      times+=($(( (end - start) / 1000 )))
    done
    printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { printf "%.3f", t[int((NR + 1) / 2)] / 1000 }'
  fi
}

pragmas="PRAGMA locking_mode=NORMAL; PRAGMA cache_size=10000; PRAGMA synchronous=FULL;"
pragmas+=" PRAGMA journal_mode=DELETE; PRAGMA foreign_keys=ON;"
{
  echo "$pragmas"
  for _ in $(seq 10); do
    for text in writeback-b.txt writeback.txt; do
      echo "BEGIN; UPDATE contents SET content = CAST(readfile('$text') AS TEXT), updated_at = CURRENT_TIMESTAMP WHERE id = 1; COMMIT;"
    done
  done
} >"$work/writeback.sql"
cp "$data/writeback-a.db" "$data/writeback.db"

echo "Running sqlite3 ..."
tool_start=$(tool_ms start "sqlite3 memo.db 'SELECT 1'")
tool_list=$(tool_ms list "sqlite3 memo.db 'SELECT * FROM documents ORDER BY sort_order DESC'")
tool_write20=$(tool_ms write "sqlite3 writeback.db '.read $work/writeback.sql'")
tool_write=$(awk -v t="$tool_write20" 'BEGIN { printf "%.3f", t / 20 }')

ours_list=$(ours_ms BM_StartupListing)
ours_warm=$(ours_ms BM_ListingWarm)
ours_write=$(ours_ms BM_WriteBack)

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
printf '\n%-44s %10s %10s %8s\n' "figure (median, ms)" "ours" "sqlite3" "ratio"
printf '%-44s %10s %10s %8s\n' "start-up listing of 100,000 memos" "$ours_list" "$tool_list" "$(ratio "$ours_list" "$tool_list")"
printf '%-44s %10s %10s %8s\n' "write-back of a 1 MB memo" "$ours_write" "$tool_write" "$(ratio "$ours_write" "$tool_write")"
printf '\n%-44s %10s\n' "sqlite3 process start-up alone" "$tool_start"
printf '%-44s %10s\n' "listing on an open connection (ours, warm)" "$ours_warm"
