#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end, with and without a window manager: a first start stores the default geometry; a
# geometry then stored by hand is kept exactly through five more starts and ends (the window once
# grew by its frame at every start).
# Usage: geometry_survives_restarts.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)

if [ "${2:-}" = --inside-display ]; then
  settings=$XDG_CONFIG_HOME/JQW/Velumora/settings.db
  for run in 0 1 2 3 4 5; do
    if [ $run = 1 ]; then
      sqlite3 "$settings" "UPDATE settings SET value = CASE key WHEN 'FormMainLeft' THEN '120'
        WHEN 'FormMainTop' THEN '80' WHEN 'FormMainWidth' THEN '900' ELSE '650' END
        WHERE key IN ('FormMainLeft', 'FormMainTop', 'FormMainWidth', 'FormMainHeight')"
    fi
    "$program" >> "$XDG_CONFIG_HOME/program.log" 2>&1 &
    pid=$!
    window=$(timeout 60 xdotool search --sync --onlyvisible --name 'ヴェルモラ' | head -n 1)
    sleep 1.5 # the window manager frames the window and tells its size
    xdotool getwindowgeometry "$window" | sed "s/^/run $run: /" >> "$XDG_CONFIG_HOME/seen.log"
    kill -TERM "$pid"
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
  echo "window manager $wm, stored after the first run and after each of five more:"
  sed 's/^/  /' "$work/stored.log"
  expected='FormMainHeight=650 FormMainLeft=120 FormMainTop=80 FormMainWidth=900'
  if [ "$(head -n 1 "$work/stored.log")" != 'FormMainHeight=600 FormMainLeft=0 FormMainTop=0 FormMainWidth=800' ] ||
     [ "$(tail -n +2 "$work/stored.log" | grep -c -x "$expected")" -ne 5 ]; then
    echo "the stored geometry changed from run to run"
    cat "$work/seen.log" "$work/program.log"
    status=1
  fi
  rm -rf "$work"
done
exit $status
