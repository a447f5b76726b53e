#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end, under a window manager: メモ menu → インポート, the file dialog answered by typing a
# folder and then two quoted file names, as a user would. A Shift_JIS file and a UTF-16 file become
# two memos on top of the list, their text decoded, the last one chosen on top.
# Usage: import_through_the_dialog.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)

if [ "${2:-}" = --inside-display ]; then
  files=$3
  "$program" > "$XDG_CONFIG_HOME/program.log" 2>&1 &
  pid=$!
  window=$(timeout 60 xdotool search --sync --onlyvisible --name 'ヴェルモラ$' | head -n 1)
  xdotool windowfocus --sync "$window"
  sleep 0.5
  xdotool key alt+m
  sleep 0.5
  xdotool key i
  dialog=$(timeout 30 xdotool search --sync --onlyvisible --name 'ヴェルモラへのインポート' | head -n 1)
  xdotool windowfocus --sync "$dialog"
  sleep 0.5
  xdotool type --delay 20 "$files"
  xdotool key Return
  sleep 1
  xdotool type --delay 20 '"shift_jis.txt" "utf-16.txt"'
  xdotool key Return
  # Each memo is stored as it is imported: wait for both (the first start made one memo).
  memo=$XDG_CONFIG_HOME/JQW/Velumora/memo.db
  for _ in $(seq 100); do
    [ "$(sqlite3 "$memo" 'SELECT COUNT(*) FROM documents' 2>/dev/null)" = 3 ] && break
    sleep 0.2
  done
  kill -TERM "$pid"
  wait "$pid" || true
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/home
mkdir -p "$XDG_CONFIG_HOME" "$work/files"
# 日本語 and a second line かな, in Shift_JIS; テキスト in UTF-16LE with its byte-order mark.
printf '\x93\xfa\x96\x7b\x8c\xea\r\n\x82\xa9\x82\xc8\r\n' > "$work/files/shift_jis.txt"
printf '\xff\xfe\xc6\x30\xad\x30\xb9\x30\xc8\x30\x0a\x00' > "$work/files/utf-16.txt"
"$here/x11_session.sh" "$0" "$program" --inside-display "$work/files"

memo=$work/home/JQW/Velumora/memo.db
row() { sqlite3 "$memo" "SELECT d.title || ':' || hex(c.content) FROM documents d JOIN contents c ON c.id = d.id
                         ORDER BY d.sort_order DESC LIMIT 1 OFFSET $1"; }
# UTF-8 of 日本語 CR LF かな CR LF, and of テキスト CR LF.
expected_sjis=shift_jis.txt:E697A5E69CACE8AA9E0D0AE3818BE381AA0D0A
expected_utf16=utf-16.txt:E38386E382ADE382B9E383880D0A
status=0
[ "$(row 0)" = "$expected_utf16" ] || { echo "row 0 is $(row 0), not $expected_utf16"; status=1; }
[ "$(row 1)" = "$expected_sjis" ] || { echo "row 1 is $(row 1), not $expected_sjis"; status=1; }
[ $status = 0 ] && echo "both files were imported with their text decoded" || cat "$work/home/program.log"
exit $status
