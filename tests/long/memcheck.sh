#!/usr/bin/env bash
# The real program under memcheck in a private X server for a while, then Esc:
# no invalid access and no leak outside what the library keeps for the process's life.
# usage: memcheck.sh OOZE [SECONDS] [SUPPRESSIONS]
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../support/xserver.sh"
ooze="$1" seconds="${2:-30}" supp="${3:-}"

xserver_start || exit 1
log="$xserver_dir/memcheck.log"
valgrind --tool=memcheck --error-exitcode=99 --leak-check=full \
    --show-leak-kinds=definite,indirect,possible --errors-for-leak-kinds=definite,indirect,possible \
    ${supp:+--suppressions="$supp"} --log-file="$log" "$ooze" &
app_pid=$!
sleep "$seconds"
kill -0 "$app_pid" 2>/dev/null || { echo "the program ended on its own" >&2; cat "$log" >&2; exit 1; }
# Under valgrind a frame can take longer than the key is held: hold it for a while.
press_escape 1
if ! wait_exit "$app_pid" 60; then
    echo "no exit within 60 s of Esc under valgrind" >&2
    exit 1
fi
grep -E "ERROR SUMMARY|definitely lost|indirectly lost|possibly lost|Invalid" "$log"
if [ "$app_rc" -ne 0 ]; then
    echo "exit code $app_rc (99 means memcheck found errors)" >&2
    cat "$log" >&2
    exit 1
fi
grep -q "ERROR SUMMARY: 0 errors" "$log" || { cat "$log" >&2; exit 1; }
echo "memcheck clean after ${seconds}s"
