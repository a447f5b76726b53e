#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A 10 MB memo in the real program beside FeatherPad and JuffEd opening the same bytes as a file,
# under Xvfb with the window manager openbox, interleaved run by run. For each program: seconds
# from the start to the window mapped, to the first paint of the text and to the process being
# idle (no CPU for 300 ms), its CPU time, and its peak memory. For the program also: a switch to a
# second 10 MB memo and back, each after a key typed in the memo left, so that it is written back
# (seconds from the click until the other memo is on the screen, and until idle), and 200
# characters typed at the top of the memo with a code fence (slowest key-to-screen latency, and
# seconds from the last key to idle). When the Release build has velumora-nojournal, the program
# also runs without its edit journal, in the same rotation, and its own figures are set beside.
#
# usage: bench/app/large_memo_compare.sh [BUILD_DIR] [RUNS] [BYTES]
#   BUILD_DIR  a Release build with -DVELUMORA_BUILD_BENCH=ON (default: build-release); velumora,
#              markdown-sample and x11probe are built in it when missing
#   RUNS       runs of each program (default: 3)
#   BYTES      size of the memo (default: 10485760)
# Needs featherpad, juffed, sqlite3, xvfb-run, openbox, xdotool, libx11-dev, libxext-dev and libxtst-dev.
# Read the ratios, not the seconds: the machine may be shared.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)

if [ "${1:-}" = --inside ]; then
  shift
  build=$1 runs=$2 work=$3
  probe=$build/bench/app/x11probe
  results=$work/results.txt
  # Two memos in a fresh memo.db of the program's settings folder under Home.
  make_memo_db() {
    local dir=$1/JQW/Velumora
    mkdir -p "$dir"
    sqlite3 "$dir/memo.db" <<SQL
CREATE TABLE documents (id INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT NOT NULL, sort_order INTEGER NOT NULL,
  read_only INTEGER NOT NULL DEFAULT 0, deletion_protection INTEGER NOT NULL DEFAULT 0,
  created_at TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP, updated_at TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP);
CREATE TABLE contents (id INTEGER PRIMARY KEY, content TEXT NOT NULL,
  created_at TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP, updated_at TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP);
INSERT INTO documents (id, title, sort_order) VALUES (1, 'memo-one', 2), (2, 'memo-two', 1);
INSERT INTO contents (id, content) VALUES
  (1, CAST(readfile('$work/memo.md') AS TEXT)), (2, CAST(readfile('$work/memo2.md') AS TEXT));
SQL
  }
  value() { sed -n "s/.*\\b$1=\\([^ ]*\\).*/\\1/p" <<<"$2"; }
  # Clicks a row of the title list (rows are 15 pixels high, the list starts below the tool bar)
  # and waits for the other memo on the screen, then for the program to be idle.
  click_row() { "$probe" click "$pid" "$1" 40 $((74 + 15 * $2)); }
  # Types a key at the top of the memo, so that the next switch writes the memo back.
  edit_top() {
    xdotool mousemove --window "$1" 500 300 click 1
    xdotool key ctrl+Home "$2"
    "$probe" idle "$pid" > /dev/null
  }
  typed=$'```\n'
  while [ ${#typed} -lt 192 ]; do typed+=$'typing at the top of a large memo\n'; done
  typed=${typed:0:192}$'\n```\nend'

  programs=(velumora featherpad juffed)
  # The same program without its edit journal, when built: the key figures with the journal on and off.
  [ -x "$build/bench/app/velumora-nojournal" ] && programs=(velumora velumora-nojournal featherpad juffed)
  count=${#programs[@]}
  for run in $(seq "$runs"); do
    for i in $(seq 0 $((count - 1))); do
      program=${programs[$(((run + i) % count))]}
      export XDG_CONFIG_HOME=$work/home-$program-$run
      mkdir -p "$XDG_CONFIG_HOME"
      case $program in
        velumora) make_memo_db "$XDG_CONFIG_HOME"; command=("$build/app/velumora") ;;
        velumora-nojournal) make_memo_db "$XDG_CONFIG_HOME"; command=("$build/bench/app/velumora-nojournal") ;;
        featherpad) command=(featherpad "$work/memo.md") ;;
        juffed) command=(juffed "$work/memo.md") ;;
      esac
      out=$("$probe" start -- "${command[@]}")
      pid=$(value pid "$out") window=$(value window "$out")
      line="program=$program run=$run $(cut -d' ' -f3- <<<"$out")"
      if [ "$program" = velumora ] || [ "$program" = velumora-nojournal ]; then
        edit_top "$window" x
        there=$(click_row "$window" 1)
        edit_top "$window" y
        back=$(click_row "$window" 0)
        # The list has the focus after the clicks: a click in the text gives it to the editor.
        xdotool mousemove --window "$window" 500 300 click 1
        xdotool key ctrl+Home
        "$probe" idle "$pid" > /dev/null
        typing=$("$probe" type "$pid" "$window" "$typed")
        line+=" switch_to_shown=$(value shown "$there") switch_to=$(value idle "$there")"
        line+=" switch_back_shown=$(value shown "$back") switch_back=$(value idle "$back")"
        line+=" max_key_ms=$(value max_key_ms "$typing") median_key_ms=$(value median_key_ms "$typing")"
        line+=" typed_to_idle=$(value idle_after_last_key "$typing") peak_mib_end=$(value peak_mib "$typing")"
      fi
      echo "$line" | tee -a "$results"
      kill "$pid" 2>/dev/null || true
      for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
      kill -9 "$pid" 2>/dev/null || true
    done
  done
  exit 0
