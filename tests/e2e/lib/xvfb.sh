# Shared by the window tests: a virtual X display of our own and the game's window on it.

# window_test_begin: a scratch folder in tmp, and on exit the game (gpid) and the display (xpid)
# stopped and the folder removed.
window_test_begin() {
  tmp=$(mktemp -d)
  xpid=""; gpid=""
  trap window_test_end EXIT
}
window_test_end() {
  [ -n "$gpid" ] && kill "$gpid" 2>/dev/null
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$tmp"
}

# start_xvfb: sets DISPLAY and xpid (empty DISPLAY: no X server could be started).
start_xvfb() {
  local log=$1 fd="$1.display"
  display=""
  command -v Xvfb >/dev/null || return 0
  # Xvfb picks a free display itself and writes its number: two tests starting at once can never
  # end up on one display (where one game's window would take the other's keys).
  : >"$fd"
  Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$fd" >"$log" 2>&1 &
  xpid=$!
  for _ in $(seq 100); do
    [ -s "$fd" ] && { display=":$(tr -d '[:space:]' <"$fd")"; break; }
    kill -0 "$xpid" 2>/dev/null || break
    sleep 0.1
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
