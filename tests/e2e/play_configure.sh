#!/usr/bin/env bash
# ./play on a machine without the test packages: its build configures with GoogleTest and Google
# Benchmark hidden from CMake and offers the game alone, while ./test's build still insists on them
# (so hiding them is what the first check really survived).
set -u
src=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
hide=(-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)
fail=0

if bash "$src/scripts/setup.sh" play --configure-only --build-dir "$tmp/play" -- "${hide[@]}" >"$tmp/play.log" 2>&1; then
  echo "ok ./play's build configures without GoogleTest and Google Benchmark"
  targets=$(cmake --build "$tmp/play" --target help 2>&1)
  if grep -qw cinderhop <<<"$targets"; then echo "ok the game is a target"
  else echo "FAIL: no cinderhop target"; fail=1; fi
  stray=$(grep -Eo '\b(test_[a-z_]+|core_frame|physics_raycast)\b' <<<"$targets" | sort -u | tr '\n' ' ')
  if [ -z "$stray" ]; then echo "ok no test or benchmark targets"
  else echo "FAIL: targets that need the hidden packages: $stray"; fail=1; fi
else
  echo "FAIL: ./play's build does not configure without the test packages:"; cat "$tmp/play.log"; fail=1
fi

if bash "$src/scripts/setup.sh" test --configure-only --build-dir "$tmp/test" -- "${hide[@]}" >"$tmp/test.log" 2>&1; then
  echo "FAIL: ./test's build configured with GoogleTest hidden: the packages were not hidden"; fail=1
elif grep -q GTest "$tmp/test.log"; then echo "ok ./test's build requires GoogleTest"
else echo "FAIL: ./test's build failed for another reason:"; cat "$tmp/test.log"; fail=1; fi
exit "$fail"
