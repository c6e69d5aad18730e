#!/usr/bin/env bash
# Takes the same set of headless driver screenshots from two builds and compares them pixel for
# pixel (ImageMagick's `compare -metric AE`: the number of pixels that differ, 0 when the same),
# and the driver's answers on the way line for line, so a change meant to move code and not
# behaviour can show it moved none. Each screen shape plays one run: the start menu, its
# settings, the level list, level 1 as its items show and after two finds, the win panel, what
# sounds played and what was stored; then a text-mode level (3) opened directly.
# Usage:
#   bench/screens.sh take BUILD OUT        shots of BUILD (a build folder: src/lookabout, data/)
#   bench/screens.sh compare REF NEW       compares two folders of shots; 1 if any differ
#   bench/screens.sh BUILD_A BUILD_B       both builds' shots into a temporary folder, compared
# SHAPES="1920x1080 1688x780" picks the screen sizes (a large screen and a phone's canvas).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../packaging/driver.sh"
shapes=${SHAPES:-1920x1080 1688x780}

die() {
    echo "screens: $*" >&2
    exit 1
}

# take BUILD OUT: every shot of every shape into OUT/<shape>/<name>.png, the driver's answers
# into OUT/<shape>/answers.txt. The game runs in OUT, so the answers name the same files.
take() {
    local build out shape work name round
    build=$(cd "$1" && pwd)
    mkdir -p "$2"
    out=$(cd "$2" && pwd)
    local binary=$build/src/lookabout data=$build/data
    [ -x "$binary" ] || die "no game at $binary"
    [ -f "$data/pack.stamp" ] || die "no level pack at $data"
    work=$(mktemp -d /tmp/lookabout-screens.XXXXXX)
    cd "$out"
    for shape in $shapes; do
        mkdir -p "$shape"
        shot() { ask "screenshot $shape/$1.png"; }
        DRIVE_LOG=$work/log
        DRIVE_ANSWERS=$out/$shape/answers.txt
        rm -f "$work/prefs.sqlite" "$DRIVE_ANSWERS"
        drive_start "$binary" --data "$data" --prefs "$work/prefs.sqlite" --size "$shape" \
            --lang en --seed 7
        { wait_for button_play && ask "frames 60" && shot start_menu &&
            ask "tap button_settings" && ask "frames 70" && shot settings &&
            ask "back" && ask "frames 70" &&
            ask "tap button_play" && wait_for level_item_1 && ask "frames 60" &&
            shot select_level &&
            ask "tap level_item_1" && wait_for_items && ask "frames 60" && shot level_1; } ||
            die "$shape: the menus or level 1 did not show"
        ask "find item_1_" || die "$shape: no answer"
        for name in $(grep -o 'item_1_[0-9]*' <<<"$answer" | head -n 2); do
            { ask "tap $name" && ask "frames 20"; } || die "$shape: $name could not be found"
        done
        { ask "frames 40" && shot level_1_two_found && win_level && ask "frames 240" &&
            shot level_1_won && ask "sounds" && ask "prefs"; } || die "$shape: level 1 was not won"
        drive_stop

        rm -f "$work/prefs.sqlite"
        drive_start "$binary" --data "$data" --prefs "$work/prefs.sqlite" --size "$shape" \
            --lang en --seed 7 --level 3
        for round in $(seq 1 41); do
            ((round <= 40)) || die "$shape: level 3 showed no items"
            ask "scene" || die "$shape: no answer"
            if [[ $answer == '{"scene":"level"}' ]]; then
                ask "find item_1_" || die "$shape: no answer"
                [[ $answer != '{"objects":[]}' ]] && break
            fi
            ask "frames 30" || die "$shape: no answer"
        done
        { ask "frames 60" && shot level_3_text; } || die "$shape: level 3 was not shot"
        drive_stop
    done
    unset DRIVE_ANSWERS
    cd - >/dev/null
    rm -rf "$work"
}

# compare REF NEW: one line per shot and per answers file; status 1 when anything differs or is
# missing on one side.
compare_shots() {
    local ref=$1 new=$2 status=0 rel ae
    printf '%-36s %s\n' shot "pixels that differ"
    while IFS= read -r rel; do
        if [ ! -f "$new/$rel" ]; then
            printf '%-36s %s\n' "$rel" "missing in $new"
            status=1
            continue
        fi
        if [[ $rel == *.txt ]]; then
            ae=$(diff "$ref/$rel" "$new/$rel" | grep -c '^[<>]' || true)
            printf '%-36s %s\n' "$rel" "$ae lines differ"
        else
            # compare answers 1 when the pictures differ and prints the count on stderr.
            ae=$(compare -metric AE "$ref/$rel" "$new/$rel" null: 2>&1 >/dev/null || true)
            printf '%-36s %s\n' "$rel" "$ae"
        fi
        [ "${ae%% *}" = 0 ] || status=1
    done < <(cd "$ref" && find . -name '*.png' -o -name 'answers.txt' | sed 's|^\./||' | sort)
    while IFS= read -r rel; do
        [ -f "$ref/$rel" ] || { printf '%-36s %s\n' "$rel" "missing in $ref"; status=1; }
    done < <(cd "$new" && find . -name '*.png' -o -name 'answers.txt' | sed 's|^\./||' | sort)
    return $status
}

case ${1:-} in
    take) take "$2" "$3" ;;
    compare) compare_shots "$2" "$3" ;;
    "" | -h | --help) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
    *)
        out=$(mktemp -d /tmp/lookabout-screens.XXXXXX)
        take "$1" "$out/a"
        take "$2" "$out/b"
        status=0
        compare_shots "$out/a" "$out/b" || status=$?
        echo "shots in $out"
        exit $status
        ;;
esac
