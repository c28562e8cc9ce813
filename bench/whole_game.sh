#!/bin/sh
# The whole game headless, as the golden pages play it: START GAME, the five islands by their
# winning runs (assets/islands/island*.route), the ending and the title after it, FRAMES frames in
# all. Prints, for each of RUNS runs, the CPU time of the process (user + system, as the kernel
# counted it for the finished process) against the game time (frames / 70), as "x real time", and
# the median of the runs.
#
#   bench/whole_game.sh [BUILD_DIR [RUNS [FRAMES]]]     (defaults: build, 5, 32000)
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
runs=${2:-5}
frames=${3:-32000}
zemrun=$build/zemrun
[ -x "$zemrun" ] || { echo "whole_game: no $zemrun (cmake --build $build --target zemrun)" >&2; exit 2; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

set -- --data "$build/data" --no-save --key 40:57:down --key 42:57:up --key 230:28:down --key 232:28:up
for i in 1 2 3 4 5; do set -- "$@" --run "$here/assets/islands/island$i.route"; done
set -- "$@" --frames "$frames"

i=0
while [ "$i" -le "$runs" ]; do
    # The first run warms the caches and the data files and is not counted.
    /usr/bin/time -f '%U %S %M' -o "$out/time" "$zemrun" "$@" >"$out/said" 2>&1
    shown=$(sed -n 's/^\([0-9]*\) frames, exit status.*/\1/p' "$out/said")
    fed=$(grep -c 'ticks fed' "$out/said" || true)
    if [ -z "$shown" ] || [ "$fed" != 5 ] || grep -q 'zemrun:' "$out/said"; then
        echo "whole_game: zemrun did not play the five runs:" >&2
        cat "$out/said" >&2
        exit 1
    fi
    if [ "$i" -gt 0 ]; then
        read -r user sys kb <"$out/time"
        awk -v u="$user" -v s="$sys" -v f="$shown" -v kb="$kb" -v n="$i" 'BEGIN {
            cpu = u + s; game = f / 70
            printf "run %d: %.3f s CPU (user %.3f, system %.3f) for %d frames, %.1f s of game: %.0fx real time, %.1f MB\n",
                   n, cpu, u, s, f, game, (cpu > 0 ? game / cpu : 0), kb / 1024 }' | tee -a "$out/runs"
    fi
    i=$((i + 1))
done
sed -n 's/.* \([0-9.]*\)x real time.*/\1/p' "$out/runs" | sort -n |
    awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
          printf "median of %d runs: %.0fx real time (min %.0fx, max %.0fx)\n", NR, m, v[1], v[NR] }'
