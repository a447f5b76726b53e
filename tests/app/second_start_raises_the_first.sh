#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# End to end under openbox: a second start on the memo folder of a running program shows no window
# of its own and ends with status 0, and the running window comes to the front, whether it was
# minimised or covered by another window. Two programs on two memo folders both run.
# Usage: second_start_raises_the_first.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)

if [ "${2:-}" = --inside-display ]; then
  work=$3
  failures=0
  fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
  windows() { xdotool search --onlyvisible --name 'ヴェルモラ' 2>/dev/null | sort; }
  # Starts the program on a settings folder of its own; sets pid and window.
  start() {
    XDG_CONFIG_HOME=$work/$1 "$program" >> "$work/program.log" 2>&1 &
    pid=$!
    window=''
    for _ in $(seq 300); do
      window=$(xdotool search --all --onlyvisible --pid "$pid" --name 'ヴェルモラ' 2>/dev/null | head -n 1 || true)
      [ -n "$window" ] && break
      sleep 0.1
    done
  }
  # A second start on Home: it must end by itself, with status 0.
  second_start() {
    local status=0
    XDG_CONFIG_HOME=$work/$1 timeout 30 "$program" >> "$work/program.log" 2>&1 || status=$?
    [ "$status" = 0 ] || fail "$2: the second start ended with status $status"
  }
  # Waits up to three seconds for the visible windows of the program to be exactly these.
  windows_are() {
    local expected
    expected=$(printf '%s\n' "$@" | sort)
    for _ in $(seq 30); do
      [ "$(windows)" = "$expected" ] && return 0
      sleep 0.1
    done
    return 1
  }
  active_is() {
    for _ in $(seq 30); do
      [ "$(xdotool getactivewindow 2>/dev/null || true)" = "$1" ] && return 0
      sleep 0.1
    done
    return 1
  }

  start one
  first=$pid first_window=$window
  [ -n "$first_window" ] || { echo "the first start shows no window"; cat "$work/program.log"; exit 1; }
  sleep 1

  # Minimised.
  xdotool windowminimize "$first_window"
  sleep 1
  second_start one minimised
  active_is "$first_window" || fail "minimised: the running window is not the active one"
  xprop -id "$first_window" _NET_WM_STATE | grep -q HIDDEN && fail "minimised: the running window stays minimised"
  windows_are "$first_window" || fail "minimised: windows shown: $(windows | tr '\n' ' ')"

  # Covered by the window of a program on another memo folder, which has the focus.
  start two
  other=$pid other_window=$window
  [ -n "$other_window" ] || fail "a program on another memo folder shows no window"
  active_is "$other_window" || fail "the covering window did not get the focus"
  second_start one covered
  active_is "$first_window" || fail "covered: the running window is not the active one"
  windows_are "$first_window" "$other_window" || fail "covered: expected $first_window $other_window, shown: $(windows | tr '\n' ' ')"

  kill -TERM "$first" "$other"
  wait "$first" "$other" || true
  [ $failures = 0 ] || cat "$work/program.log"
  exit $failures
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
"$here/x11_session.sh" "$0" "$program" --inside-display "$work"
