#!/usr/bin/env bash
# Every C++ file of src/, tests/ and bench/ is formatted as the committed .clang-format says.
# Fix with: clang-format -i FILE (or every file: git ls-files '*.cpp' '*.hpp' | xargs clang-format -i).
set -u
src=$2
cd "$src" || exit 1
command -v clang-format >/dev/null || { echo "FAIL: clang-format is not installed (scripts/deps-test.txt lists it)"; exit 1; }
mapfile -t files < <(git ls-files 'src/*.cpp' 'src/*.hpp' 'tests/*.cpp' 'tests/*.hpp' 'bench/*.cpp' 'bench/*.hpp' 2>/dev/null ||
    find src tests bench -name '*.cpp' -o -name '*.hpp')
bad=()
for f in "${files[@]}"; do
    [[ -f $f ]] || continue
    clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if ((${#bad[@]})); then
    echo "FAIL: ${#bad[@]} file(s) not formatted (clang-format -i to fix):"; printf '  %s\n' "${bad[@]}"; exit 1
fi
echo "ok: ${#files[@]} files formatted"
