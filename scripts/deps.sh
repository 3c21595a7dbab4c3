# Sourced by scripts/run and scripts/test: installs the Debian packages that are missing.
# What running the demo needs: a compiler, CMake, pkg-config, Allegro and Xlib (see CMakeLists.txt).
OOZE_RUN_PACKAGES="build-essential cmake pkg-config liballegro4-dev libx11-dev"
# What the tests, the benchmarks and the second compiler's frame check use besides.
OOZE_TEST_PACKAGES="$OOZE_RUN_PACKAGES libgtest-dev libbenchmark-dev python3 clang \
xvfb xdotool x11-apps x11-utils imagemagick valgrind"

# usage: ooze_install_missing PACKAGE...
ooze_install_missing() {
    local missing=""
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    [ -z "$missing" ] && return 0
    echo "Installing:$missing" >&2
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq || return 1
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $missing >/dev/null || return 1
}

# Parallel jobs for builds and ctest; OOZE_JOBS overrides it on a shared machine.
ooze_jobs() {
    echo "${OOZE_JOBS:-$(nproc)}"
}
