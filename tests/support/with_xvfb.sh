#!/usr/bin/env bash
# Runs a command on an X server of its own (Xvfb at 1920x1080, on the first free display) with a
# window manager, so window tests meet a real X11 desktop; both go when the command ends.
set -euo pipefail
dir=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; rm -rf "$dir"' EXIT
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$dir/display" 2>"$dir/log" &
xvfb=$!
for _ in $(seq 1 100); do
    [[ -s $dir/display ]] && break
    kill -0 "$xvfb" 2>/dev/null || { cat "$dir/log" >&2; exit 1; }
    sleep 0.1
done
[[ -s $dir/display ]] || { echo "with_xvfb: Xvfb did not start" >&2; exit 1; }
DISPLAY=:$(head -n1 "$dir/display")
export DISPLAY
# A desktop has a window manager, and fullscreen on X11 is its business: openbox, small and
# standard, keeps windows as a player's desktop would. Ready once it names itself on the root.
openbox --sm-disable --config-file /dev/null >"$dir/wm.log" 2>&1 &
wm=$!
trap 'kill "$wm" "$xvfb" 2>/dev/null || true; wait "$wm" "$xvfb" 2>/dev/null || true; rm -rf "$dir"' EXIT
for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    kill -0 "$wm" 2>/dev/null || { cat "$dir/wm.log" >&2; exit 1; }
    sleep 0.1
done
"$@"
