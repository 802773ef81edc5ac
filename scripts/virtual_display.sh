# Sourced by the scripts that need a real display. The screen tests begin with
#     fail() { ...; exit 1; }            (the helpers below report through it)
#     require_tools xdotool ...
#     program=$(absolute_path "$program")
#     in_private_session_bus "$@"        (only the tests that read the program over AT-SPI)
#     begin_screen_test 1280x1024x24
# and then have `work`, a private HOME inside it and DISPLAY; what they start goes in
# app_pid (or wm_pid, for a window manager) and is ended at exit with the display.

# require_tools TOOL...: fails, naming the first one missing, unless every tool is there.
require_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (scripts/setup.sh installs it)"
    done
}

# absolute_path PATH: the path from the root, for a file that exists.
absolute_path() {
    echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
}

# in_private_session_bus "$@": runs the calling script again, with the same arguments,
# inside a private D-Bus session (with its own accessibility bus); returns in that run.
in_private_session_bus() {
    [ "${ZELT_PRIVATE_BUS:-}" = "$0" ] && return 0
    export ZELT_PRIVATE_BUS=$0
    exec dbus-run-session -- "$0" "$@" 2> >(grep -v "Failed to set fd limit" >&2)
}

# begin_screen_test [SIZE]: a scratch folder `work`, removed at exit once the program
# (app_pid), the window manager (wm_pid) and the display (xvfb_pid) are ended; the
# virtual display; and HOME with its XDG folders inside the scratch folder, so that
# what the user chose (e.g. the zoom) cannot move the windows the test looks at.
begin_screen_test() {
    work=$(mktemp -d)
    xvfb_pid=
    app_pid=
    wm_pid=
    trap end_screen_test EXIT
    start_virtual_display "$work" "${1:-1024x768x24}" || fail "no virtual display"
    export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
    export XDG_CACHE_HOME="$work/home/.cache"
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
}

end_screen_test() {
    local pid
    for pid in "$app_pid" "$wm_pid" "$xvfb_pid"; do
        [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    rm -rf "$work"
}

# copy_demo_data FROM TO [without-reminder]: the program's data files into the folder
# TO (made when missing), without the reminder shown at Quit when asked.
copy_demo_data() {
    mkdir -p "$2"
    cp -r "$1/." "$2/"
    [ "${3:-}" != without-reminder ] || rm -f "$2/Reminder.pho"
}

# keep_menu_bar_picture PROGRAM DATA: one start of the program (on a copy of the data,
# ended after a moment) that keeps its menu bar's picture in the user's cache, as any
# start but the very first finds it; fails when no picture was kept.
keep_menu_bar_picture() {
    local warm picture="${XDG_CACHE_HOME:-$HOME/.cache}/photometry/menu-bar.picture"
    warm=$(mktemp -d "$work/warm.XXXXXX")
    copy_demo_data "$2" "$warm" without-reminder
    (cd "$warm" && exec timeout 3 "$1") >"$warm.log" 2>&1
    [ -f "$picture" ] || fail "the program kept no menu bar picture: $(cat "$warm.log")"
    rm -rf "$warm" "$warm.log"
}

# start_virtual_display WORK [SIZE]: starts Xvfb on a free display (it picks the number
# itself and writes it once it accepts clients), sets xvfb_pid, DISPLAY and a private
# XDG_RUNTIME_DIR under WORK, and unsets QT_QPA_PLATFORM. On failure it says why and
# returns 1. The caller's cleanup ends the server through xvfb_pid.
start_virtual_display() {
    local work=$1 size=${2:-1024x768x24}
    mkdir -p "$work/xdg"
    chmod 700 "$work/xdg"
    Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2; return 1; }
        sleep 0.1
    done
    [ -s "$work/display" ] || { echo "Xvfb gave no display number" >&2; return 1; }
    export DISPLAY=":$(head -n1 "$work/display")"
    unset QT_QPA_PLATFORM
    export XDG_RUNTIME_DIR="$work/xdg"
}
