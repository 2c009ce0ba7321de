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
python3 -c "import sqlite3; c = sqlite3.connect('other.db'); c.execute('CREATE TABLE notes(body TEXT)'); c.commit()"
cp other.db other.before
check foreign-prefs 2 "other.db is another program's database" "$exe" --headless --frames 1 --prefs other.db
cmp -s other.db other.before || { echo "FAIL foreign-prefs: the database changed"; fail=1; }
ln -s "$tmp/nowhere/progress.db" dangling.db
check dangling-prefs 2 "dangling.db is a symbolic link to $tmp/nowhere/progress.db" "$exe" --headless --frames 1 --prefs dangling.db
[ -e "$tmp/nowhere" ] && { echo "FAIL dangling-prefs: the link's target was made"; fail=1; }
# A typed save path that cannot hold progress stops the run; nothing is made in its place.
mkdir saves
check prefs-folder 2 "--prefs saves: is a folder" "$exe" --headless --frames 1 --prefs saves
check prefs-trailing-slash 2 "--prefs nosaves/: ends with a slash" "$exe" --headless --frames 1 --prefs nosaves/
check prefs-missing-folder 2 "--prefs gone/p.db: the folder $tmp/gone does not exist" "$exe" --headless --frames 1 --prefs gone/p.db
check prefs-device 2 "--prefs /dev/null: is not a regular file" "$exe" --headless --frames 1 --prefs /dev/null
[ -e nosaves ] || [ -e gone ] && { echo "FAIL prefs: a refused path was created"; fail=1; }
[ -n "$(ls -A saves)" ] && { echo "FAIL prefs-folder: something was written into the folder"; fail=1; }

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

# Paths that are not files, and scripts with odd bytes: one clear line each, never a hang or abort.
mkdir -p adir; mkfifo fifo; ln -s loop loop 2>/dev/null
check empty-map 2 "option --map needs a value" "$exe" --headless --map ""
check empty-input 2 "option --input needs a value" "$exe" --headless --input ""
check dir-map 2 "adir: is a directory, not a map file" "$exe" --headless --map adir
check fifo-map 2 "fifo: is not a regular file" "$exe" --headless --map fifo
check loop-map 2 "loop: cannot open the map" "$exe" --headless --map loop
check loop-data 2 "data folder not found: loop" "$exe" --headless --data loop
check dir-input 2 "adir: cannot open the input script: is a directory" "$exe" --headless --scene Playground --input adir
check fifo-input 2 "fifo: cannot open the input script: is not a regular file" timeout 10 "$exe" --headless --scene Playground --input fifo
check device-input 2 "cannot open the input script: is not a regular file" timeout 10 "$exe" --headless --scene Playground --input /dev/zero
printf '3 down Hyper\x00Key\r\n' > nul.txt
check nul-key 2 "nul.txt:1: unknown key 'Hyper\\\\x00Key'" "$exe" --headless --scene Playground --input nul.txt
python3 -c "open('long.txt','w').write('1 down ' + 'K' * 10000000 + '\n')"
check long-key 2 "long.txt:1: unknown key 'KKKK" "$exe" --headless --scene Playground --input long.txt
if [ "$(wc -c < "$tmp/err")" -gt 300 ]; then echo "FAIL long-key: the message echoes the whole key"; fail=1; fi
printf '\xef\xbb\xbf0 down Left Shift\r\n2 up Left Shift\r\n4 click \xff\xfeNoButton\n' > odd.txt
check odd-script 0 "" "$exe" --headless --scene Playground --frames 6 --input odd.txt --state-out odd.json --prefs p.db
python3 -c "import json; s = json.load(open('odd.json')); assert any('NoButton' in l['text'] for l in s['log']), s['log']; print('ok odd bytes in the state')" || fail=1

# A map outside the data folder, named by a relative path, draws with its own tileset.
mkdir -p lvl/art
cp "$src/tests/data/maps/tiled/terrain.png" "$src/tests/data/maps/tiled/terrain.tsj" lvl/art/
python3 - <<'PY'
import json
ground = [0] * 40 + [1] * 10
layer = {"type": "tilelayer", "name": "Ground", "id": 1, "width": 10, "height": 5, "x": 0, "y": 0,
         "opacity": 1, "visible": True, "data": ground}
m = {"type": "map", "version": "1.8", "orientation": "orthogonal", "width": 10, "height": 5, "tilewidth": 16,
     "tileheight": 16, "infinite": False, "nextobjectid": 1, "layers": [layer],
     "tilesets": [{"firstgid": 1, "source": "art/terrain.tsj"}]}
json.dump(m, open("lvl/own.tmj", "w"))
PY
check own-tileset 0 "" "$exe" --headless --map lvl/own.tmj --frames 1 --state-out own.json --prefs p.db
python3 -c "
import json
log = json.load(open('own.json'))['log']
bad = [l for l in log if l['level'] in ('error', 'warning') and ('png' in l['text'] or 'tileset' in l['text'])]
assert not bad, bad
print('ok own tileset')" || fail=1
exit $fail
