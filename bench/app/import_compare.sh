#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the import benchmark (Release) and sets its figures beside the sqlite3 tool storing the
# same texts with the same statements, as ratios ours/tool (below 1: we are faster).
#
# Usage: bench/app/import_compare.sh [BUILD_DIR]      (default: build/rel at the top of the tree)
#
# 1. 1,000 files of 10 KB of Shift_JIS text (Japanese with ASCII), imported in one go.
# 2. One file of 100 MB of the same text.
# Ours: the main window's import command on the offscreen platform, timed from the command to its
# end: each file read, detected, decoded to CR LF text and stored in its own transaction.
# The tool: one sqlite3 process running, per file, BEGIN; the INSERT into documents of the
# program; its SELECT of the new row; the INSERT into contents with the text already decoded
# (UTF-8, CR LF, read by readfile()); COMMIT; with the program's connection pragmas
# (synchronous FULL, journal_mode DELETE). Both start from the same memo.db holding one memo, in the
# same folder, and the runs alternate ours, tool, ours, tool ... Times are medians of RUNS runs.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
"$root/scripts/install-deps.sh" bench # the peer programs and tools compared with
build=${1:-$root/build/rel}
runs=${RUNS:-7}
command -v sqlite3 >/dev/null || { echo "sqlite3 not found: install the Debian package sqlite3" >&2; exit 1; }
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELUMORA_BUILD_BENCH=ON >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target import_bench >/dev/null
bench=$build/bench/app/import_bench
export QT_QPA_PLATFORM=offscreen

# On the build's disk, not in a memory file system, so that FULL synchronous writes cost what they do.
data=$build/bench-data/import
mkdir -p "$data"
if [ ! -f "$data/done" ]; then
  echo "Making the sample files in $data ..."
  rm -rf "$data/sjis" "$data/utf8" && mkdir -p "$data/sjis" "$data/utf8"
  # One line of Japanese with ASCII, repeated to 10 KB and to 100 MB; Shift_JIS for the import,
  # UTF-8 with CR LF (what the import stores) for the tool.
  line='メモの本文です。Velumora imports text files 日本語とASCIIの混在した行 0123456789'
  for _ in $(seq 128); do printf '%s\n' "$line"; done > "$data/small.utf8"
  for _ in $(seq 1024); do cat "$data/small.utf8"; done > "$data/chunk.utf8"
  for _ in $(seq 10); do cat "$data/chunk.utf8"; done > "$data/large.utf8"
  iconv -f UTF-8 -t CP932 "$data/small.utf8" > "$data/small.sjis"
  iconv -f UTF-8 -t CP932 "$data/large.utf8" > "$data/large.sjis"
  sed 's/$/\r/' "$data/small.utf8" > "$data/small.crlf"
  sed 's/$/\r/' "$data/large.utf8" > "$data/utf8/large.txt"
  cp "$data/large.sjis" "$data/sjis/large.txt"
  for i in $(seq -f '%04g' 0 999); do
    cp "$data/small.sjis" "$data/sjis/f$i.txt"
    cp "$data/small.crlf" "$data/utf8/f$i.txt"
  done
  rm -f "$data"/*.utf8 "$data"/*.sjis "$data"/*.crlf
  : > "$data/many.list"
  for i in $(seq -f '%04g' 0 999); do echo "$data/sjis/f$i.txt" >> "$data/many.list"; done
  echo "$data/sjis/large.txt" > "$data/large.list"
  # The starting store: what a first start of the program creates (one memo).
  rm -rf "$data/home" && mkdir -p "$data/home"
  : > "$data/empty.list"
  "$bench" "$data/home" "$data/empty.list" >/dev/null
  cp "$data/home/JQW/Velumora/memo.db" "$data/start.db"
  pragmas="PRAGMA locking_mode=NORMAL; PRAGMA cache_size=10000; PRAGMA synchronous=FULL;"
  pragmas+=" PRAGMA journal_mode=DELETE; PRAGMA foreign_keys=ON;"
  for set in many large; do
    {
      echo "$pragmas"
      while read -r path; do
        name=$(basename "$path")
        echo "BEGIN;"
        echo "INSERT INTO documents(title, sort_order, read_only, deletion_protection) VALUES('$name', (SELECT COALESCE(MAX(sort_order), 0) + 1 FROM documents), 0, 0);"
        echo "SELECT * FROM documents WHERE rowid = last_insert_rowid();"
        echo "INSERT INTO contents(id, content) VALUES(last_insert_rowid(), CAST(readfile('$data/utf8/$name') AS TEXT));"
        echo "COMMIT;"
      done < "$data/$set.list"
    } > "$data/$set.sql"
  done
  touch "$data/done"
fi

now_ms() { date +%s%N; }
ours() {
  rm -rf "$data/home" && mkdir -p "$data/home"
  "$bench" "$data/home" "$data/$1.list"
}
tool() {
  cp "$data/start.db" "$data/tool.db"
  local start end
  sync
  start=$(now_ms)
  sqlite3 "$data/tool.db" ".read $data/$1.sql" >/dev/null
  end=$(now_ms)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", (b - a) / 1e6 }'
}
median() { sort -n | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'; }

for set in many large; do
  : > "$data/$set.ours"; : > "$data/$set.tool"
  for run in $(seq "$runs"); do
    sync
    ours "$set" >> "$data/$set.ours"
    tool "$set" >> "$data/$set.tool"
  done
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
printf '\n%-36s %10s %10s %8s\n' "figure (median of $runs, ms)" "ours" "sqlite3" "ratio"
for set in many large; do
  label="1,000 files of 10 KB"; [ $set = large ] && label="one file of 100 MB"
  o=$(median < "$data/$set.ours"); t=$(median < "$data/$set.tool")
  printf '%-36s %10s %10s %8s\n' "$label" "$o" "$t" "$(ratio "$o" "$t")"
done
