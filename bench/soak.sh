#!/usr/bin/env bash
# Soak: plays every level (or the ones given, e.g. "1,2,157") under AddressSanitizer and
# UndefinedBehaviorSanitizer with leak checking; fails on a leak, a sanitizer report, a broken
# rule of play or memory at the end more than a tenth above memory after level 10.
# Usage: bench/soak.sh [all|LIST]
set -euo pipefail
cd "$(dirname "$0")/.."
levels=${1:-all}

# The sanitizer build plays on the dev build's pack.
[ -f build/dev/data/pack.stamp ] || { cmake --preset dev >/dev/null; cmake --build --preset dev -j"$(nproc)"; }
[ -d build/asan ] || cmake --preset asan -DLOOKABOUT_PACK_DIR="$PWD/build/dev/data" >/dev/null
cmake --build --preset asan -j"$(nproc)" --target lookabout_tests

LOOKABOUT_SOAK_LEVELS="$levels" \
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:quarantine_size_mb=16 \
LSAN_OPTIONS="suppressions=$PWD/cmake/lsan.supp:print_suppressions=0" \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    build/asan/tests/lookabout_tests --gtest_filter='Soak.*'
