#!/usr/bin/env bash
# Shared set-up of ./play and ./test: install missing Debian packages, then configure and build.
# Usage: scripts/setup.sh play|test [--configure-only] [--build-dir DIR] [-- extra cmake args]
#   play: Release in build/, the game's packages only, builds the game alone (tests off; benchmarks
#         configured when Google Benchmark is present, built only when asked for).
#   test: Debug with the sanitizers in build-test/, the game's and the tests' packages, builds all.
#   --configure-only: no installing and no building; configures DIR, which must be new or empty
#         (the check that ./play configures on a machine without the test packages uses it).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
profile=${1:-}; shift || true
configure_only=0; build_dir=""; extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    --configure-only) configure_only=1 ;;
    --build-dir) build_dir=$2; shift ;;
    --) shift; extra=("$@"); break ;;
    *) echo "setup.sh: unknown argument '$1'" >&2; exit 2 ;;
  esac
  shift
done

target=()
case "$profile" in
  play)
    build_type=Release; lists=("$root/scripts/deps.txt")
    cmake_args=(-DCINDER_TESTS=OFF -DCINDER_BENCH=AUTO); target=(--target cinderhop)
    build_dir=${build_dir:-$root/build} ;;
  test)
    build_type=Debug; lists=("$root/scripts/deps.txt" "$root/scripts/deps-test.txt")
    cmake_args=(-DCINDER_TESTS=ON -DCINDER_BENCH=ON -DCINDER_SANITIZE=ON)
    [ "${CI:-}" = "true" ] && cmake_args+=(-DCINDER_WERROR=ON)
    build_dir=${build_dir:-$root/build-test} ;;
  *) echo "usage: setup.sh play|test [--configure-only] [--build-dir DIR] [-- cmake args]" >&2; exit 2 ;;
esac
cmake_args+=("${extra[@]}")

configure() {
  cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE="$build_type" "${cmake_args[@]}" >/dev/null
}
if [ "$configure_only" = 1 ]; then
  if [ -e "$build_dir" ] && [ -n "$(ls -A "$build_dir")" ]; then
    echo "setup.sh: --configure-only needs a new or empty folder, not $build_dir" >&2; exit 2
  fi
  configure
  exit 0
fi

missing=()
for list in "${lists[@]}"; do
  while read -r pkg; do
    case "$pkg" in ''|'#'*) continue ;; esac
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done < "$list"
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

[ -f "$build_dir/CMakeCache.txt" ] || configure
# CINDER_JOBS caps the build jobs (several builds on one machine share its cores and memory).
cmake --build "$build_dir" -j"${CINDER_JOBS:-$(nproc)}" "${target[@]}"
