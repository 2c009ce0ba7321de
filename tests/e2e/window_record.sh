#!/usr/bin/env bash
# A run played in a window with --record replays headless: keys held and tapped and a button
# clicked with the mouse are written as an input script, and the replay with the same seed reaches
# the same state at the same frame.
set -u
exe=$1; src=$2
. "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.sh"
window_test_begin
command -v xdotool >/dev/null || { echo "FAIL: xdotool is missing (scripts/deps-test.txt lists its package)"; exit 1; }
start_xvfb "$tmp/xvfb.log"
if [ -z "$display" ]; then echo "SKIP: no X server could be started (Xvfb missing or failing)"; exit 0; fi

cd "$tmp"
SDL_AUDIODRIVER=dummy "$exe" --scene FlowTest --seed 5 --prefs "$tmp/p.db" --record "$tmp/run.txt" \
  --state-out "$tmp/window.json" >"$tmp/game.log" 2>&1 &
gpid=$!
wait_window "$gpid"
if [ -z "$wid" ]; then echo "FAIL: no window titled Cinderhop appeared"; cat "$tmp/game.log"; exit 1; fi
# Past the start panel (2 s; longer on a loaded machine), then run, jump, pause by the button.
sleep 4
# Focus again: a window that was still settling when it first got it may have lost it.
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
xdotool keydown Right; sleep 0.6; xdotool key space; sleep 0.4; xdotool keyup Right
sleep 0.3
xdotool mousemove --window "$wid" 1231 48 click 1  # the pause button, top right
sleep 0.5
xdotool key p  # and on again
sleep 0.5
quit_game "$gpid"
gpid=""
fail=0
[ "$quit_rc" -eq 0 ] || { echo "FAIL: exit code $quit_rc on quit"; cat "$tmp/game.log"; exit 1; }
cat "$tmp/run.txt"
frames=$(python3 -c "import json; print(json.load(open('$tmp/window.json'))['frame'])")
"$exe" --headless --scene FlowTest --seed 5 --prefs "$tmp/fresh.db" --input "$tmp/run.txt" --frames "$frames" \
  --state-out "$tmp/replay.json" >"$tmp/replay.log" 2>&1 || { echo "FAIL: the replay did not run"; cat "$tmp/replay.log"; exit 1; }
python3 - "$tmp" <<'PY' || fail=1
import json, sys
tmp = sys.argv[1]
lines = [l.split() for l in open(tmp + "/run.txt") if l.strip() and not l.startswith("#")]
w, r = json.load(open(tmp + "/window.json")), json.load(open(tmp + "/replay.json"))
ok = True
def check(cond, what):
    global ok
    print(("ok " if cond else "FAIL ") + what)
    ok &= bool(cond)
check(["down", "Right"] in [l[1:] for l in lines] and ["up", "Right"] in [l[1:] for l in lines], "Right held is recorded")
check(["down", "Space"] in [l[1:] for l in lines], "the jump is recorded")
check(any(l[1] == "click" and l[2].endswith("GUI/Pause") for l in lines), "the click on the pause button is recorded")
check(w["player"]["x"] > 3, "the player ran in the window (x %.3f)" % w["player"]["x"])
for k in ("x", "y", "vx", "vy", "health"):
    check(w["player"][k] == r["player"][k], "player %s: window %s, replay %s" % (k, w["player"][k], r["player"][k]))
check(w["game"] == r["game"] and w["timeScale"] == r["timeScale"], "game state and time scale match")
check([s for s in w["sfx"]] == [s for s in r["sfx"]], "the same sounds played")
sys.exit(0 if ok else 1)
PY
exit "$fail"
