#!/usr/bin/env bash
# The real program's picture under Xvfb, a few seconds in and half a minute in: dark wall,
# drips in their ramp colours along the top, the pool's depth shades along the bottom, and
# the signature; then Esc ends it with exit code 0. The preloaded shim fixes the seed that the
# program takes from the clock, so that the counts below do not depend on the time of day.
# usage: scene_picture.sh OOZE SHIM [DIR]   (DIR keeps the screenshots as ooze-shot-*.png)
set -uo pipefail
ooze="$1"
shim="$2"
keep="${3:-}"
seed=7   # 39 drip columns in row 0 after 60 ticks, 52 after 120
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../support/xserver.sh"

fail() {
    echo "FAIL: $*" >&2
    # What the program had done by then, for a failure seen only on another machine.
    if [ -n "${work:-}" ]; then
        echo "its calls: $(grep '^c' "$work/events" 2>/dev/null | cut -d' ' -f2 | uniq -c |
            awk '{ printf "%s%s ", $2, ($1 > 1 ? " x" $1 : "") }')" >&2
        echo "frames on the screen: $(grep -c '^f' "$work/events" 2>/dev/null)," \
             "timer ticks: $(grep -c '^t' "$work/events" 2>/dev/null)" >&2
        echo "its stderr: $(cat "$work/stderr" 2>/dev/null)" >&2
    fi
    exit 1
}

xserver_start || fail "Xvfb did not start"
work="$xserver_dir"

# A preloaded library comes before the sanitizer runtime; that is harmless here.
OOZE_TIME="$seed" OOZE_EVENT_LOG="$work/events" LD_PRELOAD="$shim" \
    ASAN_OPTIONS="verify_asan_link_order=0:${ASAN_OPTIONS:-}" \
    "$ooze" >"$work/stdout" 2>"$work/stderr" &
app_pid=$!

# Screenshot NAME after SECONDS of the run, as raw RGB for the checks and as PNG to look at.
shoot() {
    local name="$1" at="$2"
    while [ "$(ps -o etimes= -p "$app_pid" | tr -d ' ')" -lt "$at" ]; do
        kill -0 "$app_pid" 2>/dev/null || fail "the program ended before $at s: $(cat "$work/stderr")"
        sleep 0.2
    done
    # On a loaded machine the first frame can come late: a shot counts once the signature,
    # drawn last in every frame, is on the screen.
    local tries=0
    while :; do
        xwd -root -silent >"$work/$name.xwd" || fail "xwd failed"
        [ "$(convert "xwd:$work/$name.xwd" -crop 64x8+568+464 -format "%[fx:maxima]" info:)" = "1" ] && break
        tries=$((tries + 1))
        [ "$tries" -ge 50 ] && break
        sleep 0.2
    done
    convert "xwd:$work/$name.xwd" -depth 8 "rgb:$work/$name.rgb" || fail "convert failed"
    if [ -n "$keep" ]; then convert "xwd:$work/$name.xwd" "$keep/ooze-shot-$name.png"; fi
}

shoot 3s 3
grep -qs "^c time " "$work/events" || fail "the program did not take its seed from the shim's time()"
shoot 30s 30

python3 - "$work/3s.rgb" "$work/30s.rgb" <<'EOF' || exit 1
import struct
import sys

W, H = 640, 480
SCROLLER_ROWS = range(39, 64)
SIGNATURE = (range(568, 633), range(464, 473))


def drip_ramps():
    """The eight ramps of 16 colours a drip darkens through."""
    ramps = []
    single = lambda v: struct.unpack("f", struct.pack("f", v))[0]
    bases = [(45 + int(90 * t), int(6 * t), 3) for t in [single(i / 6) for i in range(7)]]
    targets = [(30 + int(35 * i / 6), 0, 3) for i in range(7)]
    bases.append((160, 45, 40))
    targets.append(targets[6])
    for base, target in zip(bases, targets):
        ramps += [tuple(b + int((t - b) * (j / 15)) for b, t in zip(base, target)) for j in range(16)]
    return set(ramps)


def pool_shades():
    return {(165, 45, 38), (135, 10, 8)} | {(125 - (14 * j) // 10, 0, j // 32 + 2) for j in range(2, 64)}


def is_wall(p):
    r, g, b = p
    return g == 0 and r <= 89 and b <= 3


def load(path):
    data = open(path, "rb").read()
    if len(data) != W * H * 3:
        sys.exit("FAIL: screenshot %s has %d bytes" % (path, len(data)))
    return lambda x, y: tuple(data[(y * W + x) * 3:(y * W + x) * 3 + 3])


def check(ok, message):
    if not ok:
        sys.exit("FAIL: " + message)


DRIPS, POOL = drip_ramps(), pool_shades()


def facts(name, px, min_drip_columns):
    top = sum(1 for x in range(W) if px(x, 0) in DRIPS)
    bottom = sum(1 for x in range(W) if px(x, H - 1) in POOL)
    middle = [(x, y) for y in range(120, 440) for x in range(W)]
    wall = sum(1 for x, y in middle if is_wall(px(x, y)))
    white = sum(1 for y in SIGNATURE[1] for x in SIGNATURE[0] if px(x, y) == (255, 255, 255))
    print("%s: row 0 drip columns %d, row 479 pool columns %d, wall share of rows 120..439 %.3f, "
          "signature white pixels %d" % (name, top, bottom, wall / len(middle), white))
    check(top >= min_drip_columns, "%s: only %d drip-coloured columns in row 0" % (name, top))
    check(bottom >= W * 15 // 100, "%s: only %d pool-coloured columns in row 479" % (name, bottom))
    check(wall >= len(middle) * 95 // 100, "%s: the wall is not dark in rows 120..439" % name)
    check(white >= 60, "%s: the signature shows only %d white pixels" % (name, white))
    # A drip covers row 0 down to its tip, so under every drip pixel of row 1 lies one in row 0.
    hanging = [x for x in range(W) if px(x, 1) in DRIPS and px(x, 0) not in DRIPS]
    check(len(hanging) <= 2, "%s: drip pixels in row 1 under no drip in row 0 at %s" % (name, hanging[:5]))


early, late = load(sys.argv[1]), load(sys.argv[2])
facts("3 s", early, 10)
facts("30 s", late, W // 3)
check(any(early(x, y) != late(x, y) for y in range(H) for x in range(W)), "the picture did not change")
EOF

kill -0 "$app_pid" 2>/dev/null || fail "the program ended on its own"
press_escape
wait_exit "$app_pid" 3 || fail "still running 3 s after Esc"
[ "$app_rc" -eq 0 ] || fail "exit code $app_rc after Esc: $(cat "$work/stderr")"
echo ok
