#!/usr/bin/env bash
# Headless runs of tests/data/maps/enemies.tmj: a walker that comes at the player standing still
# (a side contact, then it turns at the wall, the player dies and the respawn brings it back), a
# jump onto it (a stomp kills it and bounces the player), a shot and a strike at it (it dies with
# its points), a jump into the block under a walker (the block kills it), and a walker pacing in a
# narrow pit.
set -u
exe=$1; src=$2
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
fail=0
run() { # name, frames, script text
  printf '%b' "$3" > "$1.txt"
  if ! "$exe" --headless --map "$src/tests/data/maps/enemies.tmj" --frames "$2" --input "$1.txt" \
       --prefs "$1.db" --objects --trace "$1.jsonl" > "$1.out" 2>&1; then
    echo "FAIL $1: the run failed"; cat "$1.out"; fail=1
  fi
}
run side 460 '# the player stands still, and continues from the game-over panel\n330 click LevelRig/LevelMenus/Gameover/Buttons/GotoCheckPoint\n'
run stomp 160 '60 down Space\n100 up Space\n'
run shot 60 '30 down F\n31 up F\n'
run strike 120 '80 down X\n81 up X\n'
run block 100 '1 down Left\n30 down Space\n35 up Left\n70 up Space\n'
[ "$fail" -eq 0 ] && { python3 - <<'PY' || fail=1; }
import json
def trace(name):
    return [json.loads(l) for l in open(name + ".jsonl")]
def enemy(frame, name):
    return next(o for o in frame["objects"] if o["name"] == name)
ok = True
def check(cond, what):
    global ok
    print(("ok " if cond else "FAIL ") + what)
    ok = ok and cond

t = trace("side")
errors = [l for f in t for l in f["log"] if l["level"] == "error"]
check(not errors, "the map loads without errors %s" % errors[:2])
hit = next(f for f in t if f["player"]["health"] < 3)
check(hit["player"]["health"] == 2 and hit["player"]["vx"] <= -9,
      "side contact: health %d, thrown left at %.2f" % (hit["player"]["health"], hit["player"]["vx"]))
xs = [enemy(f, "WalkerNear")["x"] for f in t]
low = min(range(len(xs)), key=lambda i: xs[i])
check(xs[low] >= 1.35 - 0.01 and xs[low + 30] > xs[low] + 0.5,
      "the walker turns at the wall: lowest x %.3f, then %.3f" % (xs[low], xs[low + 30]))
dead = next(i for i, f in enumerate(t) if not f["player"]["isPlaying"])
back = next(f for f in t[dead:] if f["player"]["isPlaying"])
w = enemy(back, "WalkerNear")
check(abs(w["x"] - 6.5) < 0.1 and not w["dead"],
      "the respawn puts the walker back at its start: x %.3f at frame %d" % (w["x"], back["frame"]))
pit = [enemy(f, "WalkerPit")["x"] for f in t]
turns = sum(1 for i in range(2, len(pit)) if (pit[i] - pit[i - 1]) * (pit[i - 1] - pit[i - 2]) < 0)
check(min(pit) >= 8.34 and max(pit) <= 8.66 and turns >= 4,
      "the walker in the pit paces between its walls: x %.3f..%.3f, %d turns" % (min(pit), max(pit), turns))

t = trace("stomp")
kill = next(f for f in t if enemy(f, "WalkerNear")["dead"])
p = kill["player"]
check(p["vy"] > 8 and p["health"] == 3, "stomp: the player bounces at %.2f with health %d" % (p["vy"], p["health"]))
check(kill["game"]["point"] == 100 and "enemy_dead" in kill["sfx"],
      "stomp: 100 points and the death sound (%d, %s)" % (kill["game"]["point"], kill["sfx"]))
check(any(o["prefab"] == "FloatingText" for o in kill["objects"]), "stomp: a floating text shows the points")
later = enemy(t[-1], "WalkerNear")
check(later["y"] < 0, "the dead walker fell out of the level (y %.2f)" % later["y"])

t = trace("shot")
kill = next((f for f in t if enemy(f, "WalkerNear")["dead"]), None)
check(kill is not None and kill["game"]["point"] == 100 and kill["game"]["bullet"] == 2,
      "a shot kills the walker with its 100 points for one bullet")
t = trace("strike")
kill = next((f for f in t if enemy(f, "WalkerNear")["dead"]), None)
check(kill is not None and kill["game"]["point"] == 100 and t[-1]["player"]["health"] == 3,
      "a strike kills the walker before it touches the player")
t = trace("block")
kill = next((f for f in t if enemy(f, "WalkerOnBlock")["dead"]), None)
check(kill is not None and not enemy(kill, "Block")["active"] and kill["game"]["point"] == 100,
      "a block hit from below kills the walker on it (100 points) and breaks")
raise SystemExit(0 if ok else 1)
PY
exit $fail
