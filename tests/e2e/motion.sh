#!/usr/bin/env bash
# Headless runs of the Playground with scripted keys: the height of a jump from rest and the
# run speed, read from the per-frame trace.
set -u
exe=$1; src=$2
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
fail=0
run() { # name, frames, script text
  printf '%b' "$3" > "$1.txt"
  if ! "$exe" --headless --map "$src/data/maps/Playground.tmj" --frames "$2" --input "$1.txt" \
       --prefs p.db --trace "$1.jsonl" > "$1.out" 2>&1; then
    echo "FAIL $1: the run failed"; cat "$1.out"; fail=1
  fi
}
run jump 200 '60 down Space\n'
run run 240 '30 down Right\n200 up Right\n'
[ "$fail" -eq 0 ] && { python3 - <<'PY' || fail=1; }
import json
def trace(name):
    return [json.loads(l) for l in open(name + ".jsonl")]
ok = True
t = trace("jump")
rest = [f["player"]["y"] for f in t if f["frame"] <= 60]
ground = rest[-1]
assert t[59]["player"]["below"], "the player should stand on the ground before jumping"
rise = max(f["player"]["y"] for f in t) - ground
if not 2.8 <= rise <= 3.0:
    print("FAIL jump: rose %.4f units, expected 2.8 to 3.0" % rise); ok = False
else:
    print("ok jump: rose %.4f units" % rise)
t = trace("run")
vx = [f["player"]["vx"] for f in t]
top = max(vx)
if top > 3.0 + 1e-6 or top < 2.999:
    print("FAIL run: top speed %.6f, expected 3 and never more" % top); ok = False
else:
    print("ok run: top speed %.6f" % top)
raise SystemExit(0 if ok else 1)
PY
exit $fail
