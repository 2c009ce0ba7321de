#!/usr/bin/env bash
# The command line: errors exit 2 with one clear line; a headless run writes the state object.
set -u
exe=$1; src=$2
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
fail=0
check() { # name, expected exit code, grep pattern for stderr, command...
  local name=$1 code=$2 pattern=$3; shift 3
  "$@" >"$tmp/out" 2>"$tmp/err"; local rc=$?
  if [ "$rc" -ne "$code" ]; then echo "FAIL $name: exit $rc, expected $code"; cat "$tmp/err"; fail=1; return; fi
  if [ -n "$pattern" ] && ! grep -q -- "$pattern" "$tmp/err"; then echo "FAIL $name: stderr lacks '$pattern'"; cat "$tmp/err"; fail=1; return; fi
  if [ "$code" -eq 2 ] && [ "$(grep -c . "$tmp/err")" -ne 1 ]; then echo "FAIL $name: expected one line"; cat "$tmp/err"; fail=1; return; fi
  echo "ok $name"
}
cd "$tmp"
check unknown-option 2 "unknown option '--bogus'" "$exe" --headless --bogus
check unknown-scene 2 "unknown scene 'NoSuchScene'" "$exe" --headless --scene NoSuchScene
check windowed-unknown-scene 2 "unknown scene 'NoSuchScene'" "$exe" --scene NoSuchScene
printf '{"type": "map", "width": ' > broken.tmj
check broken-map 2 "broken.tmj" "$exe" --headless --map broken.tmj
check missing-map 2 "nothere.tmj" "$exe" --headless --map nothere.tmj
printf '0 down Right\n# a comment\n\n12 jump Space\n' > bad.txt
check bad-input 2 "bad.txt:4: unknown action 'jump'" "$exe" --headless --scene Playground --input bad.txt
printf '5 down Hyper\n' > badkey.txt
check bad-key 2 "badkey.txt:1: unknown key 'Hyper'" "$exe" --headless --scene Playground --input badkey.txt
check bad-frames 2 "--frames needs a whole number" "$exe" --headless --frames ten
printf '5 press\n' > nopath.txt
check press-without-path 2 "nopath.txt:1: press needs an object path" "$exe" --headless --scene Playground --input nopath.txt

check state-out 0 "" "$exe" --headless --scene Playground --frames 120 --state-out s.json --prefs p.db --trace t.jsonl
if [ -f s.json ]; then
  python3 - <<'PY' || fail=1
import json, sys
s = json.load(open("s.json"))
for k in ("frame", "time", "timeScale", "scene", "prefs", "log", "sfx", "ui"):
    assert k in s, "state lacks " + k
assert s["frame"] == 120, s["frame"]
assert s["scene"] == "Playground", s["scene"]
lines = open("t.jsonl").read().splitlines()
assert len(lines) == 120, len(lines)
assert json.loads(lines[0])["frame"] == 1
assert "objects" not in s, "objects listed without --objects"
print("ok state object")
PY
else echo "FAIL state-out: no s.json"; fail=1; fi

check objects 0 "" "$exe" --headless --scene FlowTest --frames 2 --objects --state-out o.json --prefs p.db
python3 - <<'PY' || fail=1
import json
objs = json.load(open("o.json"))["objects"]
assert [o["prefab"] for o in objs].count("LevelRig") == 1, [o["prefab"] for o in objs]
flags = [o for o in objs if o["prefab"] == "GameFinishFlag"]
assert flags and set(flags[0]) >= {"id", "prefab", "name", "x", "y", "active"}, flags
assert len({o["id"] for o in objs}) == len(objs), "ids repeat"
print("ok objects")
PY
exit $fail
