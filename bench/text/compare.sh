#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times `velumora-tool load` beside iconv and uconv (whole processes, hyperfine) on generated
# Japanese text of about 100 MB in Shift_JIS, EUC-JP and UTF-8, and measures each one's peak memory.
# load writes UTF-8 with CR LF breaks; iconv and uconv write UTF-16LE.
# Usage: bench/text/compare.sh [BUILD_DIR]   (default build/bench-release, a Release build made
# here when missing; SIZE_MB and RUNS change the file size and the number of timed runs)
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/install-deps.sh bench # the peer programs and tools compared with
build=${1:-build/bench-release}
size_mb=${SIZE_MB:-100}
runs=${RUNS:-5}

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVELUMORA_BUILD_GUI=OFF -DVELUMORA_BUILD_TESTS=OFF -DVELUMORA_BUILD_BENCH=ON
fi
cmake --build "$build" -j "$(nproc)" --target velumora-tool text-sample
tool=$build/tools/velumora-tool
data=$build/bench-text
mkdir -p "$data"

# Shift_JIS and EUC-JP take about 0.7 bytes for each UTF-8 byte of this text.
bytes=$((size_mb * 1024 * 1024))
if [ ! -f "$data/utf-8.txt" ] || [ "$(stat -c %s "$data/utf-8.txt")" -lt "$bytes" ]; then
  "$build/bench/text/text-sample" "$bytes" > "$data/utf-8.txt"
  "$build/bench/text/text-sample" $((bytes * 10 / 7)) > "$data/source.txt"
  iconv -f UTF-8 -t CP932 "$data/source.txt" > "$data/shift-jis.txt"
  iconv -f UTF-8 -t EUC-JP "$data/source.txt" > "$data/euc-jp.txt"
  rm "$data/source.txt"
fi

# name, file, iconv's name, uconv's name
cases=(
  "Shift_JIS shift-jis.txt CP932 windows-932"
  "EUC-JP euc-jp.txt EUC-JP EUC-JP"
  "UTF-8 utf-8.txt UTF-8 UTF-8"
)

peak_mb() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1 | awk '{printf "%.0f", $1 / 1024}'; }

report=$data/report.md
: > "$report"
for c in "${cases[@]}"; do
  read -r name file from_iconv from_uconv <<<"$c"
  path=$data/$file
  # The text must come out right before its speed means anything.
  if ! "$tool" load "$path" | cmp -s - <(iconv -f "$from_iconv" -t UTF-8 "$path" | sed 's/$/\r/'); then
    echo "compare: load gives a different text for $file" >&2
    exit 1
  fi
  mb=$(( $(stat -c %s "$path") / 1024 / 1024 ))
  echo "## $name: $file, $mb MB, detected $("$tool" detect "$path")" | tee -a "$report"
  hyperfine -N --warmup 1 --runs "$runs" --export-markdown "$data/$file.md" \
    -n "velumora-tool load" "$tool load $path" \
    -n "iconv" "iconv -f $from_iconv -t UTF-16LE $path" \
    -n "uconv" "uconv -f $from_uconv -t UTF-16LE $path"
  cat "$data/$file.md" >> "$report"
  {
    echo
    echo "Peak memory: load $(peak_mb "$tool" load "$path") MB," \
      "iconv $(peak_mb iconv -f "$from_iconv" -t UTF-16LE "$path") MB," \
      "uconv $(peak_mb uconv -f "$from_uconv" -t UTF-16LE "$path") MB"
    echo
  } | tee -a "$report"
done
echo "compare: report in $report"
