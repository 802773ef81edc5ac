# Sourced by the scripts that need a real display.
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
