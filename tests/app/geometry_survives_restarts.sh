#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end, with and without a window manager: a first start stores the default geometry; a
# geometry then stored by hand is kept exactly through five more starts and ends (the window once
# grew by its frame at every start). Then a stored size of 99999999 (which once opened a window of
# 32767x32767 that ate gigabytes and ignored SIGTERM) and a position off the screen, negative
# included, each open a window that fits the 1280x800 screen and ends on SIGTERM.
# Usage: geometry_survives_restarts.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)

if [ "${2:-}" = --inside-display ]; then
  settings=$XDG_CONFIG_HOME/JQW/Velumora/settings.db
  store() { # left top width height
    sqlite3 "$settings" "UPDATE settings SET value = CASE key WHEN 'FormMainLeft' THEN '$1'
      WHEN 'FormMainTop' THEN '$2' WHEN 'FormMainWidth' THEN '$3' ELSE '$4' END
      WHERE key IN ('FormMainLeft', 'FormMainTop', 'FormMainWidth', 'FormMainHeight')"
  }
  for run in 0 1 2 3 4 5 6 7; do
    case $run in
      1) store 120 80 900 650 ;;
      6) store 0 0 99999999 99999999 ;;
      7) store -5000 -3000 700 500 ;;
    esac
    "$program" >> "$XDG_CONFIG_HOME/program.log" 2>&1 &
    pid=$!
    window=$(timeout 60 xdotool search --sync --onlyvisible --name 'ヴェルモラ' | head -n 1)
    sleep 1.5 # the window manager frames the window and tells its size
    xdotool getwindowgeometry "$window" | sed "s/^/run $run: /" >> "$XDG_CONFIG_HOME/seen.log"
    # A giant window grows by hundreds of megabytes a second: its memory is looked at, and it is
    # killed when SIGTERM does not end it, so that the test itself stays bounded.
    echo "run $run: $(grep VmRSS "/proc/$pid/status")" >> "$XDG_CONFIG_HOME/memory.log"
    kill -TERM "$pid"
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$pid" 2>/dev/null; then
      echo "run $run: SIGTERM did not end the program" >> "$XDG_CONFIG_HOME/memory.log"
      kill -KILL "$pid"
    fi
    wait "$pid" || true
    sqlite3 "$settings" "SELECT group_concat(key || '=' || value, ' ') FROM (SELECT key, value FROM settings
      WHERE key IN ('FormMainLeft', 'FormMainTop', 'FormMainWidth', 'FormMainHeight') ORDER BY key)" \
      >> "$XDG_CONFIG_HOME/stored.log"
  done
  exit 0
fi

status=0
for wm in openbox none; do
  work=$(mktemp -d)
  export XDG_CONFIG_HOME=$work
  if [ "$wm" = openbox ]; then
    "$here/x11_session.sh" "$0" "$program" --inside-display
  else
    "$here/x11_session.sh" --no-wm "$0" "$program" --inside-display
  fi
  echo "window manager $wm, stored after each run (runs 1 to 5 as stored by hand, 6 after a stored size of 99999999, 7 after a position off the screen):"
  sed 's/^/  /' "$work/stored.log"
  expected='FormMainHeight=650 FormMainLeft=120 FormMainTop=80 FormMainWidth=900'
  if [ "$(head -n 1 "$work/stored.log")" != 'FormMainHeight=600 FormMainLeft=0 FormMainTop=0 FormMainWidth=800' ] ||
     [ "$(sed -n 2,6p "$work/stored.log" | grep -c -x "$expected")" -ne 5 ]; then
    echo "the stored geometry changed from run to run"
    cat "$work/seen.log" "$work/program.log"
    status=1
  fi
  # Runs 6 (huge size) and 7 (off the screen): the window and the bounds stored at its end fit the
  # screen, the program stayed small and ended on SIGTERM.
  fits=$(sed -n 7,8p "$work/stored.log" | awk '{
    for (i = 1; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] }
    if (v["FormMainLeft"] < 0 || v["FormMainTop"] < 0 || v["FormMainLeft"] + v["FormMainWidth"] > 1280 ||
        v["FormMainTop"] + v["FormMainHeight"] > 800 || v["FormMainWidth"] < 100 || v["FormMainHeight"] < 100) bad = 1
  } END { print (NR == 2 && !bad) ? "yes" : "no" }')
  big=$(sed -n 's/^run [67]: VmRSS:[[:space:]]*\([0-9]*\) kB/\1/p' "$work/memory.log" | awk '$1 > 1000000 { n++ } END { print n + 0 }')
  if [ "$fits" != yes ] || [ "$big" -ne 0 ] || grep -q 'did not end' "$work/memory.log"; then
    echo "a huge or off-screen stored geometry gave a window that does not fit the screen"
    cat "$work/seen.log" "$work/memory.log" "$work/program.log"
    status=1
  fi
  rm -rf "$work"
done
exit $status
