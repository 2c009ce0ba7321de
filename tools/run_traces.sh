#!/usr/bin/env bash
# Replays every recorded run of tests/data/runs/runs.json headless and keeps its trace and final
# state, so two builds can be compared byte for byte:
#   tools/run_traces.sh BUILD/cinderhop OUT_DIR            # write OUT_DIR/<run>.trace.jsonl and .state.json
#   tools/run_traces.sh BUILD/cinderhop OUT_DIR REF_DIR    # and compare them with REF_DIR's
#   MAPS=DIR tools/run_traces.sh ...                       # each level from DIR/<scene>.tmx (or .tmj)
#                                                          # by --map, not from the scene list
# Each run starts from a fresh save. Exit 1 when a run fails or differs from the reference.
set -euo pipefail
exe=$(realpath "$1"); out=$2; ref=${3:-}; maps=${MAPS:-}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs="$root/tests/data/runs"
mkdir -p "$out"
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
status=0
while IFS=$'\t' read -r scene input seed frames; do
    name=${input%.txt}
    rm -f "$tmp/p.db"*
    where=(--scene "$scene")
    if [[ -n "$maps" ]]; then
        where=(--map "$maps/$scene.tmx"); [[ -f "$maps/$scene.tmx" ]] || where=(--map "$maps/$scene.tmj")
    fi
    if ! "$exe" --headless "${where[@]}" --seed "$seed" --frames "$frames" --prefs "$tmp/p.db" \
        --input "$runs/$input" --objects --trace "$out/$name.trace.jsonl" --state-out "$out/$name.state.json" \
        2>"$tmp/err"; then
        echo "FAIL $name: the run stopped"; cat "$tmp/err"; status=1; continue
    fi
    if [[ -n "$ref" ]]; then
        for f in "$name.trace.jsonl" "$name.state.json"; do
            if ! cmp -s "$ref/$f" "$out/$f"; then
                line=$(cmp "$ref/$f" "$out/$f" | sed -n 's/.* line \([0-9]*\).*/\1/p' || true)
                echo "DIFF $f from line ${line:-?}"; status=1
            fi
        done
    fi
done < <(python3 -c '
import json, sys
for r in json.load(open(sys.argv[1]))["runs"]:
    print("\t".join(str(r[k]) for k in ("scene", "input", "seed", "frames")))' "$runs/runs.json")
[[ $status == 0 && -n "$ref" ]] && echo "identical: every run matches $ref"
exit $status
