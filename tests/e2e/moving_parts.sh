#!/usr/bin/env bash
# Headless runs of a small map of moving parts (tests/data/maps/MovingParts.tmj), the player's
# start moved for each run: a rider on a rising and on a sideways platform stays on it for a whole
# cycle, and a spring throws the player to the height its push gives.
set -u
exe=$1; src=$2
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
fail=0
python3 - "$src/tests/data/maps/MovingParts.tmj" <<'PY' || exit 1
import json, os, sys
base = sys.argv[1]
m = json.load(open(base))
ts = m["tilesets"][0]
ts["source"] = os.path.normpath(os.path.join(os.path.dirname(base), ts["source"]))
for name, (x, y) in {"lift": (10, 4.5), "ferry": (18, 5.5), "spring": (32, 5)}.items():
    for layer in m["layers"]:
        for o in layer.get("objects", []):
            if o["type"] in ("Player", "CheckPoint"):
                o["x"], o["y"] = x * 32, (m["height"] - y) * 32
    json.dump(m, open(name + ".tmj", "w"))
PY
run() { # name, frames
  if ! "$exe" --headless --map "$tmp/$1.tmj" --frames "$2" --prefs p.db --objects --trace "$1.jsonl" > "$1.out" 2>&1; then
    echo "FAIL $1: the run failed"; cat "$1.out"; fail=1
  fi
  if grep -q '\[error\]' "$1.out"; then echo "FAIL $1: errors in the log"; cat "$1.out"; fail=1; fi
}
run lift 330    # two legs of 4 units at 2 units/s, waits of 0.5 s: 5 s a cycle
run ferry 540   # two legs of 7 units: 8 s a cycle
run spring 90
[ "$fail" -eq 0 ] && { python3 - <<'PY' || fail=1; }
import json
ok = True
def trace(name):
    return [json.loads(l) for l in open(name + ".jsonl")]
def obj(frame, name):
    return next(o for o in frame["objects"] if o["name"] == name)
for run, platform, home, leg in (("lift", "Lift", (10, 3), 4), ("ferry", "Ferry", (18, 4), 7)):
    t = trace(run)
    landed = next(i for i, f in enumerate(t) if f["player"]["below"])
    start = obj(t[landed], platform)
    offset = t[landed]["player"]["x"] - start["x"]
    away = [abs(obj(f, platform)["x"] - home[0]) + abs(obj(f, platform)["y"] - home[1]) for f in t[landed:]]
    far = next((i for i, d in enumerate(away) if d > leg - 1e-3), None)
    back = far is not None and any(d < 1e-3 for d in away[far:])
    bad = [f["frame"] for f in t[landed:]
           if not f["player"]["below"] or abs(f["player"]["y"] - (obj(f, platform)["y"] + 0.5)) > 1e-3
           or abs(f["player"]["x"] - obj(f, platform)["x"] - offset) > 1e-3]
    if bad or not back:
        print("FAIL %s: off the platform at frames %s (a whole cycle: %s)" % (run, bad[:5], back))
        ok = False
    else:
        print("ok %s: on the platform for %d frames, %d units out and back" % (run, len(t) - landed, leg))
t = trace("spring")
bounce = next(i for i, f in enumerate(t) if "spring" in f["sfx"])
before = t[bounce - 1]["player"]["y"]
apex = max(f["player"]["y"] for f in t[bounce:])
# 15 units/s up, gravity 37.5 units/s^2 taken off before each 1/60 s move: 2.875 units.
expected = sum(max(0.0, 15 - 37.5 * k / 60) / 60 for k in range(1, 60))
if abs(apex - before - expected) > 0.01:
    print("FAIL spring: rose %.4f units, expected %.4f" % (apex - before, expected)); ok = False
else:
    print("ok spring: rose %.4f units" % (apex - before))
raise SystemExit(0 if ok else 1)
PY
exit $fail
