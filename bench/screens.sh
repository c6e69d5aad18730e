#!/usr/bin/env bash
# Takes the same set of headless driver screenshots from two builds and compares them pixel for
# pixel (ImageMagick's `compare -metric AE`: the number of pixels that differ, 0 when the same),
# so a change meant to move code and not pictures can show it moved none. Each screen shape
# plays one run: the start menu, its settings, the level list, level 1 as its items show and
# after two finds, the win panel; then a text-mode level (3) opened directly.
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

# take BUILD OUT: every shot of every shape into OUT/<shape>/<name>.png.
take() {
    local build=$1 out=$2 shape work dir name round
    local binary=$build/src/lookabout data=$build/data
    [ -x "$binary" ] || { echo "screens: no game at $binary" >&2; return 2; }
    [ -f "$data/pack.stamp" ] || { echo "screens: no level pack at $data" >&2; return 2; }
    work=$(mktemp -d /tmp/lookabout-screens.XXXXXX)
    for shape in $shapes; do
        dir=$out/$shape
        mkdir -p "$dir"
        shot() { ask "screenshot $dir/$1.png"; }
        DRIVE_LOG=$work/log
        rm -f "$work/prefs.sqlite"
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
            shot level_1_won; } || die "$shape: level 1 was not won"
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
    rm -rf "$work"
}

# compare REF NEW: one line per shot; status 1 when a shot differs or is missing on one side.
compare_shots() {
    local ref=$1 new=$2 status=0 rel ae
    printf '%-36s %s\n' shot "pixels that differ"
    while IFS= read -r rel; do
        if [ ! -f "$new/$rel" ]; then
            printf '%-36s %s\n' "$rel" "missing in $new"
            status=1
            continue
        fi
        # compare answers 1 when the pictures differ and prints the count on stderr.
        ae=$(compare -metric AE "$ref/$rel" "$new/$rel" null: 2>&1 >/dev/null || true)
        printf '%-36s %s\n' "$rel" "$ae"
        [ "$ae" = 0 ] || status=1
    done < <(cd "$ref" && find . -name '*.png' | sed 's|^\./||' | sort)
    while IFS= read -r rel; do
        [ -f "$ref/$rel" ] || { printf '%-36s %s\n' "$rel" "missing in $ref"; status=1; }
    done < <(cd "$new" && find . -name '*.png' | sed 's|^\./||' | sort)
    return $status
}

case ${1:-} in
    take) take "$2" "$3" ;;
    compare) compare_shots "$2" "$3" ;;
    "" | -h | --help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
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
