#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end, under a private X display: start the program on an empty settings folder, type into
# the editor, end the program with SIGTERM, and find the typed text in memo.db.
# Usage: typed_text_survives_sigterm.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)

if [ "${2:-}" = --inside-display ]; then
  source "$here/program_session.sh"
  # The editor has the keyboard focus from the start.
  start_program
  xdotool windowfocus --sync "$window"
  xdotool type --delay 20 'typed-before-SIGTERM'
  sleep 1 # let the event loop take the last keys
  end_program
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work
unset QT_QPA_PLATFORM
xvfb-run -a -s '-screen 0 1280x800x24' "$0" "$program" --inside-display
stored=$(sqlite3 "$work/JQW/Velumora/memo.db" 'SELECT content FROM contents')
if [ "$stored" != "typed-before-SIGTERM" ]; then
  echo "memo.db holds '$stored', not the typed text"
  cat "$work/program.log"
  exit 1
fi
echo "typed text stored"
