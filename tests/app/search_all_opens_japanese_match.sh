#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end, under a private X display with openbox: Ctrl+Shift+F opens the search across all
# memos, a Japanese word typed into its field lists the memo that holds it, and Enter makes that
# memo current with the match selected: the next key typed replaces exactly the match. SIGTERM
# ends the program, and memo.db shows where the key went. With SHOT=FILE.png the screen is saved
# once the memo is open beside the results (ImageMagick's import).
# Usage: search_all_opens_japanese_match.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)

if [ "${2:-}" = --inside-display ]; then
  source "$here/program_session.sh"
  start_program
  xdotool windowfocus --sync "$window"
  sleep 0.5
  xdotool key --delay 50 ctrl+shift+f
  sleep 0.5
  # xdotool types a character outside the keymap by lending it a spare key for a moment; slowly,
  # so that the program reads each before the key is lent again.
  xdotool type --delay 250 '議事録'
  sleep 1.5 # the pause after typing, and the search
  # Enter in the field opens the first result once there is one; a slow machine may need longer.
  # After a Return the caption is watched for 10 s before the next: once the memo opens, the
  # editor has the focus, and another Return there would replace the selected match.
  opened=false
  for _ in $(seq 3); do
    xdotool key Return
    for _ in $(seq 100); do
      xdotool getwindowname "$window" > "$XDG_CONFIG_HOME/caption.txt"
      grep -q '週次会議' "$XDG_CONFIG_HOME/caption.txt" && { opened=true; break; }
      sleep 0.1
    done
    $opened && break
  done
  if [ -n "${SHOT:-}" ] && command -v import > /dev/null; then
    import -window root "$SHOT"
  fi
  xdotool type --delay 50 'X'
  sleep 1
  end_program
  exit 0
fi

# xdotool lends a spare key to each character outside the keymap; under load the program may read
# the key after it was lent again and get another character. So a run whose typing went wrong is
# tried again, up to three times in all; a fault of the program fails every run.
attempt() {
  work=$(mktemp -d)
  export XDG_CONFIG_HOME=$work
  memo=$work/JQW/Velumora/memo.db
  mkdir -p "$(dirname "$memo")"
  sqlite3 "$memo" "
CREATE TABLE documents (id INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT NOT NULL, sort_order INTEGER NOT NULL,
  read_only INTEGER NOT NULL DEFAULT 0, deletion_protection INTEGER NOT NULL DEFAULT 0,
  created_at TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP, updated_at TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP);
CREATE TABLE contents (id INTEGER PRIMARY KEY, content TEXT NOT NULL,
  created_at TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP, updated_at TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP);
INSERT INTO documents(id, title, sort_order) VALUES (1, '買い物', 3), (2, '週次会議', 2), (3, '日記', 1),
  (4, '議事録の書き方', 0);
INSERT INTO contents(id, content) VALUES (1, '牛乳' || char(13, 10) || '卵'),
  (2, '# 週次会議' || char(13, 10) || '- 前回の議事録を確認' || char(13, 10) || '- 次回は金曜'),
  (3, '今日は雨。'),
  (4, '## 議事録' || char(13, 10) || '日時、出席者、決定事項を書く。' || char(13, 10) || '議事録は当日中に送る。');"
  "$here/x11_session.sh" "$0" "$program" --inside-display || true

  caption=$(cat "$work/caption.txt" 2>/dev/null || true)
  stored=$(sqlite3 "$memo" "SELECT replace(content, char(13, 10), '|') FROM contents WHERE id = 2")
  report=""
  if [ "$caption" != "週次会議 - ヴェルモラ" ]; then
    report+="after Enter the caption is '$caption', not the memo with the match"$'\n'
  fi
  if [ "$stored" != "# 週次会議|- 前回のXを確認|- 次回は金曜" ]; then
    report+="the memo holds '$stored': the match was not the selection"$'\n'
  fi
  [ -z "$report" ] || report+=$(cat "$work/program.log")
  [ -n "${KEEP:-}" ] || rm -rf "$work"
  [ -z "$report" ]
}

for run in 1 2 3; do
  if attempt; then
    echo "the match was found, opened and selected (run $run)"
    exit 0
  fi
  echo "run $run:"
  echo "$report"
done
exit 1
