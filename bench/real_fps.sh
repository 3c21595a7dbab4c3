#!/usr/bin/env bash
# The real program under Xvfb: frames drawn per second (blits to the screen, counted by a
# preloaded shim) and CPU time used per second of wall time (from /proc/PID/stat), over a
# window that starts once the program is up.
#   bench/real_fps.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/release}"
seconds="${2:-20}"
warmup=2

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DOOZE_TESTS=ON -DOOZE_BENCH=ON -DOOZE_SANITIZE=OFF >/dev/null
cmake --build "$build" --target ooze frame_count_shim -j4 >/dev/null

. "$root/tests/support/xserver.sh"
xserver_start
work="$xserver_dir"
xvfb_pid="$xserver_pid"
# The program is ended the way a user ends it, with Esc (held: the loop reads the key state
# once per frame); it is killed only if that fails.
stop_program() {
    [ -n "${app_pid:-}" ] || return 0
    press_escape 0.3 2>/dev/null || true
    wait_exit "$app_pid" 5 || echo "the program did not end on Esc; killing it" >&2
}
trap 'stop_program; xserver_stop' EXIT

OOZE_FRAME_COUNT_FILE="$work/frames" LD_PRELOAD="$build/bench/libframe_count_shim.so" \
    "$build/ooze" >"$work/ooze.log" 2>&1 &
app_pid=$!
ooze_pid=$app_pid

clk_tck="$(getconf CLK_TCK)"
frames() { od -An -t u8 "$work/frames" 2>/dev/null | tr -d ' ' || echo 0; }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }   # utime + stime, all threads
now() { date +%s.%N; }
# One line per thread: its id and utime + stime.
thread_ticks() { for t in /proc/"$1"/task/*; do awk -v t="${t##*/}" '{ print t, $14 + $15 }' "$t/stat"; done; }

sleep "$warmup"
if ! kill -0 "$ooze_pid" 2>/dev/null; then
    echo "the program ended early:" >&2; cat "$work/ooze.log" >&2; exit 1
fi
f0="$(frames)"; c0="$(cpu_ticks "$ooze_pid")"; x0="$(cpu_ticks "$xvfb_pid")"; t0="$(now)"
thread_ticks "$ooze_pid" >"$work/threads0"
sleep "$seconds"
f1="$(frames)"; c1="$(cpu_ticks "$ooze_pid")"; x1="$(cpu_ticks "$xvfb_pid")"; t1="$(now)"
thread_ticks "$ooze_pid" >"$work/threads1"

awk -v f="$((f1 - f0))" -v c="$((c1 - c0))" -v x="$((x1 - x0))" -v t0="$t0" -v t1="$t1" -v hz="$clk_tck" 'BEGIN {
    wall = t1 - t0
    printf "window: %.2f s, frames: %d\n", wall, f
    printf "frames per second: %.2f (%.2f %% from 60)\n", f / wall, (f / wall - 60) / 60 * 100
    printf "program CPU: %.1f %% of one core\n", c / hz / wall * 100
    printf "Xvfb CPU: %.1f %% of one core\n", x / hz / wall * 100 }'
# The main thread has the process's id; the others are the library's.
join "$work/threads0" "$work/threads1" | awk -v main="$ooze_pid" -v hz="$clk_tck" -v t0="$t0" -v t1="$t1" '{
    printf "  thread %s%s: %.1f %% of one core\n", $1, ($1 == main ? " (main)" : ""), ($3 - $2) / hz / (t1 - t0) * 100 }'
