#!/usr/bin/env bash
# Checks the built packages (the game's and, beside it, its architecture-independent data) the
# way the Debian ecosystem and a player would: lintian (no errors) on both,
# desktop-file-validate and appstreamcli on the files inside it, the desktop entry's Exec and
# Icon found inside the package, every screenshot the metainfo names taken, and the unpacked
# binary playing start menu -> level 1 -> win with its data found from its own folder.
# Usage: check_package.sh DEB SCREENSHOT_DIR (the data package is the lookabout-data_*_all.deb
# beside DEB)
set -euo pipefail
deb=$1 shots=$2
source "$(dirname "$0")/driver.sh"

fail() { echo "check_package: $*" >&2; exit 1; }
data_debs=("$(dirname "$deb")"/lookabout-data_*_all.deb)
[[ ${#data_debs[@]} -eq 1 && -f ${data_debs[0]} ]] || fail "no single lookabout-data package beside $deb"
data_deb=${data_debs[0]}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/unpacked
dpkg-deb -x "$deb" "$root"
dpkg-deb -x "$data_deb" "$root"

echo "-- lintian"
# (Root is fine here: lintian only reads the package. Its warning about it is dropped.)
if ! lintian --fail-on error,warning "$deb" "$data_deb" 2>&1 |
    { grep -v "running with root privileges" || true; }; then
    fail "lintian reports errors or warnings"
fi

echo "-- the two packages"
[[ $(dpkg-deb -f "$data_deb" Architecture) == all ]] || fail "the data package is not Architecture: all"
version=$(dpkg-deb -f "$deb" Version)
[[ $(dpkg-deb -f "$deb" Depends) == *"lookabout-data (= $version)"* ]] ||
    fail "the game does not depend on its own version of the data: $(dpkg-deb -f "$deb" Depends)"
game_files=$(dpkg-deb -c "$deb")
data_files=$(dpkg-deb -c "$data_deb")
! grep -q '/usr/share/games/lookabout/.' <<<"$game_files" || fail "the game package carries data"
[[ $data_files == *"/usr/share/games/lookabout/levels/1/background.jpg"* ]] ||
    fail "the data package lacks level 1"
! grep -q '/usr/games/.' <<<"$data_files" || fail "the data package carries a program"
for pkg in lookabout lookabout-data; do
    [[ -f $root/usr/share/doc/$pkg/copyright && -f $root/usr/share/doc/$pkg/changelog.gz ]] ||
        fail "$pkg lacks its copyright or changelog"
done

echo "-- desktop entry"
desktop=$root/usr/share/applications/lookabout.desktop
[[ -f $desktop ]] || fail "no desktop entry"
desktop-file-validate "$desktop"
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
icon_name=$(sed -n 's/^Icon=//p' "$desktop")
# Exec is looked up on the PATH, where Debian's games live in /usr/games.
found=""
for dir in usr/games usr/bin; do
    [[ -x $root/$dir/$exec_name ]] && found=$dir/$exec_name
done
[[ -n $found ]] || fail "Exec=$exec_name is not a program in the package"
for size in 48 64 128 256; do
    icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/$icon_name.png
    [[ -f $icon ]] || fail "Icon=$icon_name has no ${size}x${size} picture"
    [[ $(/usr/bin/identify -format '%wx%h' "$icon") == "${size}x${size}" ]] ||
        fail "the ${size}x${size} icon is $(/usr/bin/identify -format '%wx%h' "$icon")"
done

echo "-- metainfo"
metainfo=$(find "$root/usr/share/metainfo" -name '*.metainfo.xml')
[[ $(wc -l <<<"$metainfo") -eq 1 && -f $metainfo ]] || fail "expected one metainfo file"
appstreamcli validate --no-net "$metainfo"
grep -q '<launchable type="desktop-id">lookabout.desktop</launchable>' "$metainfo" ||
    fail "the metainfo does not launch lookabout.desktop"
for shot in $(grep -o '[a-z_]*\.png</image>' "$metainfo" | sed 's|</image>||'); do
    [[ -s $shots/$shot ]] || fail "the metainfo names $shot, which was not taken"
done

echo "-- what the package leaves out"
layouts=$(find "$root" -name layout.txt | wc -l)
[[ $layouts -eq 0 ]] || fail "the package carries $layouts layout files the game never reads"
sections=$(objdump -h "$root/$found")
[[ $sections != *" .comment "* && $sections != *" .debug_"* ]] ||
    fail "the binary is not stripped fully: $(grep -o ' \.\(comment\|debug_[a-z]*\) ' <<<"$sections" | tr -d '\n')"

echo "-- manual page"
[[ -f $root/usr/share/man/man6/lookabout.6.gz ]] || fail "no manual page"
zcat "$root/usr/share/man/man6/lookabout.6.gz" | grep -q -- '\\fB\\-\\-fullscreen\\fR' ||
    fail "the manual page lacks the README's options"

echo "-- the unpacked game plays level 1"
# From a folder of its own, without --data: the data must be found from the binary's place.
mkdir "$work/elsewhere"
cd "$work/elsewhere"
DRIVE_LOG=$work/game.log
drive_start "$root/$found" --prefs "$work/prefs.sqlite" --seed 5
open_level_1 || fail "level 1 did not open"
win_level || fail "level 1 was not won"
ask "prefs"
[[ $answer == *'"level_1_score":'* && $answer == *'"level_2_lock":0'* ]] ||
    fail "the win was not kept: $answer"
ask "log"
[[ $answer != *missing* && $answer != *"cannot"* ]] || fail "the game logged trouble: $answer"
drive_stop
echo "check_package: $(basename "$deb") is fine"
