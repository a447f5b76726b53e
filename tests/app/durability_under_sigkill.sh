#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Nothing typed is lost to a kill: the real program under openbox holds two memos of a few MB and a
# small one. In each round it is started and keys are typed into the current memo, chunk by chunk,
# each chunk's time noted; the program is then killed with SIGKILL at a random moment:
#   typing  while the keys are still coming,
#   pause   1.5 seconds after the last key,
#   switch  after a click on the other memo, mostly while that write-back's transaction is open
#           (memo.db-journal exists), else at a random moment of it.
# The program is started again: it must say that it recovered the typing whenever memo.db lacked
# some of it, and it is ended with SIGTERM. Then PRAGMA integrity_check must say ok on memo.db and
# on memo-history.db, every other memo must hold its text from before the round, and the typed memo
# its text with the chunks typed at its start: all of those typed more than a second before the
# kill, in their order, and nothing else but part of the chunk being typed at the kill.
# Takes a few minutes, so it is not part of the ctest run.
# Usage: durability_under_sigkill.sh PROGRAM [ROUNDS] [MEGABYTES]
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)

if [ "${2:-}" = --inside-display ]; then
  rounds=$3
  megabytes=$4
  folder=$XDG_CONFIG_HOME/JQW/Velumora
  memo=$folder/memo.db
  history=$folder/memo-history.db
  journal=$memo-journal
  log=$XDG_CONFIG_HOME/rounds.log
  now() { date +%s.%N; }
  windowof() {
    for _ in $(seq 600); do
      w=$(xdotool search --all --onlyvisible --pid "$1" --name 'ヴェルモラ' 2>/dev/null | head -n 1 || true)
      [ -n "$w" ] && { echo "$w"; return 0; }
      sleep 0.1
    done
    return 1
  }
  # The message box the program shows at start, if one comes within a few seconds.
  messageof() {
    for _ in $(seq 30); do
      w=$(xdotool search --all --onlyvisible --pid "$1" --name '^Velumora$' 2>/dev/null | head -n 1 || true)
      [ -n "$w" ] && { echo "$w"; return 0; }
      sleep 0.1
    done
    return 0
  }
  # The texts of memo.db as a start would find them: a copy, so that a hot journal is rolled back
  # in the copy only.
  stored_texts() {
    local copy=$XDG_CONFIG_HOME/copy
    rm -rf "$copy"; mkdir -p "$copy"
    cp "$memo" "$copy/memo.db"
    [ -e "$journal" ] && cp "$journal" "$copy/memo.db-journal"
    python3 - "$copy/memo.db" "$1" <<'PY'
import json, sqlite3, sys
json.dump(dict(sqlite3.connect(sys.argv[1]).execute("SELECT id, content FROM contents")), open(sys.argv[2], "w"))
PY
  }

  # A first start creates the files; then two large memos and a small one are stored.
  "$program" > "$XDG_CONFIG_HOME/program.log" 2>&1 &
  pid=$!
  windowof "$pid" > /dev/null
  kill -TERM "$pid"
  wait "$pid" || true
  python3 - "$memo" "$megabytes" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
size = float(sys.argv[2]) * 1024 * 1024
def text(name):
    line = "%s: 日本語のメモの行 %%07d and some ASCII to fill the line up\n" % name
    out, n, total = [], 0, 0
    while total < size:
        s = line % n
        out.append(s); total += len(s.encode()); n += 1
    return "".join(out)
