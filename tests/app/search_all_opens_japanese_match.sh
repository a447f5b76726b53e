#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end, under a private X display with openbox: Ctrl+Shift+F opens the search across all
# memos, a Japanese word typed into its field lists the memo that holds it, and Enter makes that
# memo current with the match selected: the next key typed replaces exactly the match. SIGTERM
# ends the program, and memo.db shows where the key went. With SHOT=FILE.png the screen is saved
# while the results are shown (ImageMagick's import).
# Usage: search_all_opens_japanese_match.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)

if [ "${2:-}" = --inside-display ]; then
  "$program" > "$XDG_CONFIG_HOME/program.log" 2>&1 &
  pid=$!
  window=$(timeout 60 xdotool search --sync --onlyvisible --name 'ヴェルモラ' | head -n 1)
  xdotool windowfocus --sync "$window"
  sleep 0.5
  xdotool key --delay 50 ctrl+shift+f
  sleep 0.5
  xdotool type --delay 60 '議事録'
  sleep 1.5 # the pause after typing, and the search
  if [ -n "${SHOT:-}" ] && command -v import > /dev/null; then
    import -window root "$SHOT"
  fi
  # Enter in the field opens the first result once there is one; a slow machine may need longer.
  for _ in $(seq 30); do
    xdotool key Return
    sleep 1
    xdotool getwindowname "$window" > "$XDG_CONFIG_HOME/caption.txt"
    grep -q '週次会議' "$XDG_CONFIG_HOME/caption.txt" && break
  done
  xdotool type --delay 50 'X'
  sleep 1
  kill -TERM "$pid"
  wait "$pid" || true
  exit 0
fi

work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work
memo=$work/JQW/Velumora/memo.db
mkdir -p "$(dirname "$memo")"
sqlite3 "$memo" "
CREATE TABLE documents (id INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT NOT NULL, sort_order INTEGER NOT NULL,
  read_only INTEGER NOT NULL DEFAULT 0, deletion_protection INTEGER NOT NULL DEFAULT 0,
  created_at TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP, updated_at TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP);
CREATE TABLE contents (id INTEGER PRIMARY KEY, content TEXT NOT NULL,
  created_at TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP, updated_at TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP);
INSERT INTO documents(id, title, sort_order) VALUES (1, '買い物', 3), (2, '週次会議', 2), (3, '日記', 1);
INSERT INTO contents(id, content) VALUES (1, '牛乳' || char(13, 10) || '卵'),
  (2, '# 週次会議' || char(13, 10) || '- 前回の議事録を確認' || char(13, 10) || '- 次回は金曜'),
  (3, '今日は雨。');"
"$here/x11_session.sh" "$0" "$program" --inside-display

caption=$(cat "$work/caption.txt" 2>/dev/null || true)
stored=$(sqlite3 "$memo" "SELECT replace(content, char(13, 10), '|') FROM contents WHERE id = 2")
status=0
if [ "$caption" != "週次会議 - ヴェルモラ" ]; then
  echo "after Enter the caption is '$caption', not the memo with the match"
  status=1
fi
if [ "$stored" != "# 週次会議|- 前回のXを確認|- 次回は金曜" ]; then
  echo "the memo holds '$stored': the match was not the selection"
  status=1
fi
[ $status = 0 ] || cat "$work/program.log"
[ $status = 0 ] && echo "the match was found, opened and selected"
exit $status
