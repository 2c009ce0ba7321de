#!/usr/bin/env bash
# The same map, seed and input script give the same trace on every run.
set -u
exe=$1; src=$2
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
cat > "$tmp/in.txt" <<'IN'
0 down Right
40 down Space
52 up Space
90 up Right
95 down Left
100 down Space
101 up Space
150 up Left
160 down S
170 up S
IN
for run in 1 2; do
  "$exe" --headless --scene Playground --frames 240 --seed 42 --input "$tmp/in.txt" --prefs "$tmp/p$run.db" \
    --trace "$tmp/t$run.jsonl" 2>"$tmp/err$run" || { echo "FAIL run $run"; cat "$tmp/err$run"; exit 1; }
done
if ! cmp -s "$tmp/t1.jsonl" "$tmp/t2.jsonl"; then
  echo "FAIL: traces differ"; diff <(head -c 4000 "$tmp/t1.jsonl") <(head -c 4000 "$tmp/t2.jsonl") | head -20; exit 1
fi
echo "ok: $(wc -l < "$tmp/t1.jsonl") identical frames"
