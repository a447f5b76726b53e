#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end, under a window manager: a memo holding U+0000 and one starting with U+FEFF are edited
# by typing and switched between with the title list, as a user would; both keep every character
# apart from what was typed (the editor once cut a text at U+0000 and dropped a leading U+FEFF).
# Usage: nul_and_bom_survive_edits.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)

if [ "${2:-}" = --inside-display ]; then
  source "$here/program_session.sh"
  memo=$XDG_CONFIG_HOME/JQW/Velumora/memo.db
  # A first start creates the files; then the two memos are stored as another program could.
  start_program
  end_program
  sqlite3 "$memo" "UPDATE contents SET content = CAST(X'6669727374006166746572' AS TEXT) WHERE id = 1;
    INSERT INTO documents(title, sort_order) VALUES('bom', 2);
    INSERT INTO contents(id, content) VALUES(last_insert_rowid(), CAST(X'EFBBBF2320E8A68BE587BA' AS TEXT));"

  start_program
  xdotool windowfocus --sync "$window"
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$window")"
  list_x=40; list_y=$((HEIGHT - 40))   # below the two rows of the title list
  editor_x=$((WIDTH / 2 + 100)); editor_y=$((HEIGHT / 2))
  # The memo with U+0000 is current (edited last): type at its end, then switch to the other one.
  xdotool key ctrl+End type --delay 30 '!'
  xdotool mousemove --window "$window" $list_x $list_y click 1
  xdotool key Up
  sleep 0.5
  xdotool mousemove --window "$window" $editor_x $editor_y click 1
  xdotool key ctrl+End type --delay 30 '?'
  xdotool mousemove --window "$window" $list_x $list_y click 1
  xdotool key Down
  sleep 0.5
  end_program
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work
"$here/x11_session.sh" "$0" "$program" --inside-display
memo=$work/JQW/Velumora/memo.db
first=$(sqlite3 "$memo" 'SELECT hex(content) FROM contents WHERE id = 1')
second=$(sqlite3 "$memo" 'SELECT hex(content) FROM contents WHERE id = 2')
status=0
[ "$first" = 666972737400616674657221 ] || { echo "the memo with U+0000 holds $first"; status=1; }
[ "$second" = EFBBBF2320E8A68BE587BA3F ] || { echo "the memo with U+FEFF holds $second"; status=1; }
[ $status = 0 ] && echo "both memos kept every character" || cat "$work/program.log"
exit $status
