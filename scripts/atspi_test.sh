#!/usr/bin/env bash
# The desktop program as assistive technology sees it: the real program on a private
# virtual display, inside a private D-Bus session with the accessibility bus, read
# from a second process with pyatspi (scripts/atspi_check.py).
# Usage: scripts/atspi_test.sh <path-to-photometry> <data-folder>
set -u
. "$(dirname "$0")/virtual_display.sh"

program=${1:?usage: atspi_test.sh <path-to-photometry> <data-folder>}
data=${2:?usage: atspi_test.sh <path-to-photometry> <data-folder>}
here=$(cd "$(dirname "$0")" && pwd)

fail() { echo "atspi test FAILED: $*" >&2; exit 1; }

require_tools Xvfb xdotool dbus-run-session /usr/bin/python3
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || fail "pyatspi is missing (python3-pyatspi)"
program=$(absolute_path "$program")

# Everything below runs again inside the private session bus.
in_private_session_bus "$@"
begin_screen_test 1280x1024x24
copy_demo_data "$data" "$work/run" without-reminder
# Looked at as at every start but the first: the menu bar's picture first, then the bar.
keep_menu_bar_picture "$program" "$data"

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
# The checker starts the program itself once it listens; keys go to the window under
# the pointer (there is no window manager).
/usr/bin/python3 "$here/atspi_check.py" "$program" "$work/run" "$work/program.log"
status=$?
[ $status -eq 0 ] || { echo "--- program output"; cat "$work/program.log"; }
exit $status
