# Shared by the window tests: a virtual X display of our own and the game's window on it.
# start_xvfb: sets DISPLAY and xpid (empty DISPLAY: no X server could be started).
start_xvfb() {
  local log=$1 n
  display=""
  command -v Xvfb >/dev/null || return 0
  # The first free number; Xvfb refuses one in use, so parallel runs move on.
  for n in $(seq 99 160); do
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x720x24 -nolisten tcp >"$log" 2>&1 &
    xpid=$!
    for _ in $(seq 50); do
      [ -S "/tmp/.X11-unix/X$n" ] && { display=":$n"; break; }
      kill -0 "$xpid" 2>/dev/null || break
      sleep 0.1
    done
    [ -n "$display" ] && break
    kill "$xpid" 2>/dev/null; wait "$xpid" 2>/dev/null; xpid=""
  done
  [ -n "$display" ] && export DISPLAY=$display
  return 0
}

# wait_window PID: sets wid to the game's window once it shows (empty if the game ended first).
wait_window() {
  wid=""
  for _ in $(seq 200); do
    wid=$(xdotool search --name '^Cinderhop$' 2>/dev/null | head -1)
    [ -n "$wid" ] && break
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$wid" ] && { xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"; }
  return 0
}

# quit_game PID: asks the game to quit and waits; sets quit_rc (124: it did not quit).
quit_game() {
  kill -TERM "$1"
  for _ in $(seq 200); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$1" 2>/dev/null; then quit_rc=124; return 0; fi
  wait "$1"; quit_rc=$?
}
