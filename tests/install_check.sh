#!/usr/bin/env bash
# The build installed into a temporary prefix, as a player's machine would have it, and the
# installed program started from there:
#   install_check.sh CMAKE BUILD_DIR VERSION APP_ID ICON_SIZE...
# Checks the installed files, the program's --version and a bad option, then plays a few
# seconds on SDL's display-less drivers (a SIGTERM ends it the way closing the window does).
set -euo pipefail
cmake=$1 build=$2 version=$3 id=$4
shift 4
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install check: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" >/dev/null
share=$prefix/share
for f in games/zemsloot share/zemsloot/gfx/game.mss share/zemsloot/lvl5.dat \
    share/man/man6/zemsloot.6.gz share/doc/zemsloot/copyright share/doc/zemsloot/changelog.gz \
    "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
    share/doc/zemsloot/island.png; do
    [ -f "$prefix/$f" ] || fail "$f was not installed"
done
for size in "$@"; do
    icon=$share/icons/hicolor/${size}x${size}/apps/$id.png
    [ -f "$icon" ] || fail "no $size x $size icon"
    # A PNG's width and height are the big-endian words at bytes 16 and 20.
    read -r -a dims <<<"$(od -An -tu1 -j16 -N8 "$icon")"
    w=$(( (dims[0] << 24) | (dims[1] << 16) | (dims[2] << 8) | dims[3] ))
    h=$(( (dims[4] << 24) | (dims[5] << 16) | (dims[6] << 8) | dims[7] ))
    [ "$w" -eq "$size" ] && [ "$h" -eq "$size" ] || fail "the $size icon is $w x $h"
done

game=$prefix/games/zemsloot
[ "$("$game" --version)" = "Zem's Loot $version" ] || fail "--version says $("$game" --version)"
status=0
"$game" --no-such-option 2>/dev/null || status=$?
[ "$status" -eq 2 ] || fail "a bad option ended with status $status"

# From another folder, with no data beside the installed program: the installed data is used.
cd "$prefix"
status=0
# Settings and progress go to the scratch prefix, never to the home folder of whoever runs this.
XDG_CONFIG_HOME="$prefix/config" XDG_DATA_HOME="$prefix/data" \
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout --preserve-status -s TERM -k 5 3 "$game" || status=$?
[ "$status" -eq 0 ] || fail "the installed game ended with status $status"
echo "installed and started from $prefix"
