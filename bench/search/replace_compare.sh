#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Replace all in a memo of 10 MB with a million matches: the replace command of the real window
# (replace-bench, offscreen: from 実行(&E) answered すべてはい(&A) to the text replaced and painted)
# beside sed -E 's/…/…/g' on the same text, a whole process. The two run in turns (interleave);
# medians and the ratio ours / sed are printed. Each side's text after the replace is compared
# first: the same bytes, or the figures mean nothing.
#
# usage: bench/search/replace_compare.sh [BUILD_DIR]   (default build/rel, a Release build with
#        -DVELUMORA_BUILD_BENCH=ON; RUNS sets the number of runs, default 7)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/rel}
runs=${RUNS:-7}
command -v sed >/dev/null || { echo "replace_compare.sh: sed not found" >&2; exit 1; }
cmake --build "$build" --target replace-bench interleave >/dev/null
bench=$build/bench/search/replace-bench
interleave=$build/bench/common/interleave

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
memo=$work/memo.txt
# Lines of ten "foo N-M " and a kanji word: a million of each kind of match, about 10 MB.
python3 - "$memo" <<'PY'
import random, sys
rng = random.Random(25)
words = ["会議", "予定", "memo", "資料", "確認"]
lines = []
for _ in range(100000):
    units = ["foo %d-%d" % (rng.randint(0, 99), rng.randint(0, 99)) for _ in range(10)]
    lines.append(" ".join(units) + " " + rng.choice(words))
open(sys.argv[1], "w", encoding="utf-8", newline="").write("\r\n".join(lines))
PY
export QT_QPA_PLATFORM=offscreen
printf 'memo: %s bytes, %s lines, %s runs each\n' "$(stat -c %s "$memo")" "$(($(wc -l < "$memo") + 1))" "$runs"

compare() {
  local name=$1 pattern=$2 replacement=$3 script=$4; shift 4
  "$bench" "$memo" "$pattern" "$replacement" "$@" --out "$work/ours.txt" >/dev/null
  sed -E "$script" "$memo" > "$work/sed.txt"
  if ! cmp -s "$work/ours.txt" "$work/sed.txt"; then
    echo "replace_compare.sh: $name: the texts differ" >&2
    exit 1
  fi
  echo "## $name: $(grep -o -E -- "$pattern" "$memo" | wc -l) matches"
  "$interleave" --runs "$runs" --warmup 1 --output "$work/out" -- \
    "@replace in the window" "$bench" "$memo" "$pattern" "$replacement" "$@" :: \
    "sed -E" sed -E "$script" "$memo"
}

compare "plain word" foo bar 's/foo/bar/g'
compare "regular expression with groups" '([0-9]+)-([0-9]+)' '$2-$1' 's/([0-9]+)-([0-9]+)/\2-\1/g' --regex
