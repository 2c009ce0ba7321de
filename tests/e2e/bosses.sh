#!/usr/bin/env bash
# Headless runs of the three boss arenas (tests/data/maps/bossN_arena.tmj): each loads without a
# fault and reports its boss and gate with --objects; walking in shuts the gate, which plays the
# boss. In the golem's arena the player then stands in front of the golem until it dies, returns
# to the checkpoint outside from the game-over panel, finds the gate open and the golem waiting,
# and walking in again shuts the gate and starts the fight afresh.
set -u
exe=$1; src=$2
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
fail=0
run() { # name, map number, frames, script text
  printf '%b' "$4" > "$1.txt"
  if ! "$exe" --headless --map "$src/tests/data/maps/boss$2_arena.tmj" --frames "$3" --input "$1.txt" \
       --prefs "$1.db" --objects --trace "$1.jsonl" > "$1.out" 2>&1; then
    echo "FAIL $1: the run failed"; cat "$1.out"; fail=1
  fi
}
run walk1 1 700 '150 down Right\n480 up Right\n'
run walk2 2 700 '150 down Right\n480 up Right\n'
run walk3 3 700 '150 down Right\n480 up Right\n'
run again 1 2000 '150 down Right\n470 up Right\n1100 click LevelRig/LevelMenus/Gameover/Buttons/GotoCheckPoint\n1300 down Right\n1560 up Right\n'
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

for n, fighting in ((1, "Hunting"), (2, "Throwing"), (3, "Patrol")):
    t = trace("walk%d" % n)
    faults = [l["text"] for f in t for l in f["log"] if l["level"] != "info"]
    check(not faults, "arena %d loads without faults %s" % (n, faults[:2]))
    first = obj(t[0], "Boss")
    check(all(k in first for k in ("health", "state", "isDead")) and first["health"] == 100 and not first["isDead"],
          "arena %d: the boss reports health, state and isDead: %s" % (n, {k: first.get(k) for k in ("health", "state", "isDead")}))
    shut = next((i for i, f in enumerate(t) if obj(f, "Gate")["closed"]), None)
    check(shut is not None, "arena %d: the gate shuts behind the player" % n)
    if shut is not None:
        state = obj(t[shut], "Boss")["state"]
        check(state in (fighting, "Dive", "Retreat", "Idle"), "arena %d: the boss fights once the gate shut: %s" % (n, state))

t = trace("again")
dead = next(i for i, f in enumerate(t) if f["game"]["state"] == "Dead")
check(obj(t[dead], "Gate")["closed"], "the gate stays shut while the player lies dead (frame %d)" % dead)
back = next(i for i, f in enumerate(t) if i > dead and f["player"]["isPlaying"])
later = t[back + 40]
check(not obj(later, "Gate")["closed"] and obj(later, "Boss")["state"] == "Waiting",
      "back outside the arena, the gate opens and the golem waits: %s" % obj(later, "Boss")["state"])
again = next((i for i, f in enumerate(t) if i > back + 40 and obj(f, "Gate")["closed"]), None)
check(again is not None and obj(t[again], "Boss")["state"] in ("Hunting", "Idle"),
      "walking in again shuts the gate and starts the fight")
raise SystemExit(0 if ok else 1)
PY
exit $fail
