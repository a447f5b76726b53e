#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end under X with openbox, in the dark and in the light style:
# - the stored style "Windows11 Modern Dark" with the dark colour set gives a dark title list, menu
#   bar and tool bar with light icons, and the editor's background is the stored colour;
# - the editor's font is fixed-pitch: the lines "iiii|" and "MMMM|" end at the same x;
# - the settings dialog opens from the menu 設定 by its access keys (Alt+S, then S), its swatches
#   show their colours, and its OK stores all twenty-three keys.
# With SCREENSHOTS=FOLDER, the main window and the dialog's page 色 are saved there as PNG files.
# Usage: appearance_under_x11.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
frame=$here/xwd_frame.py

keys="'FontName','FontSize','FontStyle','ShowLineNumber','AutoIndent','ShowSpecialCharacter','MemoFolder',
  'ExtractExtention','StyleName','BackgroundColor','TextColor','UrlColor','LineNumberColor',
  'LineNumberBackgroundColor','SelectionColor','SpecialCharacterColor','HeadingColor','BlockQuoteColor',
  'CodeColor','ListColor','EmphasisColor','DeleteColor','TabWidth'"

# The program may be writing: wait for its locks.
sql() {
  sqlite3 -cmd '.timeout 5000' "$@"
}

fail() {
  echo "$style: $*"
  exit 1
}

