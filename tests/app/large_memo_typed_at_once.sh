#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end, under a window manager: a memo of 3 MB is current at start, and keys are typed at its
# end as soon as the window has the focus, while the program may still be putting the text in the
# editor after its first screen. The memo keeps its whole text, followed by the keys.
# Usage: large_memo_typed_at_once.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)

if [ "${2:-}" = --inside-display ]; then
  source "$here/program_session.sh"
  memo=$XDG_CONFIG_HOME/JQW/Velumora/memo.db
  # A first start creates the files; then the memo is stored as another program could.
  start_program
  end_program
  sqlite3 "$memo" "UPDATE contents SET content = CAST(readfile('$XDG_CONFIG_HOME/large.md') AS TEXT) WHERE id = 1;"

  start_program
  xdotool windowfocus --sync "$window"
  xdotool key ctrl+End type --delay 5 'END-MARK'
  wait_idle
  end_program
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work
mkdir -p "$work/JQW/Velumora"
python3 - "$work/large.md" <<'PY'
import sys
lines = []
size = 0
i = 0
while size < 3 * 1024 * 1024:
    line = f"# 見出し {i}\r\n" if i % 20 == 0 else f"本文の行 {i} with **bold** and `code`\r\n"
    lines.append(line)
    size += len(line.encode())
    i += 1
open(sys.argv[1], "wb").write("".join(lines).encode())
PY
"$here/x11_session.sh" "$0" "$program" --inside-display
memo=$work/JQW/Velumora/memo.db
whole=$(sqlite3 "$memo" "SELECT content = CAST(readfile('$work/large.md') AS TEXT) || 'END-MARK' FROM contents WHERE id = 1")
if [ "$whole" != 1 ]; then
  echo "memo.db does not hold the whole memo followed by the keys; it ends with:"
  sqlite3 "$memo" "SELECT length(content), substr(content, -40) FROM contents WHERE id = 1"
  cat "$work/program.log"
  exit 1
fi
echo "the whole memo was kept, the keys after it"
