#!/usr/bin/env bash
# The zoom's cost, side by side with the plain-SDL floor: level frames at 1x and at 4x held
# still, and frames while two fingers pinch or one pans, headless and (when DISPLAY is set) in
# a window with SDL's software renderer. Each program runs three times in turn; the middle
# median and p99 per frame (ms) are printed with their ratio to the floor's median.
# Usage: bench/zoom.sh [LEVEL [FRAMES]]
set -euo pipefail
cd "$(dirname "$0")/.."
level=${1:-1}
frames=${2:-600}

pack=()
if [ -f build/dev/data/pack.stamp ]; then pack=(-DLOOKABOUT_PACK_DIR="$PWD/build/dev/data"); fi
if [ ! -d build/release ]; then cmake --preset release "${pack[@]}" >/dev/null; fi
cmake --build --preset release -j"$(nproc)" --target lookabout floor >/dev/null
data=build/release/data
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# The middle of three runs of a command, by its median frame.
middle() {
    for _ in 1 2 3; do "$@" 2>/dev/null | tail -1; done |
        sed -E 's/.*"frame_cpu_median_ms":([0-9.]+),"frame_cpu_p99_ms":([0-9.]+).*/\1 \2/' |
        sort -n | sed -n 2p
}

run_mode() {
    local mode=$1
    shift
    local floor_args=(--data "$data" --level "$level" --frames "$frames")
    local game_args=(--prefs "$out/prefs.sqlite" --data "$data" --bench level --level "$level"
                     --frames "$frames")
    if [ "$mode" = headless ]; then
        floor_args+=(--headless)
        game_args+=(--headless)
    else
        # The floor's window is 1280x720; the game's is made the same.
        game_args+=(--size 1280x720)
    fi
    local floor
    floor=$(middle build/release/bench/floor "${floor_args[@]}")
    local base=${floor%% *}
    printf '%s floor: %s\n' "$mode" "$floor"
    for what in "--zoom 1" "--zoom 4" "--gesture pinch" "--gesture pan"; do
        local got
        # shellcheck disable=SC2086 # the option and its value are two words
        got=$(middle build/release/src/lookabout "${game_args[@]}" $what)
        awk -v m="$mode" -v w="$what" -v g="$got" -v b="$base" \
            'BEGIN { split(g, f, " "); printf "%s %s: %s (median %.2f x floor)\n", m, w, g, f[1] / b }' 
    done
}

SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy run_mode headless
if [ -n "${DISPLAY:-}" ]; then
    SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 SDL_AUDIODRIVER=dummy run_mode window
fi
