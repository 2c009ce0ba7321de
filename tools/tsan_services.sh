#!/usr/bin/env bash
# Builds the services tests with ThreadSanitizer (in build-tsan/) and runs them: the stand-in ads
# SDK delivers its events on a thread of its own, and every payout must reach the main thread
# through the hand-over without a race. Exit 1 on a failure or a reported race.
#   tools/tsan_services.sh [JOBS]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=${1:-4}
build=$root/build-tsan
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCINDER_TESTS=ON -DCINDER_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build "$build" -j"$jobs" --target test_services
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build/tests/test_services" --gtest_filter='Ads.*'
