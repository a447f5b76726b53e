#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end, under a private X display with a window manager: text typed in two long memos at
# different places, the memos switched back and forth by keys (F6 to the list, arrow keys, F6 back)
# and the program restarted; each memo takes the next key where it was left, and its place shows
# on the screen. Then the zoom keys, F2 on the list with the input box answered by keys, and Delete
# on the list confirmed with Enter. memo.db and view.db are checked afterwards.
# Usage: places_and_list_keys_under_x11.sh PROGRAM   (SCREENSHOTS=FOLDER keeps the pictures)
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)

if [ "${2:-}" = --inside-display ]; then
  source "$here/program_session.sh"
  db=$XDG_CONFIG_HOME/JQW/Velumora/memo.db
  log=$XDG_CONFIG_HOME/steps.log
  keys() { xdotool key --delay 120 "$@"; sleep 0.5; }
  type_text() { xdotool type --delay 40 "$1"; sleep 0.5; }
  modal() { timeout 20 xdotool search --sync --onlyvisible --name "$1" > /dev/null; sleep 0.5; }
  activate() {
    xdotool windowactivate --sync "$window" || xdotool windowfocus --sync "$window"
    sleep 1
  }
  # With SCREENSHOTS set, the screen at a step (ImageMagick's import).
  shot() { if [ -n "${SCREENSHOTS:-}" ]; then import -window root "$XDG_CONFIG_HOME/$1.png"; fi; }
  # The stored text of a memo, lines joined with "|".
  stored() { sqlite3 "$db" "SELECT replace(replace(content, char(13) || char(10), '|'), char(10), '|') FROM contents
    WHERE id = (SELECT id FROM documents WHERE title = '$1')"; }

  # Two memos of 200 lines each, Alpha on top.
  start_program
  end_program
  lines() { seq 1 200 | sed "s/^/$1 line /" | awk '{ printf "%s%s", (NR > 1 ? "\r\n" : ""), $0 }'; }
  sqlite3 "$db" "DELETE FROM contents; DELETE FROM documents;
    INSERT INTO documents (title, sort_order) VALUES ('Beta', 1), ('Alpha', 2);
    INSERT INTO contents (id, content) SELECT id, CASE title WHEN 'Alpha' THEN '$(lines alpha)' ELSE '$(lines beta)' END
    FROM documents;"
  sqlite3 "$XDG_CONFIG_HOME/JQW/Velumora/settings.db" "DELETE FROM settings WHERE key = 'LastEditId'"

  start_program
  activate
  # Alpha: the caret down in the middle of the text, then a word typed there.
  keys ctrl+Home
  for _ in $(seq 60); do xdotool key Down; done
  keys End
  type_text ' AAA'
  # F6 to the list, Down to Beta, F6 back to its editor: far down in Beta.
  keys F6 Down F6
  keys ctrl+End
  keys Up Up Up Up Up
  keys End
  type_text ' BBB'
  keys F6 Up F6
  type_text '1'
  keys F6 Down F6
  type_text '2'
  shot switched-back-to-beta
  keys F6 Up F6
  shot switched-back-to-alpha
  echo "after switches: alpha line 61: $(stored Alpha | cut -d'|' -f61)" >> "$log"
  echo "after switches: beta line 195: $(stored Beta | cut -d'|' -f195)" >> "$log"
  end_program

  start_program
  activate
  shot restarted-in-alpha
  type_text '3'
  keys F6 Down F6
  shot restarted-then-beta
  type_text '4'
  # Zoom: in twice (Ctrl+= and Ctrl+Shift+= as "+" is typed), out once, from the editor and the list.
  keys ctrl+equal
  keys F6
  keys ctrl+shift+equal
  keys ctrl+minus
  keys F6
  shot zoomed
  end_program
  echo "after restart: alpha line 61: $(stored Alpha | cut -d'|' -f61)" >> "$log"
  echo "after restart: beta line 195: $(stored Beta | cut -d'|' -f195)" >> "$log"
  echo "zoom: $(sqlite3 "$XDG_CONFIG_HOME/JQW/Velumora/view.db" "SELECT value FROM view WHERE key = 'Zoom'")" >> "$log"

  # F2 on the list renames; a new memo, then Delete on the list with the confirmation's Enter.
  start_program
  activate
  keys F6
  keys F2
  modal 'タイトル変更'
  keys ctrl+a
  type_text 'Beta renamed'
  keys Return
  keys ctrl+n # the focus stays in the list
  keys F6
  type_text 'short-lived'
  keys F6
  keys Delete
  sleep 1
  keys Return # the confirmation: OK
  shot after-delete
  end_program
  echo "titles: $(sqlite3 "$db" "SELECT group_concat(title, '|') FROM (SELECT title FROM documents ORDER BY sort_order DESC)")" >> "$log"
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work
"$here/x11_session.sh" "$0" "$program" --inside-display
cat "$work/steps.log"
status=0
expect() {
  grep -qxF -- "$1" "$work/steps.log" || { echo "expected: $1"; status=1; }
}
expect 'after switches: alpha line 61: alpha line 61 AAA1'
expect 'after switches: beta line 195: beta line 195 BBB2'
expect 'after restart: alpha line 61: alpha line 61 AAA13'
expect 'after restart: beta line 195: beta line 195 BBB24'
expect 'zoom: 1'
expect 'titles: Alpha|Beta renamed'
if [ -n "${SCREENSHOTS:-}" ]; then
  mkdir -p "$SCREENSHOTS"
  cp "$work"/*.png "$SCREENSHOTS"/
fi
[ $status = 0 ] || cat "$work/program.log"
exit $status
