#!/usr/bin/env bash
# Two builds of render_frame (two compilers, or two sets of flags) must draw the same frames:
# the md5 of each image, at a few seeds and tick counts, one of them past 100,000.
# usage: same_frames.sh RENDER_FRAME_A RENDER_FRAME_B [JOBS]
set -euo pipefail
a="$1" b="$2" jobs="${3:-4}"
seeds="1 42 20261231"
ticks="600 36000 100001"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

# One line per frame: "which seed ticks"; each is rendered and hashed by its own process.
for seed in $seeds; do
    for n in $ticks; do
        echo "a $seed $n"
        echo "b $seed $n"
    done
done | xargs -P "$jobs" -L 1 bash -c '
    out="$1" which="$4" seed="$5" n="$6"
    [ "$which" = a ] && rf="$2" || rf="$3"
    file="$out/$which-$seed-$n.bmp"
    "$rf" --seed "$seed" --ticks "$n" --out "$file" || exit 255
    md5sum <"$file" | cut -c1-32 >"$file.md5"
' _ "$out" "$a" "$b" || { echo "FAIL: a frame could not be rendered" >&2; exit 1; }

differ=0
for seed in $seeds; do
    for n in $ticks; do
        ha="$(cat "$out/a-$seed-$n.bmp.md5")" hb="$(cat "$out/b-$seed-$n.bmp.md5")"
        if [ "$ha" = "$hb" ]; then
            echo "seed $seed, $n ticks: $ha in both"
        else
            echo "seed $seed, $n ticks: $ha differs from $hb" >&2
            differ=1
        fi
    done
done
[ "$differ" -eq 0 ] || { echo "FAIL: the two builds draw different frames" >&2; exit 1; }
echo "same frames from $a and $b"
