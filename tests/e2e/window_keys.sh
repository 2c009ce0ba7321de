#!/usr/bin/env bash
# The desktop window under a virtual X display: it opens on a map and shows the level, F12 saves a
# screenshot, holding Right changes the picture (the player runs, the camera follows), and the
# game ends cleanly when asked to quit.
#
# The picture must change when the map has a Player; CINDER_WINDOW_STRICT=1 or 0 forces the
# check on or off (off: a picture that did not change is only reported).
set -u
exe=$1; src=$2
map="$src/data/maps/Playground.tmj"
[ -f "$map" ] || map="$src/tests/data/maps/window_test.tmj"
strict=0
grep -Eq '"(type|class)": *"Player"' "$map" 2>/dev/null && strict=1
strict=${CINDER_WINDOW_STRICT:-$strict}

. "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.sh"
window_test_begin

for tool in xdotool import compare identify; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/deps-test.txt lists its package)"; exit 1; }
done
if [ ! -f "$map" ]; then echo "SKIP: no map to open ($map)"; exit 0; fi

start_xvfb "$tmp/xvfb.log"
if [ -z "$display" ]; then echo "SKIP: no X server could be started (Xvfb missing or failing)"; exit 0; fi

cd "$tmp"
SDL_AUDIODRIVER=dummy "$exe" --map "$map" --prefs "$tmp/p.db" >"$tmp/game.log" 2>&1 &
gpid=$!
wait_window "$gpid"
if [ -z "$wid" ]; then echo "FAIL: no window titled Cinderhop appeared"; cat "$tmp/game.log"; exit 1; fi
sleep 3  # the level's opening sequence hands control to the player after 2 s

fail=0
import -window root "$tmp/before.png"
mean=$(identify -format '%[fx:mean]' "$tmp/before.png")
if awk "BEGIN { exit !($mean > 0.02) }"; then echo "ok window shows the level (mean brightness $mean)"
else echo "FAIL: the window is (nearly) black: mean brightness $mean"; fail=1; fi

# The game logs the line once the picture is complete under its name; a sanitizer build on a busy
# machine may take seconds to write it.
xdotool key F12
saved=""
for _ in $(seq 300); do
  saved=$(grep -o "Screenshot saved to .*" "$tmp/game.log" | head -1)
  [ -n "$saved" ] && break
  kill -0 "$gpid" 2>/dev/null || break
  sleep 0.1
done
shot=${saved#Screenshot saved to }
if [ -z "$saved" ]; then echo "FAIL: F12 wrote no screenshot (no \"Screenshot saved to\" in 30 s)"; cat "$tmp/game.log"; fail=1
elif [ ! -s "$shot" ]; then echo "FAIL: the log names $shot, which is missing or empty"; fail=1
elif ! size=$(identify -format '%wx%h' "$shot" 2>&1); then echo "FAIL: $shot is not a whole picture: $size"; fail=1
elif ls -A "$tmp" | grep -q '\.part$'; then echo "FAIL: a temporary picture was left behind"; fail=1
else echo "ok F12 screenshot ($size)"; fi

# Held until the picture changes, for up to 6 s: a loaded machine may run the opening late.
xdotool keydown Right
changed=0
for _ in $(seq 12); do
  sleep 0.5
  import -window root "$tmp/after.png"
  changed=$(compare -metric AE "$tmp/before.png" "$tmp/after.png" null: 2>&1 >/dev/null | cut -d' ' -f1)
  [ "${changed%%.*}" -gt 4000 ] 2>/dev/null && break
done
xdotool keyup Right
if [ "${changed%%.*}" -gt 4000 ] 2>/dev/null; then echo "ok holding Right changed $changed pixels"
elif [ "$strict" = 1 ]; then echo "FAIL: holding Right changed only ${changed:-?} pixels"; fail=1
else echo "note: holding Right changed only ${changed:-?} pixels (not checked: the map has no Player)"; fi

quit_game "$gpid"
if [ "$quit_rc" -eq 124 ]; then echo "FAIL: the game did not quit"; fail=1
else
  gpid=""
  if [ "$quit_rc" -eq 0 ]; then echo "ok quits cleanly"; else echo "FAIL: exit code $quit_rc on quit"; cat "$tmp/game.log"; fail=1; fi
fi
exit "$fail"
