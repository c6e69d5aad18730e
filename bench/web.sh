#!/usr/bin/env bash
# The browser build beside the native game and the plain-SDL floor, on level 1: one JSON line
# per program. Needs the release build (game and floor), the dev build's pack and the web
# build; with DISPLAY set the native game and the floor are measured in a window too.
#
#   bench/web.sh [FRAMES]
set -euo pipefail
cd "$(dirname "$0")/.."
frames=${1:-600}
data=build/dev/data
game=build/release/src/lookabout
floor=build/release/bench/floor
for f in "$game" "$floor" build/web/site/index.html; do
    [[ -e $f ]] || { echo "bench/web.sh: $f is missing (build release and web first)" >&2; exit 1; }
done

prefs=$(mktemp /tmp/lookabout-bench-XXXXXX.sqlite)
trap 'rm -f "$prefs" "$prefs"-*' EXIT
"$floor" --headless --data "$data" --level 1 --frames "$frames"
"$game" --headless --data "$data" --prefs "$prefs" --bench level --level 1 --frames "$frames"
if [[ -n "${DISPLAY:-}" ]]; then
    "$floor" --data "$data" --level 1 --frames "$frames"
    "$game" --data "$data" --prefs "$prefs" --bench level --level 1 --frames "$frames"
fi
FRAMES=$frames node bench/web/web_bench.mjs
