#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end, under a window manager, by keys only: Ctrl+F, a word typed and Enter find the first
# match; Esc closes the dialog; F3 steps on and wraps around without a message; typing replaces
# the selected match. Ctrl+R with a replacement, the question answered with Alt+Y, then with
# Alt+A ("すべてはい(&A)"), replaces as asked. The memo stored at the end shows every step.
# Usage: find_and_replace_by_keys.sh PROGRAM [SCREENSHOT.png]
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)

if [ "${2:-}" = --inside-display ]; then
  shot=${3:-}
  memo=$XDG_CONFIG_HOME/JQW/Velumora/memo.db
  "$program" > "$XDG_CONFIG_HOME/program.log" 2>&1 &
  pid=$!
  timeout 60 xdotool search --sync --onlyvisible --name 'ヴェルモラ' > /dev/null
  kill -TERM "$pid"
  wait "$pid" || true
  sqlite3 "$memo" "UPDATE contents SET content = 'apple banana apple' || char(13, 10) || 'cherry apple 林檎' WHERE id = 1;"

  "$program" >> "$XDG_CONFIG_HOME/program.log" 2>&1 &
  pid=$!
  window=$(timeout 60 xdotool search --sync --onlyvisible --name 'ヴェルモラ' | head -n 1)
  xdotool windowfocus --sync "$window"
  sleep 0.5
  xdotool key ctrl+Home
  xdotool key ctrl+f
  timeout 30 xdotool search --sync --onlyvisible --name '^検索$' > /dev/null
  sleep 0.3
  xdotool type --delay 30 apple
  xdotool key Return
  sleep 0.3
  if [ -n "$shot" ]; then
    import -window root "$shot" 2>/dev/null || true
  fi
  xdotool key Escape
  sleep 0.3
  xdotool windowfocus --sync "$window"
  # The first "apple" is selected; three times F3: the second, the third, then the first again.
  xdotool key F3 F3 F3
  sleep 0.3
  xdotool type --delay 30 Z

  xdotool key ctrl+r
  timeout 30 xdotool search --sync --onlyvisible --name '^置換$' > /dev/null
  sleep 0.3
  xdotool type --delay 30 banana
  xdotool key Tab
  xdotool type --delay 30 kiwi
  xdotool key Return
  sleep 0.5
  xdotool key alt+y
  sleep 0.5
  xdotool windowfocus --sync "$window"
  xdotool key ctrl+r
  sleep 0.5
  # The dialog keeps its texts: the access keys reach each box, the texts are typed over.
  xdotool key alt+n ctrl+a
  xdotool type --delay 30 apple
  xdotool key alt+p ctrl+a
  xdotool type --delay 30 pear
  xdotool key Return
  sleep 0.5
  xdotool key alt+a
  sleep 0.5
  kill -TERM "$pid"
  wait "$pid" || true
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work
"$here/x11_session.sh" "$0" "$program" --inside-display "${2:-}"
content=$(sqlite3 "$work/JQW/Velumora/memo.db" "SELECT replace(content, char(13, 10), '|') FROM contents WHERE id = 1")
expected='Z kiwi pear|cherry pear 林檎'
if [ "$content" = "$expected" ]; then
  echo "find, F3 and replace by keys gave: $content"
  exit 0
fi
echo "expected: $expected"
echo "stored:   $content"
cat "$work/program.log"
exit 1