db.execute("UPDATE documents SET title = 'one', sort_order = 3 WHERE id = 1")
db.execute("UPDATE contents SET content = ? WHERE id = 1", (text("one"),))
db.execute("INSERT INTO documents(id, title, sort_order) VALUES(2, 'two', 2)")
db.execute("INSERT INTO contents(id, content) VALUES(2, ?)", (text("two"),))
db.execute("INSERT INTO documents(id, title, sort_order) VALUES(3, 'three', 1)")
db.execute("INSERT INTO contents(id, content) VALUES(3, 'small memo')")
db.commit()
PY

  failures=0
  during=0
  recovered=0
  for round in $(seq 1 "$rounds"); do
    work=$XDG_CONFIG_HOME/round
    rm -rf "$work"; mkdir -p "$work"
    stored_texts "$work/before.json"
    "$program" >> "$XDG_CONFIG_HOME/program.log" 2>&1 &
    pid=$!
    window=$(windowof "$pid")
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    sleep 0.3
    eval "$(xdotool getwindowgeometry --shell "$window")"
    # The memo shown is the one edited last, and the caret is at its start.
    current=$(sqlite3 "$XDG_CONFIG_HOME/JQW/Velumora/settings.db" "SELECT value FROM settings WHERE key = 'LastEditId'" || true)
    [ -z "$current" ] && current=1

    case $((RANDOM % 5)) in
      0 | 1) mode=typing ;;
      2) mode=pause ;;
      *) mode=switch ;;
    esac
    # The typist: chunks "r<round>w<n> ", each noted with the time its last key was sent.
    ( n=0
      while :; do
        n=$((n + 1))
        xdotool type --delay 5 "r${round}w${n} " 2>/dev/null || exit 0
        echo "$n $(now)" >> "$work/typed"
      done ) &
    typist=$!
    rm -f "$work/moment"
    case $mode in
      typing)
        sleep "$((RANDOM % 4)).$(printf '%03d' $((RANDOM % 1000)))"
        killed=$(now); kill -KILL "$pid" 2>/dev/null || true
        kill "$typist" 2>/dev/null || true ;;
      pause)
        sleep "0.$(printf '%03d' $((300 + RANDOM % 700)))"
        kill "$typist" 2>/dev/null || true; wait "$typist" 2>/dev/null || true
        sleep 1.5
        killed=$(now); kill -KILL "$pid" 2>/dev/null || true ;;
      switch)
        sleep "0.$(printf '%03d' $((300 + RANDOM % 700)))"
        kill "$typist" 2>/dev/null || true; wait "$typist" 2>/dev/null || true
        if [ $((RANDOM % 2)) = 0 ]; then
          delay=$(printf '0.%03d' $((RANDOM % 40)))
        else
          delay=$(printf '%d.%03d' $((RANDOM % 2)) $((RANDOM % 1000)))
        fi
        # The row below the current one (rows are 15 pixels high, the list starts below the tool bar).
        ( for _ in $(seq 4000); do [ -e "$journal" ] && break; sleep 0.002; done
          sleep "$delay"
          if [ -e "$journal" ]; then echo during > "$work/moment"; else echo after > "$work/moment"; fi
          now > "$work/killed"
          kill -KILL "$pid" 2>/dev/null ) &
        killer=$!
        xdotool mousemove --window "$window" 40 $((HEIGHT - 40)) click 1 key $([ "$current" = 1 ] && echo Down || echo Up) 2>/dev/null || true
        wait "$killer" || true
        killed=$(cat "$work/killed" 2>/dev/null || now) ;;
    esac
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    kill "$typist" 2>/dev/null || true
    wait "$typist" 2>/dev/null || true
    [ "$(cat "$work/moment" 2>/dev/null)" = during ] && during=$((during + 1))
    touch "$work/typed"
    stored_texts "$work/killed.json"

    # The start after the kill, its message, and a clean end.
    "$program" >> "$XDG_CONFIG_HOME/program.log" 2>&1 &
    pid=$!
    windowof "$pid" > /dev/null
    box=$(messageof "$pid")
    message=no
    if [ -n "$box" ]; then
      message=yes
      xdotool windowactivate --sync "$box" key Return 2>/dev/null || true
    fi
    sleep 0.5
    kill -TERM "$pid"
    wait "$pid" || true

    integrity=$(sqlite3 "$memo" 'PRAGMA integrity_check')
    integrity_history=$(sqlite3 "$history" 'PRAGMA integrity_check')
    verdict=$(python3 - "$work" "$memo" "$current" "$round" "$killed" "$message" <<'PY'
import json, sqlite3, sys
work, memo, current, rnd, killed, message = sys.argv[1:]
current, killed = int(current), float(killed)
before = {int(k): v for k, v in json.load(open(work + "/before.json")).items()}
at_kill = {int(k): v for k, v in json.load(open(work + "/killed.json")).items()}
after = dict(sqlite3.connect(memo).execute("SELECT id, content FROM contents"))
chunks = [line.split() for line in open(work + "/typed") if line.strip()]
def typed(n):
    return "".join("r%sw%d " % (rnd, i) for i in range(1, n + 1))
def typing_in(text):
    # The whole chunks at the start of a memo that held Before and the characters typed there, or
    # None. The keys of the chunk typed when the typist was stopped may be there in part.
    base = before[current]
    if not text.endswith(base):
        return None
    head = text[:len(text) - len(base)]
    for n in range(len(chunks) + 2):
        if head == typed(n) or (head.startswith(typed(n)) and typed(n + 1).startswith(head)):
            return n, len(head)
    return None
out = []
extra = sorted(set(after) - set(before))
if extra:
    out.append("NEW MEMOS %s" % extra)
for i in sorted(before):
    if i != current and after.get(i) != before[i]:
        out.append("MEMO %d CHANGED" % i)
kept = typing_in(after.get(current, ""))
stored = typing_in(at_kill.get(current, ""))
old = sum(1 for n, t in chunks if float(t) <= killed - 1.0)
if kept is None:
    text = after.get(current, "")
    out.append("MIXED typed memo, its start: %r" % text[:80])
else:
    out.append("typed %d, older than 1 s %d, in memo.db at the kill %s, after the start %d (%d characters), message %s"
               % (len(chunks), old, stored[0] if stored else "?", kept[0], kept[1], message))
    if kept[0] < old:
        out.append("LOST %d chunks older than 1 s" % (old - kept[0]))
    if stored is not None and kept[1] > stored[1] and message != "yes":
        out.append("NO MESSAGE")
    if stored is not None and kept[1] == stored[1] and message == "yes":
        out.append("MESSAGE WITHOUT RECOVERY")
print("; ".join(out))
PY
)
    echo "round $round: $mode, kill $(cat "$work/moment" 2>/dev/null || echo -), integrity $integrity/$integrity_history, $verdict" >> "$log"
    [[ "$verdict" == *"message yes"* ]] && recovered=$((recovered + 1))
    if [ "$integrity" != ok ] || [ "$integrity_history" != ok ] || [[ "$verdict" =~ [A-Z]{3,} ]]; then
      failures=$((failures + 1))
    fi
  done
  echo "$rounds rounds, $recovered with typing recovered at the next start, $during killed during an open write transaction, $failures failures" >> "$log"
  exit $((failures > 0))
fi

rounds=${2:-50}
megabytes=${3:-4}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
status=0
"$here/x11_session.sh" "$0" "$program" --inside-display "$rounds" "$megabytes" || status=$?
cat "$work/rounds.log"
[ $status = 0 ] || tail -n 20 "$work/program.log"
exit $status
