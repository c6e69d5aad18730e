#!/usr/bin/env bash
# Takes the software centre's screenshots with the headless driver: the start menu, the level
# list, level 1 in play and level 1 won, at 1920x1080, in English, from a fixed seed.
# Usage: screenshots.sh BINARY DATA_DIR OUT_DIR
set -euo pipefail
binary=$1 data=$2 out=$3
source "$(dirname "$0")/driver.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
DRIVE_LOG=$work/log
drive_start "$binary" --data "$data" --prefs "$work/prefs.sqlite" --size 1920x1080 --lang en \
    --seed 7

shot() { ask "screenshot $out/$1.png"; }

wait_for button_play && ask "frames 60" && shot start_menu
ask "tap button_play" && wait_for level_item_1 && ask "frames 60" && shot select_level
ask "tap level_item_1" && wait_for_items && ask "frames 60" && shot level
win_level && ask "frames 240" && shot level_won
drive_stop
