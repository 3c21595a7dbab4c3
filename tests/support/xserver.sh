# Sourced by the checks that run the real program: a private Xvfb on a free display, stopped
# on exit, with the Esc press and the wait for the exit that they share.
xserver_start() {
    local fifo
    xserver_dir="$(mktemp -d)"
    fifo="$xserver_dir/displayfd"
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$fifo" >"$xserver_dir/xvfb.log" 2>&1 &
    xserver_pid=$!
    local n
    read -r -t 10 n <"$fifo" || { echo "Xvfb did not start" >&2; return 1; }
    export DISPLAY=":$n"
    trap xserver_stop EXIT
}

xserver_stop() {
    [ -n "${app_pid:-}" ] && kill -9 "$app_pid" 2>/dev/null
    [ -n "${xserver_pid:-}" ] && kill "$xserver_pid" 2>/dev/null && wait "$xserver_pid" 2>/dev/null
    rm -rf "$xserver_dir"
}

# Holds Esc long enough for a loop that reads the key state once a frame.
press_escape() {
    xdotool keydown Escape
    sleep "${1:-0.1}"
    xdotool keyup Escape
}

# Waits up to $2 seconds for process $1 to end; its exit code lands in app_rc.
wait_exit() {
    local pid="$1" limit="$2" waited=0
    while kill -0 "$pid" 2>/dev/null; do
        # A zombie child still answers kill -0; wait reaps it below.
        [ "$(ps -o stat= -p "$pid" 2>/dev/null | cut -c1)" = "Z" ] && break
        sleep 0.1
        waited=$((waited + 1))
        [ "$waited" -ge $((limit * 10)) ] && return 1
    done
    app_rc=0
    wait "$pid" || app_rc=$?
    app_pid=""
    return 0
}
