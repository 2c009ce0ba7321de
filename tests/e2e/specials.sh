#!/usr/bin/env bash
# Headless runs of the Bestiary map with --objects: standing at the start (nothing wakes, the
# launcher keeps at most three shots in the air), walking into the bird's zone (it chases), walking
# into the message zone (the den releases enemies) and into the hidden group (it shows itself).
set -u
exe=$1; src=$2
tmp=${KEEP:-$(mktemp -d)}; [ -z "${KEEP:-}" ] && trap 'rm -rf "$tmp"' EXIT; mkdir -p "$tmp"
cd "$tmp"
fail=0
# variant NAME PLAYER_X: the map with the player and its first checkpoint elsewhere (and the
# player unhurt), its paths made absolute
variant() {
  python3 - "$src/data/maps/Bestiary.tmj" "$1.tmj" "$2" <<'PY'
import json, os, sys
src, out, x = sys.argv[1], sys.argv[2], float(sys.argv[3])
m = json.load(open(src))
here = os.path.dirname(src)
for ts in m["tilesets"]:
    ts["source"] = os.path.normpath(os.path.join(here, ts["source"]))
for layer in m["layers"]:
    if "objects" in layer:  # the first checkpoint is the start: the others left of it go
        layer["objects"] = [o for o in layer["objects"]
                            if not (o["type"] == "CheckPoint" and o["name"] != "Start" and o["x"] < x * 32)]
    for o in layer.get("objects", []):
        if o["type"] == "CheckPoint" and o["name"] == "Start":
            o["x"] = x * 32
        for p in o.get("properties", []):
            if p["type"] == "file":
                p["value"] = os.path.normpath(os.path.join(here, p["value"]))
        if o["type"] == "Player":
            o["x"] = x * 32
            o.setdefault("properties", []).append({"name": "Player.GodMode", "type": "bool", "value": True})
json.dump(m, open(out, "w"))
PY
}
run() { # name, player x, frames, script text
  variant "$1" "$2"
  printf '%b' "$4" > "$1.txt"
  if ! "$exe" --headless --map "$1.tmj" --frames "$3" --input "$1.txt" --seed 3 \
       --prefs "$1.db" --objects --trace "$1.jsonl" > "$1.out" 2>&1; then
    echo "FAIL $1: the run failed"; cat "$1.out"; fail=1
  fi
}
run still 5 600 '# stands at the start\n'
run bird 5 500 '140 down Right\n240 up Right\n'
run den 66 700 '140 down Right\n'
run ambush 83 400 '140 down Right\n'
[ "$fail" -eq 0 ] && { python3 - <<'PY' || fail=1; }
import json
def trace(name):
    return [json.loads(l) for l in open(name + ".jsonl")]
def obj(frame, name):
    return next(o for o in frame["objects"] if o["name"] == name)
ok = True
def check(cond, what):
    global ok
    print(("ok " if cond else "FAIL ") + what)
    ok = ok and cond

t = trace("still")
errors = [l["text"] for f in t for l in f["log"] if l["level"] != "info"]
check(not errors, "the map loads without errors or warnings %s" % errors[:2])
playing = [f for f in t if f["game"]["state"] == "Playing"]
shot = next(f for f in t if obj(f, "Launcher")["shotsFired"] >= 1)
check(obj(shot, "Launcher")["shotsFired"] == 1 and shot["frame"] - playing[0]["frame"] <= 1,
      "the launcher fires as play starts: frame %d, in play from %d" % (shot["frame"], playing[0]["frame"]))
most = max(obj(f, "Launcher")["shotsAlive"] for f in t)
check(1 <= most <= 3, "at most three shots in the air: %d" % most)
last = t[-1]
check(not obj(last, "Bird")["isChasing"] and obj(last, "Den")["spawned"] == 0,
      "far from the start nothing wakes: bird chasing %s, den spawned %d" % (obj(last, "Bird")["isChasing"], obj(last, "Den")["spawned"]))
check(obj(last, "Ambush")["hidden"] == 3, "the hidden group hides its three")

t = trace("bird")
chase = next((f for f in t if obj(f, "Bird")["isChasing"]), None)
check(chase is not None, "the bird chases a player in its zone")
p, b = t[-1]["player"], obj(t[-1], "Bird")
d = ((p["x"] - b["x"]) ** 2 + (p["y"] - b["y"]) ** 2) ** 0.5
check(d < 1.5, "and reaches the player: %.2f away" % d)

t = trace("den")
den = [obj(f, "Den")["spawned"] for f in t]
check(max(den) >= 1, "the message zone starts the den: %d released" % max(den))
check(not obj(t[-1], "StartDen")["active"], "the zone is gone after its entry")

t = trace("ambush")
check(obj(t[130], "Ambush")["hidden"] == 3, "the group is hidden before the player comes")
check(obj(t[-1], "Ambush")["hidden"] == 0, "and shows itself when the player walks in")
check(max(f["player"]["x"] for f in t) > 85.6, "the player walks into the zone, not stuck")
raise SystemExit(0 if ok else 1)
PY
exit $fail
