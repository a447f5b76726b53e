# SPDX-License-Identifier: MIT
# Sourced by the end-to-end scripts on their display: the program started and ended as in a user's
# session. Needs $program and $XDG_CONFIG_HOME; the program's output goes to program.log there.

# Starts the program and waits until its window shows: sets pid and window.
start_program() {
  "$program" >> "$XDG_CONFIG_HOME/program.log" 2>&1 &
  pid=$!
  window=$(timeout 60 xdotool search --sync --onlyvisible --name 'ヴェルモラ' | head -n 1)
}

# Ends the program as the system does at the end of a session, and waits for it.
end_program() {
  kill -TERM "$pid"
  wait "$pid" || true
}

# Waits until the program has used no processor time for half a second (two minutes at most): what
# was sent to it before has been handled, however slow the build.
wait_idle() {
  local last=-1 now quiet=0
  for _ in $(seq 1200); do
    now=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
    if [ "$now" = "$last" ]; then
      quiet=$((quiet + 1))
      [ $quiet -ge 5 ] && return 0
    else
      quiet=0
      last=$now
    fi
    sleep 0.1
  done
}
