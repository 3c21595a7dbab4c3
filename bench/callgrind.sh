#!/usr/bin/env bash
# Instructions per frame at each scene state, counted by callgrind (repeatable, unlike times
# on a shared machine). Only the frames are instrumented, not the run up to the state.
#   bench/callgrind.sh [BUILD_DIR] [FRAMES] [STATE...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/release}"
frames="${2:-20}"
shift $(( $# > 2 ? 2 : $# ))
states=("$@")
[ ${#states[@]} -eq 0 ] && states=(early ten_minutes one_hour pool_cap stress)

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DOOZE_TESTS=ON -DOOZE_BENCH=ON -DOOZE_SANITIZE=OFF >/dev/null
cmake --build "$build" --target frame_driver -j4 >/dev/null
driver="$build/bench/frame_driver"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

# Total instructions of a callgrind run, and the inclusive count of each named function.
count() {
    local file="$1"; shift
    callgrind_annotate --inclusive=yes --threshold=100 "$file" 2>/dev/null | awk -v want="$*" '
        /PROGRAM TOTALS/ { gsub(",", "", $1); total = $1 }
        { for (i = 2; i <= NF; i++) if ($i ~ /:/) { fn = $i; sub(/.*:/, "", fn); sub(/\(.*/, "", fn); c = $1; gsub(",", "", c); if (!(fn in seen)) { seen[fn] = c } } }
        END { printf "%s", total; n = split(want, w, " "); for (i = 1; i <= n; i++) printf " %s", (w[i] in seen ? seen[w[i]] : 0); print "" }'
}

run() {
    local file="$out/$1.$2.out"; shift 2
    valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$file" "$driver" "$@" >/dev/null 2>&1
    echo "$file"
}

parts="composite_scene scene_draw scroller_draw _linear_draw_character32 scene_update draw_signature"
blit_file="$(run floor blit early "$frames" blit)"
read -r blit_total _ < <(count "$blit_file")
blit_per=$(( blit_total / frames ))
echo "frames per state: $frames; blit floor: $blit_per instructions"
echo
echo "| state | frame | x blit | composite_scene | x blit | scene_draw | scroller_draw | of which glyphs | scene_update | draw_signature |"
echo "|---|---|---|---|---|---|---|---|---|---|"
for s in "${states[@]}"; do
    file="$(run "$s" frames "$s" "$frames")"
    read -r total comp draw scroll glyphs update sig < <(count "$file" $parts)
    awk -v s="$s" -v f="$frames" -v b="$blit_per" -v t="$total" -v c="$comp" -v d="$draw" -v r="$scroll" -v y="$glyphs" \
        -v u="$update" -v g="$sig" 'BEGIN {
        printf "| %s | %d | %.2f | %d | %.2f | %d | %d | %d | %d | %d |\n", s, t / f, t / f / b, c / f, c / f / b, d / f, r / f, y / f, u / f, g / f }'
done
