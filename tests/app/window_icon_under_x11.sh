#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end under openbox: the main window and the settings dialog carry the program's own icon
# (_NET_WM_ICON, which the window manager shows in the title bar and the task list) in every size
# from 16 to 128 pixels (Qt hands no larger one to X), the 16-pixel one with the memo sheet's teal band over its yellow sheet.
# With SCREENSHOTS=FOLDER the screen is saved there as window-icon.png.
# Usage: window_icon_under_x11.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)

if [ "${2:-}" = --inside-display ]; then
  source "$here/program_session.sh"
  failures=0
  fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
  # check_icon WINDOW NAME: the icon's sizes, and two pixels of the 16-pixel one.
  check_icon() {
    local sizes
    sizes=$(xprop -id "$1" _NET_WM_ICON | sed -n 's/.*Icon (\([0-9]*\) x \([0-9]*\)).*/\1x\2/p' | sort -n | tr '\n' ' ')
    for size in 16 22 24 32 48 64 128; do
      [[ " $sizes" == *" ${size}x${size} "* ]] || fail "$2: no ${size}x${size} icon (sizes: ${sizes:-none})"
    done
    xprop -id "$1" -notype 32c _NET_WM_ICON | python3 -c '
import sys
values = [int(v) for v in sys.stdin.read().split("=", 1)[1].replace(",", " ").split()]
at = 0
while at < len(values):
    width, height = values[at], values[at + 1]
    if width == 16:
        pixels = values[at + 2:at + 2 + width * height]
        def rgb(x, y):
            p = pixels[y * width + x]
            return (p >> 16) & 255, (p >> 8) & 255, p & 255
        r, g, b = rgb(8, 2)
        assert r < 80 and g > 100 and b > 90, "band at (8, 2) is %02x%02x%02x, not teal" % (r, g, b)
        r, g, b = rgb(4, 12)
        assert r > 200 and g > 180 and b < 170, "sheet at (4, 12) is %02x%02x%02x, not yellow" % (r, g, b)
        sys.exit(0)
    at += 2 + width * height
sys.exit("no 16-pixel icon")' || fail "$2: the 16-pixel icon is not the program's"
  }

  start_program
  sleep 1 # openbox frames the window and reads its icon
  check_icon "$window" "main window"
  [ -n "${SCREENSHOTS:-}" ] && import -window root "$SCREENSHOTS/window-icon.png"

  xdotool windowactivate --sync "$window"
  xdotool key alt+s
  sleep 0.5
  xdotool key s
  if dialog=$(timeout 20 xdotool search --sync --onlyvisible --name 'ヴェルモラの設定' | head -n 1); then
    check_icon "$dialog" "settings dialog"
    xdotool key Escape
  else
    fail "the settings dialog did not open by Alt+S, S"
  fi
  end_program
  exit $((failures > 0))
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work
status=0
"$here/x11_session.sh" "$0" "$program" --inside-display || status=$?
[ $status -eq 0 ] || { echo "program output:"; cat "$work/program.log" 2>/dev/null; }
exit $status
