#!/usr/bin/env bash
# Hot reload in a window under a virtual X display: with --watch, moving a coin in the map file
# moves it in the running game within a second, the player back at the checkpoint last passed; a
# broken map leaves the level running with the fault on screen; mending it loads it again.
# CINDER_SHOTS=DIR keeps the screenshots (before, after, broken, mended).
set -u
exe=$1; src=$2
. "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.sh"
window_test_begin
for tool in xdotool import python3; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/deps-test.txt lists its package)"; exit 1; }
done
start_xvfb "$tmp/xvfb.log"
if [ -z "$display" ]; then echo "SKIP: no X server could be started (Xvfb missing or failing)"; exit 0; fi

# FlowTest with a coin at pixel x $1, its paths made absolute so that it loads from the scratch folder.
write_map() {
  python3 - "$src/data/maps/FlowTest.tmj" "$tmp/level.tmj" "$1" <<'PY'
import json, os, sys
src, out, x = sys.argv[1], sys.argv[2], float(sys.argv[3])
m = json.load(open(src)); d = os.path.dirname(src)
for t in m["tilesets"]: t["source"] = os.path.normpath(os.path.join(d, t["source"]))
for l in m["layers"]:
    for o in l.get("objects", []):
        for p in o.get("properties", []):
            if p["type"] == "file": p["value"] = os.path.normpath(os.path.join(d, p["value"]))
    if l["type"] == "objectgroup":
        l["objects"].append({"id": 50, "type": "Coin", "name": "Moved", "x": x, "y": 160, "point": True})
open(out + ".new", "w").write(json.dumps(m)); os.replace(out + ".new", out)
PY
}
shot() { import -window root "$tmp/$1.png"; [ -n "${CINDER_SHOTS:-}" ] && cp "$tmp/$1.png" "$CINDER_SHOTS/"; return 0; }
count() { grep -c "$1" "$tmp/game.log" || true; }
# wait_log TEXT N: until the log holds TEXT N times (10 s at most).
wait_log() { for _ in $(seq 100); do [ "$(count "$1")" -ge "$2" ] && return 0; sleep 0.1; done; return 1; }

write_map 480
cd "$tmp"
SDL_AUDIODRIVER=dummy "$exe" --map "$tmp/level.tmj" --watch --prefs "$tmp/p.db" >"$tmp/game.log" 2>&1 &
gpid=$!
wait_window "$gpid"
if [ -z "$wid" ]; then echo "FAIL: no window titled Cinderhop appeared"; cat "$tmp/game.log"; exit 1; fi
sleep 3  # the opening hands control to the player
# Run past the second checkpoint (x 12), then stop.
xdotool keydown --window "$wid" Right; sleep 4.5; xdotool keyup --window "$wid" Right; sleep 1
shot before
fail=0
write_map 544
if wait_log "Reloaded .*level.tmj" 1; then echo "ok the changed map reloaded by itself"
else echo "FAIL: no reload after the map changed"; fail=1; fi
sleep 1.5
shot after
grep -o "Reloaded .* ms" "$tmp/game.log" | tail -1

printf '{"width": 40,' >"$tmp/level.tmj.new" && mv "$tmp/level.tmj.new" "$tmp/level.tmj"
if wait_log "Reload failed, the level keeps running: .*level.tmj: malformed JSON" 1; then
  echo "ok a broken map is reported and the level keeps running"
else echo "FAIL: the broken map was not reported"; fail=1; fi
sleep 1
shot broken
kill -0 "$gpid" 2>/dev/null || { echo "FAIL: the game ended on a broken map"; fail=1; }

write_map 544
if wait_log "Reloaded .*level.tmj" 2; then echo "ok the mended map loads again"
else echo "FAIL: the mended map did not reload"; fail=1; fi
sleep 1
shot mended
quit_game "$gpid"; gpid=""
[ "$fail" = 0 ] || { cat "$tmp/game.log"; exit 1; }
echo "PASS"
