#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command on a private X display of 1280x800, with the window manager openbox unless
# --no-wm is given, as a desktop user would have it. The command sees DISPLAY; its status is ours.
# With X11_SESSION_FBDIR set, the screen is also kept in that folder as the file Xvfb_screen0
# (XWD form; tests/app/xwd_frame.py reads it).
# Usage: x11_session.sh [--no-wm] COMMAND [ARGS...]
set -euo pipefail
if [ "${1:-}" = --inside ]; then
  shift
  wm=$1
  shift
  if [ "$wm" = openbox ]; then
    openbox > /dev/null 2>&1 &
    wm_pid=$!
    trap 'kill $wm_pid 2>/dev/null || true' EXIT
    # openbox owns the window manager selection once it manages the screen.
    for _ in $(seq 100); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
      sleep 0.1
    done
  fi
  "$@"
  exit
fi
wm=openbox
if [ "${1:-}" = --no-wm ]; then
  wm=none
  shift
fi
unset QT_QPA_PLATFORM
exec xvfb-run -a -s "-screen 0 1280x800x24${X11_SESSION_FBDIR:+ -fbdir $X11_SESSION_FBDIR}" "$0" --inside "$wm" "$@"
