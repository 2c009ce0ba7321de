#!/usr/bin/env bash
# Shared set-up of ./play and ./test: install missing Debian packages, then configure and build.
# Usage: scripts/setup.sh BUILD_DIR BUILD_TYPE [package-list ...] [-- extra cmake args]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=$1; build_type=$2; shift 2
lists=(); cmake_args=()
while [ $# -gt 0 ]; do
  if [ "$1" = "--" ]; then shift; cmake_args=("$@"); break; fi
  lists+=("$1"); shift
done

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

if [ ! -f "$root/$build_dir/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$root/$build_dir" -DCMAKE_BUILD_TYPE="$build_type" "${cmake_args[@]}" >/dev/null
fi
# CINDER_JOBS caps the build jobs (several builds on one machine share its cores and memory).
cmake --build "$root/$build_dir" -j"${CINDER_JOBS:-$(nproc)}"
