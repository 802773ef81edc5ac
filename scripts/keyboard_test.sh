#!/usr/bin/env bash
# The observing road by keyboard alone, on a virtual display with a window manager
# (openbox) and without one: scripts/keyboard_check.py sends the keys and reads the
# program back over AT-SPI inside a private D-Bus session.
# Usage: scripts/keyboard_test.sh <path-to-photometry> <data-folder> [wm|bare]
set -u
. "$(dirname "$0")/virtual_display.sh"

program=${1:?usage: keyboard_test.sh <path-to-photometry> <data-folder> [wm|bare]}
data=${2:?usage: keyboard_test.sh <path-to-photometry> <data-folder> [wm|bare]}
mode=${3:-bare}
here=$(cd "$(dirname "$0")" && pwd)

fail() { echo "keyboard test FAILED: $*" >&2; exit 1; }

require_tools Xvfb xdotool dbus-run-session /usr/bin/python3
[ "$mode" = bare ] || require_tools openbox
program=$(absolute_path "$program")

# Everything below runs again inside the private session bus.
in_private_session_bus "$@"
begin_screen_test 1280x1024x24
copy_demo_data "$data" "$work/run" without-reminder
if [ "$mode" = wm ]; then
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    export ZELT_WM=1
    sleep 1
else
    # Without a window manager the keys meet a start with the menu bar's picture; with
    # one, the very first start.
    keep_menu_bar_picture "$program" "$data"
fi
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
/usr/bin/python3 "$here/keyboard_check.py" "$program" "$work/run" "$work/program.log"
status=$?
[ $status -eq 0 ] || { echo "--- program output"; cat "$work/program.log"; }
exit $status
