#!/usr/bin/env bash
# The real program's resident memory after 5 s and after 60 s differ by less than 1 %.
# usage: flat_memory.sh OOZE [LATE_SECONDS]
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../support/xserver.sh"
ooze="$1" late="${2:-60}"

rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }

xserver_start || exit 1
"$ooze" &
app_pid=$!
sleep 5
early="$(rss_kib "$app_pid")"
sleep $((late - 5))
kill -0 "$app_pid" 2>/dev/null || { echo "the program ended on its own" >&2; exit 1; }
now="$(rss_kib "$app_pid")"
press_escape
wait_exit "$app_pid" 2 || { echo "no exit within 2 s of Esc" >&2; exit 1; }
echo "VmRSS at 5 s: ${early} KiB, at ${late} s: ${now} KiB, exit code $app_rc"
[ "$app_rc" -eq 0 ] || exit 1
awk -v a="$early" -v b="$now" 'BEGIN { d = b - a; if (d < 0) d = -d; exit !(d * 100 < a) }' \
    || { echo "resident memory grew by 1 % or more" >&2; exit 1; }
