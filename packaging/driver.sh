# Shell helpers that play the game through its headless driver over a pipe: one command out,
# one JSON line back. Sourced by the screenshot maker and by the package test.

# drive_start BINARY ARGS...: starts the driver; its stderr goes to $DRIVE_LOG (or /dev/null).
drive_start() {
    coproc GAME { "$@" --headless --script - 2>>"${DRIVE_LOG:-/dev/null}"; }
}

# ask COMMAND: sends one command and puts the answer in $answer; fails on an error answer or
# when the game stops answering. With $DRIVE_ANSWERS set, each command and its answer are
# appended to that file as one line.
ask() {
    printf '%s\n' "$1" >&"${GAME[1]}"
    if ! IFS= read -r -t 120 answer <&"${GAME[0]}"; then
        echo "driver: no answer to '$1'" >&2
        return 1
    fi
    if [ -n "${DRIVE_ANSWERS:-}" ]; then printf '%s\t%s\n' "$1" "$answer" >>"$DRIVE_ANSWERS"; fi
    if [[ $answer == '{"error"'* ]]; then
        echo "driver: '$1' answered $answer" >&2
        return 1
    fi
}

drive_stop() {
    ask exit || true
    wait "$GAME_PID" 2>/dev/null || true
}

# wait_for NAME: runs frames until the object NAME is shown (at most about 20 game seconds).
wait_for() {
    local tries
    for tries in $(seq 1 40); do
        printf '%s\n' "state $1" >&"${GAME[1]}"
        IFS= read -r -t 120 answer <&"${GAME[0]}" || return 1
        [[ $answer == *'"activeInHierarchy":true'* ]] && return 0
        ask "frames 30" || return 1
    done
    echo "driver: '$1' never showed" >&2
    return 1
}

# Runs frames until the level shows its first items to find.
wait_for_items() {
    local tries
    for tries in $(seq 1 40); do
        ask "scene" || return 1
        if [[ $answer == '{"scene":"level"}' ]]; then
            ask "find item_1_" || return 1
            [[ $answer != '{"objects":[]}' ]] && return 0
        fi
        ask "frames 30" || return 1
    done
    echo "driver: the level showed no items" >&2
    return 1
}

# From the start menu through the level list into level 1, up to its first items.
open_level_1() {
    wait_for button_play && ask "tap button_play" && wait_for level_item_1 &&
        ask "frames 30" && ask "tap level_item_1" && wait_for_items
}

# Taps every item the level shows until the win panel is up (twelve finds).
win_level() {
    local round name
    for round in $(seq 1 40); do
        ask "state background_win" || return 1
        [[ $answer == *'"activeInHierarchy":true'* ]] && return 0
        ask "find item_1_" || return 1
        for name in $(grep -o 'item_1_[0-9]*' <<<"$answer"); do
            ask "tap $name" && ask "frames 20" || return 1
        done
        ask "frames 30" || return 1
    done
    echo "driver: level 1 was not won" >&2
    return 1
}
