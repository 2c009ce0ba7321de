#!/usr/bin/env bash
# Builds the map reader's fuzz targets with clang and runs one, seeded with the shipped maps.
# Usage: tests/fuzz/run.sh [SECONDS] [json|tmx] [WORKERS]   (defaults 600 s of json and one worker,
# so it shares the machine). tmx fuzzes the XML formats, seeded with the shipped maps as the editor
# exports them. The workers are forked processes; a crash in one is saved and the run goes on to its end.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build="$root/build-fuzz"
seconds=${1:-600}; format=${2:-json}; workers=${3:-1}
for n in "$seconds" "$workers"; do
  [[ $n =~ ^[1-9][0-9]*$ ]] || { echo "usage: tests/fuzz/run.sh [SECONDS] [json|tmx] [WORKERS] (whole numbers from 1)" >&2; exit 2; }
done
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root/tests/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j"${CINDER_JOBS:-3}"
case "$format" in
  json)
    target=fuzz_map; corpus="$build/corpus"; dict=()
    mkdir -p "$corpus"
    cp -n "$root"/data/maps/*.tmj "$root"/tests/data/maps/*.tmj "$corpus"/ 2>/dev/null || true ;;
  tmx)
    target=fuzz_tmx; corpus="$build/corpus-tmx"; dict=(-dict="$root/tests/fuzz/tmx.dict")
    mkdir -p "$corpus"
    if command -v tiled >/dev/null 2>&1; then
      # The editor writes file properties relative to its working folder (the maps' own here) and
      # tilesets relative to the file it writes: point those at ../tiles/, where the input beside
      # the scratch copy of the maps finds them.
      for m in "$root"/data/maps/*.tmj; do
        n=$(basename "$m" .tmj)
        [ -f "$corpus/$n.tmx" ] && continue
        (cd "$root/data/maps" && QT_QPA_PLATFORM=offscreen tiled --export-map tmx "$m" "$corpus/$n.tmx" >/dev/null 2>&1) &&
          sed -i -E 's#source="[^"]*/tiles/#source="../tiles/#g' "$corpus/$n.tmx" || true
      done
    else
      echo "run.sh: the map editor (tiled) is missing: no XML seeds, the fuzzer starts from nothing" >&2
    fi ;;
  *) echo "usage: tests/fuzz/run.sh [SECONDS] [json|tmx] [WORKERS]" >&2; exit 2 ;;
esac
# 2 GB and one second an input: a map that takes more is a fault too.
cd "$build"  # libFuzzer writes fuzz-0.log to the working folder
exec "$build/$target" "$corpus" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=1 -max_len=65536 \
  -fork="$workers" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 -print_final_stats=1 \
  -artifact_prefix="$build/" "${dict[@]}"
