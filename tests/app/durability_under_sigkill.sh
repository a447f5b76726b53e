#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Durability of memo.db when the program is killed: the real program under openbox holds two memos
# of a few MB; in each round it is started, a few characters are typed into the current memo, the
# title list switches to the other memo and back (a write-back of each large text), and the
# program is killed with SIGKILL at a random moment, mostly while a write-back transaction is open
# (memo.db-journal exists). After each round PRAGMA integrity_check must say ok and every memo must
# hold exactly its text from before the round or that text with the round's typing in it.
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
  journal=$memo-journal
  log=$XDG_CONFIG_HOME/rounds.log
  windowof() {
    for _ in $(seq 600); do
      w=$(xdotool search --all --onlyvisible --pid "$1" --name 'ヴェルモラ' 2>/dev/null | head -n 1 || true)
      [ -n "$w" ] && { echo "$w"; return 0; }
      sleep 0.1
    done
    return 1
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
  for round in $(seq 1 "$rounds"); do
    before=$XDG_CONFIG_HOME/before.db
    sqlite3 "$memo" ".backup '$before'"
    "$program" >> "$XDG_CONFIG_HOME/program.log" 2>&1 &
    pid=$!
    window=$(windowof "$pid")
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    sleep 0.3
    eval "$(xdotool getwindowgeometry --shell "$window")"
    # The kill: after the first write transaction opens, plus a random 0 to 40 ms in half the
    # rounds (inside the first write-back) and 0 to 1.2 s in the others (the load of the other
    # memo, or its own write-back); one round in five at a random moment of the whole round.
    rm -f "$XDG_CONFIG_HOME/moment" # before the killer runs, which may write it at once
    if [ $((RANDOM % 5)) = 0 ]; then
      mode=anywhere
      delay=$(printf '0.%03d' $((RANDOM % 1000)))
      ( sleep "$((RANDOM % 3)).${delay#0.}"; kill -KILL "$pid" 2>/dev/null ) &
    else
      mode=write
      if [ $((RANDOM % 2)) = 0 ]; then
        delay=$(printf '0.%03d' $((RANDOM % 40)))
      else
        delay=$(printf '%d.%03d' $((RANDOM % 2)) $((RANDOM % 1000)))
        [ "${delay%%.*}" = 1 ] && delay=1.$(printf '%03d' $((RANDOM % 200)))
      fi
      ( for _ in $(seq 4000); do [ -e "$journal" ] && break; sleep 0.002; done
        sleep "$delay"
        if [ -e "$journal" ]; then echo during > "$XDG_CONFIG_HOME/moment"; else echo after > "$XDG_CONFIG_HOME/moment"; fi
        kill -KILL "$pid" 2>/dev/null ) &
    fi
    killer=$!
    # Type into the current memo, switch to the other one and type there, switch back.
    xdotool type --delay 5 "r${round}a." 2>/dev/null || true
    xdotool mousemove --window "$window" 40 $((HEIGHT - 40)) click 1 key Down 2>/dev/null || true
    sleep 0.3
    xdotool mousemove --window "$window" $((WIDTH / 2 + 100)) $((HEIGHT / 2)) click 1 2>/dev/null || true
    xdotool type --delay 5 "r${round}b." 2>/dev/null || true
    xdotool mousemove --window "$window" 40 $((HEIGHT - 40)) click 1 key Up 2>/dev/null || true
    wait "$killer" || true
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    moment=$(cat "$XDG_CONFIG_HOME/moment" 2>/dev/null || echo "$mode")
    [ "$moment" = during ] && during=$((during + 1))

    integrity=$(sqlite3 "$memo" 'PRAGMA integrity_check')
    verdict=$(python3 - "$before" "$memo" "r${round}a." "r${round}b." <<'PY'
import sqlite3, sys
old = dict(sqlite3.connect(sys.argv[1]).execute("SELECT id, content FROM contents"))
new = dict(sqlite3.connect(sys.argv[2]).execute("SELECT id, content FROM contents"))
typed = sys.argv[3:]
def fits(o, n):
    # The typing of the round, or some of it, inserted anywhere (a keystroke may land in either memo).
    if n == o:
        return "old"
    for subset in ([typed[0]], [typed[1]], typed):
        m = n
        for t in subset:
            m = m.replace(t, "", 1)
        if m == o and len(n) == len(o) + sum(len(t) for t in subset):
            return "new"
    return None
out = []
if sorted(old) != sorted(new):
    out.append("memos %s became %s" % (sorted(old), sorted(new)))
for i in sorted(old):
    f = fits(old[i], new.get(i, ""))
    if f is None:
        o, n = old[i], new.get(i, "")
        at = next((k for k in range(min(len(o), len(n))) if o[k] != n[k]), min(len(o), len(n)))
        f = "MIXED(%d->%d chars, first difference at %d: %r / %r)" % (len(o), len(n), at, o[at:at + 12], n[at:at + 12])
    out.append("%d:%s" % (i, f))
print(" ".join(out))
PY
)
    echo "round $round: kill $moment, integrity $integrity, memos $verdict" >> "$log"
    if [ "$integrity" != ok ] || [[ "$verdict" == *MIXED* ]] || [[ "$verdict" == *became* ]]; then
      failures=$((failures + 1))
    fi
    rm -f "$before"
  done
  echo "$rounds rounds, $during killed during an open write transaction, $failures failures" >> "$log"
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
