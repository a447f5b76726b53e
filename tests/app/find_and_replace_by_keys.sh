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
  source "$here/program_session.sh"
  shot=${3:-}
  # Waits (up to 10 s) until the active window is a "置換" window other than Not: the replace
  # dialog and its question share that caption. Prints its id.
  active_replace_window() {
    local active
    for _ in $(seq 100); do
      active=$(xdotool getactivewindow 2>/dev/null || true)
      if [ -n "$active" ] && [ "$active" != "${1:-}" ] && [ "$(xdotool getwindowname "$active" 2>/dev/null)" = 置換 ]; then
        echo "$active"
        return 0
      fi
      sleep 0.1
    done
    echo "no active 置換 window other than ${1:-none}" >&2
    return 1
  }
  # Waits (up to 10 s) until the window Question is no longer the active one.
  answered() {
    for _ in $(seq 100); do
      [ "$(xdotool getactivewindow 2>/dev/null || true)" != "$1" ] && return 0
      sleep 0.1
    done
    echo "the question $1 is still open" >&2
    return 1
  }
  memo=$XDG_CONFIG_HOME/JQW/Velumora/memo.db
  start_program
  end_program
  sqlite3 "$memo" "UPDATE contents SET content = 'apple banana apple' || char(13, 10) || 'cherry apple 林檎' WHERE id = 1;"

  start_program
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
  dialog=$(xdotool getactivewindow)
  xdotool key Return
  question=$(active_replace_window "$dialog")
  xdotool key alt+y
  answered "$question"
  xdotool windowfocus --sync "$window"
  xdotool key ctrl+r
  active_replace_window > /dev/null
  # The dialog keeps its texts: the access keys reach each box, the texts are typed over.
  xdotool key alt+n ctrl+a
  xdotool type --delay 30 apple
  xdotool key alt+p ctrl+a
  xdotool type --delay 30 pear
  xdotool key Return
  question=$(active_replace_window "$dialog")
  xdotool key alt+a
  answered "$question" # the run is over once its question has gone
  end_program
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
