#!/usr/bin/env bash
# Headless runs of a small map with two practice targets, one on each side of the player: shots
# and strikes from the keys and from the on-screen controls, read from the per-frame trace.
set -u
exe=$1; src=$2
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
fail=0
run() { # name, frames, script text, extra options...
  local name=$1 frames=$2 script=$3; shift 3
  printf '%b' "$script" > "$name.txt"
  if ! "$exe" --headless --map "$src/tests/data/maps/shots.tmj" --frames "$frames" --input "$name.txt" \
       --prefs "$name.db" --objects --trace "$name.jsonl" "$@" > "$name.out" 2>&1; then
    echo "FAIL $name: the run failed"; cat "$name.out"; fail=1
  fi
}
# Keys: D during the opening (the keyboard works in every state), F to the right, turn, F to the left.
run keys 300 '40 down D\n50 up D\n150 down F\n151 up F\n200 down Left\n202 up Left\n210 down F\n211 up F\n'
# The on-screen controls, held and clicked by the script: in the opening they do nothing; then
# walk up to the target ahead, strike it, shoot it, jump.
run touch 300 '30 press TouchControls/MoveRight\n40 release TouchControls/MoveRight\n150 press TouchControls/MoveRight\n245 release TouchControls/MoveRight\n250 click TouchControls/MeleeAttack\n270 click TouchControls/RangeAttack\n280 click TouchControls/Jump\n' --touch
# Without a touch screen the controls are not there to press.
run hidden 160 '150 click TouchControls/Jump\n'
[ "$fail" -eq 0 ] && { python3 - <<'PY' || fail=1; }
import json
ok = True
def check(cond, what):
    global ok
    print(("ok " if cond else "FAIL ") + what)
    ok = ok and cond
def trace(name):
    return [json.loads(l) for l in open(name + ".jsonl")]
def obj(frame, name):
    return next((o for o in frame["objects"] if o["name"] == name), None)
def shots(frame):
    return [o for o in frame["objects"] if o["prefab"] == "PlayerBullet"]

t = trace("keys")
check(t[60]["player"]["x"] > t[39]["player"]["x"] + 0.1, "keys: D runs during the opening (state %s)" % t[45]["game"]["state"])
before = t[149]["game"]["bullet"]
check(t[149]["game"]["state"] == "Playing", "keys: the game is being played at frame 150")
check(t[150]["game"]["bullet"] == before - 1, "keys: F spends one bullet at the press (%d -> %d)" % (before, t[150]["game"]["bullet"]))
check(len(shots(t[150])) == 1 and "shoot" in t[150]["sfx"], "keys: the shot leaves in the same frame, with its sound")
xs = [shots(f)[0]["x"] for f in t[150:160] if shots(f)]
check(len(xs) == 10 and all(b > a for a, b in zip(xs, xs[1:])), "keys: the PlayerBullet moves right")
check(shots(t[150])[0]["direction"] == [1, 0], "keys: it flies along (1, 0)")
check(obj(t[199], "Ahead")["hits"] == 1 and not shots(t[199]), "keys: the target ahead is hurt once and the shot is gone")
left = [shots(f)[0] for f in t[210:230] if shots(f)]
check(left and left[0]["direction"] == [-1, 0] and left[-1]["x"] < left[0]["x"], "keys: after turning left it shoots left")
check(obj(t[-1], "Behind")["hits"] == 1 and obj(t[-1], "Ahead")["hits"] == 1, "keys: the target behind is hurt, the one ahead not again")
check(t[-1]["game"]["bullet"] == before - 2, "keys: two bullets spent")

t = trace("touch")
check(any(u["path"].endswith("TouchControls/Jump") for u in t[0]["ui"]), "touch: --touch shows the controls from the start")
check(abs(t[45]["player"]["x"] - t[29]["player"]["x"]) < 1e-4, "touch: the controls do nothing during the opening")
check(t[240]["player"]["x"] > t[149]["player"]["x"] + 3, "touch: held MoveRight runs (%.2f -> %.2f)" % (t[149]["player"]["x"], t[240]["player"]["x"]))
check(obj(t[259], "Ahead")["hits"] == 1 and "melee" in t[250]["sfx"], "touch: the strike hurts the target ahead 0.15 s later")
check(obj(t[258], "Ahead")["hits"] == 0, "touch: not before")
check(t[270]["game"]["bullet"] == t[269]["game"]["bullet"] - 1, "touch: the shoot control spends a bullet")
check(obj(t[-1], "Ahead")["hits"] == 2, "touch: and the shot hurts the target")
check(t[281]["player"]["vy"] > 0, "touch: a clicked jump jumps")

t = trace("hidden")
check(not any(u["path"].endswith("TouchControls/Jump") for u in t[0]["ui"]), "hidden: no touch screen, no controls")
check(any("no active button 'TouchControls/Jump'" in l["text"] for l in t[150]["log"]), "hidden: a click on them is reported")
raise SystemExit(0 if ok else 1)
PY
exit $fail
