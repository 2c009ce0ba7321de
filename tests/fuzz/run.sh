#!/usr/bin/env bash
# Builds the map reader's fuzz target with clang and runs it, seeded with the shipped maps.
# Usage: tests/fuzz/run.sh [SECONDS] [WORKERS]   (defaults 600 and 1, so it shares the machine)
# The workers are forked processes; a crash in one is saved and the run goes on to its end.
set -euo pipefail
seconds=${1:-600}; workers=${2:-1}
for n in "$seconds" "$workers"; do
  [[ $n =~ ^[1-9][0-9]*$ ]] || { echo "usage: tests/fuzz/run.sh [SECONDS] [WORKERS] (whole numbers from 1)" >&2; exit 2; }
done
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build="$root/build-fuzz"
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root/tests/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j"${CINDER_JOBS:-3}"
corpus="$build/corpus"
mkdir -p "$corpus"
cp -n "$root"/data/maps/*.tmj "$root"/tests/data/maps/*.tmj "$corpus"/ 2>/dev/null || true
# 2 GB and one second an input: a map that takes more is a fault too.
cd "$build"
exec "$build/fuzz_map" "$corpus" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=1 -max_len=65536 \
  -fork="$workers" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 -print_final_stats=1 -artifact_prefix="$build/"
