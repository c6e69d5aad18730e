#!/usr/bin/env bash
# The repeatable cost figure: instructions executed by 600 headless frames of level 1 (start-up
# excluded), counted by callgrind on the optimised build. Usage: bench/callgrind.sh [LEVEL [FRAMES]]
set -euo pipefail
cd "$(dirname "$0")/.."
level=${1:-1}
frames=${2:-600}

command -v valgrind >/dev/null || { echo "callgrind.sh: needs valgrind (apt-get install valgrind)" >&2; exit 2; }
# A pack made by the dev build is borrowed rather than generated again.
pack=()
if [ -f build/dev/data/pack.stamp ]; then pack=(-DLOOKABOUT_PACK_DIR="$PWD/build/dev/data"); fi
if [ ! -d build/release ]; then cmake --preset release "${pack[@]}" >/dev/null; fi
cmake --build --preset release -j"$(nproc)" --target lookabout >/dev/null

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# Only instructions inside the engine's frame count: loading, decoding and set-up are the
# first-frame figure's business, not this one's.
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
valgrind --tool=callgrind --callgrind-out-file="$out/callgrind.out" \
    --collect-atstart=no --toggle-collect='lb::Engine::frame(float)' \
    build/release/src/lookabout --headless --prefs "$out/prefs.sqlite" \
    --bench level --level "$level" --frames "$frames" >"$out/bench.json" 2>"$out/valgrind.log" \
    || { cat "$out/valgrind.log" >&2; exit 1; }
# awk reads to the end: leaving early would end callgrind_annotate on a broken pipe, which
# pipefail turns into a silent exit of this script.
total=$(callgrind_annotate "$out/callgrind.out" 2>/dev/null |
    awk '/PROGRAM TOTALS/ && !done {gsub(",", "", $1); print $1; done = 1}')
per=$((total / frames))
echo "{\"program\":\"lookabout\",\"scene\":\"level\",\"level\":$level,\"frames\":$frames,\"instructions\":$total,\"instructions_per_frame\":$per}"
