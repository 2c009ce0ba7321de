#!/usr/bin/env bash
# Folders depend one way: no file of src/ includes a header of a folder above its own (or of a
# peer on the same line) in the order that src/README.md lists in its ```layers block.
set -u
src=$2

# check_tree DIR: prints one line per include against the order; exit 1 if any.
check_tree() {
    local dir=$1
    (
        cd "$dir" || exit 1
        [[ -f src/README.md ]] || { echo "src/README.md is missing"; exit 1; }
        # The project's own headers start with a folder of src/ or of src/platform/.
        local roots
        roots=$(find src src/platform -mindepth 1 -maxdepth 1 -type d -printf '%P\n' 2>/dev/null | sort -u | tr '\n' ' ')
        find src -name '*.cpp' -o -name '*.hpp' -o -name '*.h' | sort |
            xargs -r grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' |
            awk -v roots="$roots" '
            BEGIN {
                while ((getline line < "src/README.md") > 0) {
                    if (line ~ /^```layers[[:space:]]*$/) { on = 1; continue }
                    if (on && line ~ /^```/) break
                    if (on && line ~ /[^[:space:]]/) {
                        n = split(line, w, /[[:space:]]+/)
                        for (i = 1; i <= n; i++) if (w[i] != "") rank[w[i]] = level
                        level++
                    }
                }
                if (level == 0) { print "src/README.md has no ```layers block"; bad = 1; exit 1 }
                split(roots, r, " ")
                for (i in r) if (r[i] != "") root[r[i]] = 1
            }
            # The listed folder a path lies in: the longest one that prefixes it.
            function folder(p,   f, best) {
                best = ""
                for (f in rank) if (index(p, f "/") == 1 && length(f) > length(best)) best = f
                return best
            }
            # An include relative to the file ("../flow/X.hpp") as a path under src/.
            function resolved(dir, p,   n, parts, out, k, i) {
                n = split(dir "/" p, parts, "/"); k = 0
                for (i = 1; i <= n; i++) {
                    if (parts[i] == "" || parts[i] == ".") continue
                    if (parts[i] == "..") { if (k > 0) k--; continue }
                    out[++k] = parts[i]
                }
                p = ""
                for (i = 1; i <= k; i++) p = p (i > 1 ? "/" : "") out[i]
                return p
            }
            {
                file = $0; sub(/:.*/, "", file)
                rest = substr($0, length(file) + 2)
                lineno = rest; sub(/:.*/, "", lineno)
                inc = rest; sub(/^[^"<]*["<]/, "", inc); sub(/[">].*$/, "", inc)
                shown = inc
                if (inc ~ /^\.\.?\//) { dir = substr(file, 5); sub(/\/[^\/]*$/, "", dir); inc = resolved(dir, inc) }
                own = folder(substr(file, 5))
                if (own == "") {
                    if (!(file in told)) print file ": its folder is not in the order of src/README.md"
                    told[file] = 1; bad = 1; next
                }
                to = folder(inc)
                if (to == "") {
                    first = inc; sub(/\/.*/, "", first)
                    if (first in root || inc ~ /^platform\//) {
                        print file ":" lineno ": includes \"" shown "\", whose folder is not in the order of src/README.md"
                        bad = 1
                    }
                    next
                }
                if (to == own || rank[to] < rank[own]) next
                how = rank[to] == rank[own] ? "a peer of" : "above"
                print file ":" lineno ": includes \"" shown "\", but " to " is " how " " own " (src/README.md)"
                bad = 1
            }
            END { exit bad }'
    )
}

fail=0

# The check itself: a tiny tree with one include up, one across and one allowed.
fixture=$(mktemp -d); trap 'rm -rf "$fixture"' EXIT
mkdir -p "$fixture/src/low" "$fixture/src/high" "$fixture/src/platform/core" "$fixture/src/platform/ui" \
    "$fixture/src/platform/input"
printf '```layers\nplatform/core\nplatform/ui platform/input\nlow\nhigh\n```\n' > "$fixture/src/README.md"
printf '#include "high/B.hpp"\n#include <vector>\n#include "../high/C.hpp"\n#include "./A.hpp"\n' > "$fixture/src/low/A.cpp"
printf '#include "low/A.hpp"\n#include "platform/core/C.hpp"\n' > "$fixture/src/high/B.cpp"
printf '#include "platform/input/I.hpp"\n' > "$fixture/src/platform/ui/U.cpp"
out=$(check_tree "$fixture")
want=('src/low/A.cpp:1: includes "high/B.hpp", but high is above low'
      'src/low/A.cpp:3: includes "../high/C.hpp", but high is above low'
      'src/platform/ui/U.cpp:1: includes "platform/input/I.hpp", but platform/input is a peer of platform/ui')
for w in "${want[@]}"; do
    grep -qF -- "$w" <<<"$out" || { echo "FAIL self-test: the check did not report: $w"; echo "$out"; fail=1; }
done
[[ $(grep -c . <<<"$out") -eq 3 ]] || { echo "FAIL self-test: expected three faults, got:"; echo "$out"; fail=1; }

if ! out=$(check_tree "$src"); then
    echo "FAIL: includes against the folder order of src/README.md:"
    echo "$out" | sed 's/^/  /'
    fail=1
fi
((fail)) || echo "ok: every include of src/ follows the folder order"
exit $fail
