#!/usr/bin/env bash
# Monkey: 100 000 random taps, drags and back presses (or as many as given) over every scene
# from a fixed seed under the sanitizers; fails on a crash, a sanitizer report or a broken
# rule of play. Usage: bench/monkey.sh [ACTIONS [SEED]]
set -euo pipefail
cd "$(dirname "$0")/.."
actions=${1:-100000}
seed=${2:-20240611}

[ -f build/dev/data/pack.stamp ] || { cmake --preset dev >/dev/null; cmake --build --preset dev -j"$(nproc)"; }
[ -d build/asan ] || cmake --preset asan -DLOOKABOUT_PACK_DIR="$PWD/build/dev/data" >/dev/null
cmake --build --preset asan -j"$(nproc)" --target lookabout_tests

LOOKABOUT_MONKEY_ACTIONS="$actions" LOOKABOUT_MONKEY_SEED="$seed" \
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
LSAN_OPTIONS="suppressions=$PWD/cmake/lsan.supp:print_suppressions=0" \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    build/asan/tests/lookabout_tests --gtest_filter='Monkey.*'
