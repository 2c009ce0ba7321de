#!/usr/bin/env bash
# Builds the map reader's fuzz target with clang and runs it, seeded with the shipped maps.
# Usage: tests/fuzz/run.sh [SECONDS]   (default 600; one worker, so it shares the machine)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build="$root/build-fuzz"
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root/tests/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j"${CINDER_JOBS:-3}"
corpus="$build/corpus"
mkdir -p "$corpus"
cp -n "$root"/data/maps/*.tmj "$root"/tests/data/maps/*.tmj "$corpus"/ 2>/dev/null || true
# 2 GB and one second an input: a map that takes more is a fault too.
cd "$build"  # libFuzzer writes fuzz-0.log to the working folder
exec "$build/fuzz_map" "$corpus" -max_total_time="${1:-600}" -rss_limit_mb=2048 -timeout=1 -max_len=65536 \
  -jobs=1 -workers=1 -print_final_stats=1 -artifact_prefix="$build/"