# True when the pixel at X,Y is dark (every channel below 0x60).
dark_at() {
  local rgb
  rgb=$(python3 "$frame" "$screen" pixel "$1" "$2")
  [ $((16#${rgb:0:2})) -lt 96 ] && [ $((16#${rgb:2:2})) -lt 96 ] && [ $((16#${rgb:4:2})) -lt 96 ]
}

start_program() {
  "$program" >> "$XDG_CONFIG_HOME/program.log" 2>&1 &
  pid=$!
  window=$(timeout 60 xdotool search --sync --onlyvisible --name 'ヴェルモラ$' | head -n 1)
  sleep 2 # framed, painted, the caret shown
}

# The window's inside on the screen: X Y WIDTH HEIGHT.
inside_of() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
    /^ *Width:/ {w = $NF} /^ *Height:/ {h = $NF} END {print x, y, w, h}'
}

end_program() {
  kill -TERM "$pid"
  wait "$pid" || true
}

if [ "${2:-}" = --inside-display ]; then
  style=$3
  screen=$X11_SESSION_FBDIR/Xvfb_screen0
  folder=$XDG_CONFIG_HOME/JQW/Velumora
  settings=$folder/settings.db
  mkdir -p "$folder"
  sql "$settings" "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT NOT NULL,
    created_at TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP, updated_at TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP);"
  if [ "$style" = dark ]; then
    sql "$settings" "INSERT INTO settings (key, value) VALUES ('StyleName', 'Windows11 Modern Dark'),
      ('TextColor', '16777215'), ('BackgroundColor', '2631720'), ('UrlColor', '16764057'),
      ('LineNumberColor', '15790320'), ('LineNumberBackgroundColor', '3355443'), ('SelectionColor', '15389113'),
      ('HeadingColor', '15453831'), ('BlockQuoteColor', '13882323'), ('CodeColor', '42495'),
      ('EmphasisColor', '36095'), ('DeleteColor', '12632256');"
  fi
  # A first run makes memo.db with its one memo; its text is then set by hand.
  start_program
  end_program
  # Blank lines keep the lines' ink apart.
  sql "$folder/memo.db" "UPDATE contents SET content = '# メモ' || char(13, 10, 13, 10) || 'iiii|' ||
    char(13, 10, 13, 10) || 'MMMM|' || char(13, 10, 13, 10) || '- [リンク](https://example.com) と \`code\`';"

  start_program
  xdotool mousemove 1270 790 # the pointer away from the window
  read -r wx wy ww wh < <(inside_of "$window")
  [ -n "${SCREENSHOTS:-}" ] && python3 "$frame" "$screen" png "$SCREENSHOTS/main-$style.png" "$wx" "$wy" "$ww" "$wh"
  if [ "$style" = dark ]; then
    # The editor fills the lower right corner of the window.
    corner_x=$((wx + ww - 30)) corner_y=$((wy + wh - 30))
    [ "$(python3 "$frame" "$screen" pixel "$corner_x" "$corner_y")" = 282828 ] ||
      fail "the editor's background is not the stored colour"
    read -r ex ey ew eh < <(python3 "$frame" "$screen" region "$corner_x" "$corner_y")
    [ "$ew" -gt 300 ] && [ "$eh" -gt 200 ] || fail "editor background only ${ew}x$eh"
    # The text stands at the left; the right half holds nothing but a frame line.
    mapfile -t ends < <(python3 "$frame" "$screen" bars 282828 "$ex" "$ey" $((ew / 2)) "$eh")
    [ ${#ends[@]} -ge 3 ] || fail "the memo's lines are not drawn: ${ends[*]}"
    # Lines 2 and 3 are "iiii|" and "MMMM|": their right ends differ by at most a pixel.
    diff=$((ends[1] - ends[2]))
    [ ${diff#-} -le 1 ] || fail "the editor font is not fixed-pitch: the bars end at ${ends[1]} and ${ends[2]}"
    dark_at $((wx + 20)) $((wy + wh - 20)) || fail "the title list is not dark"
    dark_at $((wx + ww - 10)) $((wy + 8)) || fail "the menu bar is not dark"
    dark_at $((wx + ww - 10)) $((wy + 40)) || fail "the tool bar is not dark"
    # The first tool button's icon is drawn in the light button text colour (F0F0F0).
    [ -n "$(python3 "$frame" "$screen" box f0f0f0 "$wx" $((wy + 24)) 32 32)" ] ||
      fail "the tool bar's icons are not drawn light on the dark style"
  else
    dark_at $((wx + 20)) $((wy + wh - 20)) && fail "the title list is dark"
  fi

  xdotool windowactivate --sync "$window"
  xdotool key alt+s
  sleep 0.5
  xdotool key s
  dialog=$(timeout 20 xdotool search --sync --onlyvisible --name 'ヴェルモラの設定' | head -n 1) ||
    fail "the settings dialog did not open by Alt+S, S"
  sleep 1
  xdotool key Down # the page list has the focus: the page 色
  sleep 1
  read -r X Y WIDTH HEIGHT < <(inside_of "$dialog")
  [ -n "${SCREENSHOTS:-}" ] && python3 "$frame" "$screen" png "$SCREENSHOTS/settings-$style.png" "$X" "$Y" "$WIDTH" "$HEIGHT"
  background=282828
  [ "$style" = light ] && background=ffffff
  if [ "$style" = dark ]; then
    read -r _ _ sw sh < <(python3 "$frame" "$screen" box "$background" "$X" "$Y" "$WIDTH" "$HEIGHT") ||
      fail "the background swatch does not show the stored colour"
    [ "$sw" -ge 60 ] && [ "$sh" -ge 18 ] || fail "the background swatch shows its colour on ${sw}x$sh only"
  fi
  xdotool mousemove --window "$dialog" 492 418 click 1 # OK
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name 'ヴェルモラの設定' > /dev/null || break
    sleep 0.2
  done
  xdotool search --onlyvisible --name 'ヴェルモラの設定' > /dev/null && fail "OK did not close the dialog"
  sleep 1 # the keys are written after the dialog has closed
  stored=$(sql "$settings" "SELECT COUNT(*) FROM settings WHERE key IN ($keys);")
  [ "$stored" = 23 ] || fail "OK stored $stored of the 23 keys"
  expected_style="Windows11 Modern Light"
  [ "$style" = dark ] && expected_style="Windows11 Modern Dark"
  [ "$(sql "$settings" "SELECT value FROM settings WHERE key = 'StyleName';")" = "$expected_style" ] ||
    fail "StyleName is not $expected_style"
  end_program
  exit 0
fi

status=0
for style in dark light; do
  work=$(mktemp -d)
  export XDG_CONFIG_HOME=$work X11_SESSION_FBDIR=$work
  "$here/x11_session.sh" "$0" "$program" --inside-display "$style" || {
    status=1
    sed 's/^/  program: /' "$work/program.log"
  }
  rm -rf "$work"
done
exit $status
