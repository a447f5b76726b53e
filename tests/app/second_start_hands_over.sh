#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Two real processes on one memo folder, without a display: a second start hands over to the
# running program and ends with status 0 at once, also when it names the folder another way (a
# symbolic link); a program killed with SIGKILL leaves no lock behind, so the next start runs and
# is in turn handed over to; an ordinary end frees the folder.
# Usage: second_start_hands_over.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")
work=$(mktemp -d)
export QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export XDG_CONFIG_HOME=$work/one
folder=$XDG_CONFIG_HOME/JQW/Velumora
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Starts the program in the background and waits until it has opened its memo file.
start_running() {
  "$program" >> "$work/program.log" 2>&1 &
  running=$!
  pids+=("$running")
  for _ in $(seq 200); do
    [ -f "$folder/memo.db" ] && sqlite3 "$folder/memo.db" 'SELECT count(*) FROM documents' > /dev/null 2>&1 && break
    sleep 0.1
  done
  sleep 1
  kill -0 "$running" 2>/dev/null || { echo "the program did not stay up"; cat "$work/program.log"; exit 1; }
}
# A later start: it must end by itself with status 0 while the running one stays up.
expect_handed_over() {
  local status=0
  timeout 30 "$program" >> "$work/program.log" 2>&1 || status=$?
  [ "$status" = 0 ] || fail "$1: the later start ended with status $status"
  kill -0 "$running" 2>/dev/null || fail "$1: the running program ended"
}

start_running
expect_handed_over "same settings"

# The same memo folder reached through a symbolic link, from another settings folder.
ln -s "$folder" "$work/link"
mkdir -p "$work/two/JQW/Velumora"
cp "$folder/settings.db" "$work/two/JQW/Velumora/settings.db"
sqlite3 "$work/two/JQW/Velumora/settings.db" "UPDATE settings SET value = '$work/link' WHERE key = 'MemoFolder'"
XDG_CONFIG_HOME=$work/two expect_handed_over "folder through a link"

# Killed: the lock goes with the process; the socket it leaves is taken over.
kill -KILL "$running"
wait "$running" 2>/dev/null || true
start_running
expect_handed_over "after SIGKILL"

# An ordinary end frees the folder.
kill -TERM "$running"
status=0
wait "$running" || status=$?
[ "$status" = 0 ] || fail "the program ended with status $status"
flock -n "$folder/memo.lock" true || fail "the memo folder stays locked after the end"

[ $failures = 0 ] || cat "$work/program.log"
exit $failures