fi

build=${1:-$root/build-release}
runs=${2:-3}
bytes=${3:-10485760}
"$root/scripts/install-deps.sh" bench # the peer programs and tools compared with
for tool in featherpad juffed sqlite3 xvfb-run openbox xdotool; do
  command -v "$tool" > /dev/null || { echo "large_memo_compare.sh: $tool not found" >&2; exit 1; }
done
cmake --build "$build" -j "$(nproc)" --target velumora velumora-nojournal markdown-sample x11probe > /dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/highlight/markdown-sample" "$bytes" "$work/memo.md" 1
"$build/bench/highlight/markdown-sample" "$bytes" "$work/memo2.md" 2
"$root/tests/app/x11_session.sh" "$0" --inside "$build" "$runs" "$work"
[ -n "${RESULTS:-}" ] && cp "$work/results.txt" "$RESULTS"

# Medians per program, and the program's figures as ratios to the faster peer (below 1 is better).
awk '
  function median(list,   n, a, i, j, t) {
    n = split(list, a, " ")
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] + 0 < a[i] + 0) { t = a[i]; a[i] = a[j]; a[j] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  {
    split($1, p, "="); program = p[2]
    for (i = 3; i <= NF; i++) { split($i, kv, "="); values[program, kv[1]] = values[program, kv[1]] " " kv[2]; keys[kv[1]] = 1 }
  }
  END {
    printf "\nmedians        %10s %10s %10s   ratio to the faster peer\n", "velumora", "featherpad", "juffed"
    n = split("mapped paint idle cpu peak_mib", shared, " ")
    for (k = 1; k <= n; k++) {
      key = shared[k]
      v = median(values["velumora", key]); f = median(values["featherpad", key]); j = median(values["juffed", key])
      best = (f < j) ? f : j
      printf "%-14s %10.3f %10.3f %10.3f   %.2f\n", key, v, f, j, (best > 0 ? v / best : 0)
    }
    m = split("switch_to_shown switch_to switch_back_shown switch_back max_key_ms median_key_ms typed_to_idle peak_mib_end", own, " ")
    printf "\n%-14s %10s %10s   journal on / off\n", "", "journal on", "off"
    for (k = 1; k <= m; k++) {
      on = median(values["velumora", own[k]]); off = median(values["velumora-nojournal", own[k]])
      if (values["velumora-nojournal", own[k]] == "")
        printf "%-14s %10.3f\n", own[k], on
      else
        printf "%-14s %10.3f %10.3f   %.2f\n", own[k], on, off, (off > 0 ? on / off : 0)
    }
  }' "$work/results.txt"
