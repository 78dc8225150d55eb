#!/bin/sh
# Regenerates every sheet and picture under resources/ from the drawings in art/.
# Needs python3, rsvg-convert (librsvg2-bin), cmake, ninja and libstb-dev.
set -e
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${ART_BUILD_DIR:-$ROOT/build/art}
cmake -S "$ROOT/tools/art" -B "$BUILD/tools" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD/tools" -j4 >/dev/null
python3 "$ROOT/tools/art/build_art.py" --build "$BUILD" "$@"
