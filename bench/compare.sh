#!/usr/bin/env bash
# The game beside the plain-SDL floor in the three ways players run it: headless (software
# renderer onto a 1920x1080 surface), a window under X with SDL's default renderer, and a window
# with SDL's software renderer. Each round runs the game's level, the floor, the start menu and
# the built list one after another, so a busy machine weighs on all of them alike; the table
# shows the medians over the rounds and the game's figures as ratios to the floor's.
# Usage: bench/compare.sh [ROUNDS [LEVEL [FRAMES]]]   (MODES="headless gl software" to pick)
# Without $DISPLAY an Xvfb server is started on :${BENCH_DISPLAY:-99} and stopped at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-3}
level=${2:-1}
frames=${3:-600}
modes=${MODES:-headless gl software}

pack=()
if [ -f build/dev/data/pack.stamp ]; then pack=(-DLOOKABOUT_PACK_DIR="$PWD/build/dev/data"); fi
if [ ! -d build/release ]; then cmake --preset release "${pack[@]}" >/dev/null; fi
jobs=$(nproc); ((jobs > 6)) && jobs=6
cmake --build --preset release -j "$jobs" --target lookabout floor >/dev/null
game=build/release/src/lookabout
floor=build/release/bench/floor
data=build/release/data

out=$(mktemp -d /tmp/lookabout-compare.XXXXXX)
xvfb=""
cleanup() {
    if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
    rm -rf "$out"
}
trap cleanup EXIT
if [[ " $modes " != " headless " && -z "${DISPLAY:-}" ]]; then
    command -v Xvfb >/dev/null || { echo "compare.sh: needs Xvfb (scripts/setup)" >&2; exit 2; }
    export DISPLAY=":${BENCH_DISPLAY:-99}"
    Xvfb "$DISPLAY" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    sleep 1
fi

# One run: MODE NAME COMMAND...; the JSON line is kept with the mode and name in front.
measure() {
    local mode=$1 name=$2
    shift 2
    local env=(SDL_AUDIODRIVER=dummy)
    case $mode in
        headless) env+=(SDL_VIDEODRIVER=dummy) ;;
        gl) env+=(SDL_VIDEODRIVER=x11) ;;
        # Without the second variable SDL presents a software frame through Mesa's GL.
        software) env+=(SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0) ;;
    esac
    local line
    line=$(env "${env[@]}" "$@" 2>/dev/null | tail -n 1)
    echo "$mode $name $line" >>"$out/runs"
}

for ((r = 1; r <= rounds; r++)); do
    for mode in $modes; do
        h=(); cap=()
        if [ "$mode" = headless ]; then h=(--headless); else cap=(--cap 60); fi
        prefs="$out/prefs.sqlite"
        measure "$mode" level "$game" "${h[@]}" --prefs "$prefs" --bench level --level "$level" --frames "$frames"
        measure "$mode" floor "$floor" "${h[@]}" "${cap[@]}" --data "$data" --level "$level" --frames "$frames"
        measure "$mode" start_menu "$game" "${h[@]}" --prefs "$prefs" --bench start_menu --frames "$frames"
        # The list builds one entry a frame; twice the frames leave most of them to the built list.
        measure "$mode" select_level "$game" "${h[@]}" --prefs "$prefs" --bench select_level --frames "$((frames * 2))"
    done
done

if [ -n "${KEEP_RUNS:-}" ]; then cp "$out/runs" "$KEEP_RUNS"; fi
fields="first_frame_ms frame_cpu_median_ms frame_cpu_p99_ms process_cpu_median_ms process_cpu_p99_ms peak_rss_kib pixels_drawn_median pixels_drawn_max"
echo "date: $(date -u '+%Y-%m-%d %H:%M UTC'); $(nproc) CPUs; load average before: $(cut -d' ' -f1-3 /proc/loadavg); rounds: $rounds; level $level; $frames frames"
awk -v fields="$fields" '
    function mib(v) { if (v >= 0) return v / 1024; return v }
    function shown(v) { if (v >= 0) return sprintf("%.2f", v); return "-" }
    function median(key,   n, i, j, t, v) {
        n = count[key]
        for (i = 1; i <= n; i++) v[i] = vals[key, i]
        for (i = 2; i <= n; i++) for (j = i; j > 1 && v[j-1] > v[j]; j--) { t = v[j]; v[j] = v[j-1]; v[j-1] = t }
        if (n == 0) return -1
        if (n % 2) return v[(n + 1) / 2]
        return (v[n / 2] + v[n / 2 + 1]) / 2
    }
    {
        mode = $1; name = $2; line = $0
        if (!(mode in seenMode)) { seenMode[mode] = 1; modeOrder[++nModes] = mode }
        nf = split(fields, f, " ")
        for (i = 1; i <= nf; i++) {
            if (match(line, "\"" f[i] "\":[0-9.]+")) {
                v = substr(line, RSTART + length(f[i]) + 3, RLENGTH - length(f[i]) - 3)
                key = mode SUBSEP name SUBSEP f[i]
                vals[key, ++count[key]] = v + 0
            }
        }
    }
    END {
        nf = split(fields, f, " ")
        for (m = 1; m <= nModes; m++) {
            mode = modeOrder[m]
            printf "\n%s\n\n| figure | floor | level | ratio | start menu | built list |\n|---|---|---|---|---|---|\n", mode
            for (i = 1; i <= nf; i++) {
                fl = median(mode SUBSEP "floor" SUBSEP f[i]); lv = median(mode SUBSEP "level" SUBSEP f[i])
                sm = median(mode SUBSEP "start_menu" SUBSEP f[i]); sl = median(mode SUBSEP "select_level" SUBSEP f[i])
                name = f[i]
                if (name == "peak_rss_kib") { name = "peak_rss_mib"; fl = mib(fl); lv = mib(lv); sm = mib(sm); sl = mib(sl) }
                ratio = "-"
                if (fl > 0 && lv >= 0) ratio = sprintf("%.2f", lv / fl)
                printf "| %s | %s | %s | %s | %s | %s |\n", name, shown(fl), shown(lv), ratio, shown(sm), shown(sl)
            }
        }
    }' "$out/runs"
echo
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
