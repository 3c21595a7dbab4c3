# Sourced by scripts/run and scripts/test: installs the Debian packages that are missing.
OOZE_PACKAGES="build-essential cmake pkg-config liballegro4-dev libgtest-dev libbenchmark-dev \
xvfb xdotool x11-apps x11-utils imagemagick valgrind"

ooze_install_missing() {
    local missing=""
    for p in $OOZE_PACKAGES; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    [ -z "$missing" ] && return 0
    echo "Installing:$missing" >&2
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq || return 1
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $missing >/dev/null || return 1
}
