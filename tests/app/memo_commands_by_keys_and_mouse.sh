#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end, under a private X display with a window manager: Ctrl+N and typing, rename and
# duplicate through the メモ menu's access keys with the input box answered by keys, a delete
# confirmed with Enter (OK is the default button), a read-only memo whose refused delete's notice
# closes with Enter, and a title dragged with the mouse onto the first row. The stored rows are
# checked afterwards.
# Usage: memo_commands_by_keys_and_mouse.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)

if [ "${2:-}" = --inside-display ]; then
  source "$here/program_session.sh"
  log=$XDG_CONFIG_HOME/steps.log
  start_program
  xdotool windowactivate --sync "$window" || xdotool windowfocus --sync "$window"
  sleep 1
  keys() { xdotool key --delay 150 "$@"; sleep 1; }
  # A modal window (input box, confirmation, notice, memo information) is up.
  modal() { timeout 20 xdotool search --sync --onlyvisible --name "$1" > /dev/null; sleep 0.5; }

  keys ctrl+n
  xdotool type --delay 30 'first text'
  sleep 0.5
  keys alt+m t
  modal 'タイトル変更'
  keys ctrl+a
  xdotool type --delay 30 'renamed'
  keys Return
  keys alt+m c
  modal 'メモの複製'
  keys ctrl+a
  xdotool type --delay 30 'copy'
  keys Return
  keys alt+m d
  sleep 1
  keys Return # the confirmation: OK
  echo "after delete: $(sqlite3 "$XDG_CONFIG_HOME/JQW/Velumora/memo.db" 'SELECT group_concat(title, "|") FROM documents')" >> "$log"

  # Read-only through the information dialog: Tab twice to the read-only box, Space, Tab twice to OK.
  keys alt+m m
  modal 'メモの情報'
  keys Tab Tab space Tab Tab Return
  keys alt+m d
  sleep 1
  keys Return # the notice: OK
  echo "after refused delete: $(sqlite3 "$XDG_CONFIG_HOME/JQW/Velumora/memo.db" 'SELECT group_concat(title || ":" || read_only, "|") FROM documents')" >> "$log"

  # Rows of the title list: the selected row (row 0) is the only one drawn in the highlight colour
  # in the list's left column; its band gives the row's top and height.
  eval "$(xdotool getwindowgeometry --shell "$window")"
  import -window root "$XDG_CONFIG_HOME/before-drag.png"
  band=$(convert "$XDG_CONFIG_HOME/before-drag.png" -crop "1x$HEIGHT+$((X + 8))+$Y" +repage -depth 8 txt:- |
    awk -F'[,:]' 'NR > 1 && /#308CC6|#3465A4|#2A76C6|#4A90D9|#1E6FD9/ { print $2 }' | sort -n)
  if [ -z "$band" ]; then
    # Any saturated blue-ish highlight: take the pixel rows whose colour differs from white and grey.
    band=$(convert "$XDG_CONFIG_HOME/before-drag.png" -crop "1x$HEIGHT+$((X + 8))+$Y" +repage -depth 8 txt:- |
      awk -F'[,: ]+' 'function digit(c) { return index("0123456789ABCDEF", toupper(c)) - 1 }
        function hex(h) { return digit(substr(h, 1, 1)) * 16 + digit(substr(h, 2, 1)) }
        NR > 1 { split($0, a, "#"); c = substr(a[2], 1, 6); r = hex(substr(c, 1, 2));
        b = hex(substr(c, 5, 2)); if (b - r > 80) print $2 }' | sort -n)
  fi
  top=$(echo "$band" | head -n 1)
  bottom=$(echo "$band" | tail -n 1)
  rowh=$((bottom - top + 1))
  echo "row 0 at y $top, height $rowh" >> "$log"
  x=$((X + 40))
  row0=$((Y + top + rowh / 2))
  row1=$((row0 + rowh))
  xdotool mousemove --sync "$x" "$row1"
  sleep 0.5
  xdotool mousedown 1
  sleep 0.3
  for dy in 2 4 6 8 10 12 14; do
    xdotool mousemove --sync "$x" $((row1 - dy))
    sleep 0.1
  done
  xdotool mousemove --sync "$x" "$row0"
  sleep 0.5
  # Pixels of the yellow drop marker in the list.
  yellow() {
    import -window root "$XDG_CONFIG_HOME/$1.png"
    convert "$XDG_CONFIG_HOME/$1.png" -crop "180x$HEIGHT+$X+$Y" +repage -depth 8 txt:- | grep -c '#FFFF00' || true
  }
  echo "marker pixels while over row 0: $(yellow during-drag)" >> "$log"
  xdotool mouseup 1
  sleep 1
  echo "marker pixels after the drop: $(yellow after-drag)" >> "$log"

  end_program
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work
"$here/x11_session.sh" "$0" "$program" --inside-display
db=$work/JQW/Velumora/memo.db
cat "$work/steps.log"
stored=$(sqlite3 "$db" "SELECT group_concat(t, '|') FROM (SELECT CASE WHEN title GLOB '[0-9][0-9][0-9][0-9]-*' THEN 'dated'
  ELSE title END || ':' || read_only || ':' || (SELECT content FROM contents c WHERE c.id = d.id) AS t
  FROM documents d ORDER BY sort_order DESC)")
echo "stored, top to bottom: $stored"
expected='dated:0:|renamed:1:first text'
status=0
grep -q '^after delete: ' "$work/steps.log" && ! grep -q 'copy' "$work/steps.log" || { echo "the copy was not deleted"; status=1; }
grep -q '^marker pixels while over row 0: [1-9]' "$work/steps.log" || { echo "no drop marker during the drag"; status=1; }
grep -q '^marker pixels after the drop: 0$' "$work/steps.log" || { echo "a drop marker remained"; status=1; }
if [ "$stored" != "$expected" ]; then
  echo "expected: $expected"
  status=1
fi
if [ $status != 0 ]; then
  cat "$work/program.log"
  if [ -n "${KEEP_SHOTS:-}" ]; then cp "$work"/*.png "$KEEP_SHOTS"/ || true; fi
fi
exit $status
