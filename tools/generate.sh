#!/usr/bin/env bash
# Regenerate all art and sound under data/. Needs Debian's python3 with PIL and
# numpy (python3-pil, python3-numpy); music is encoded with oggenc (vorbis-tools)
# when it is installed, else written as WAV.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
py=/usr/bin/python3
"$py" "$here/gen_art.py"
"$py" "$here/gen_sound.py"
