#!/usr/bin/env bash
# Runs a command on a private virtual display (Xvfb picks a free one), with the
# real windowing platform instead of the headless one, and ends the display after it.
# Usage: scripts/xvfb_run.sh <command> [args...]
set -u
. "$(dirname "$0")/virtual_display.sh"
[ $# -ge 1 ] || { echo "usage: xvfb_run.sh <command> [args...]" >&2; exit 2; }
command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb is missing (install xvfb, e.g. with scripts/setup.sh)" >&2; exit 1; }
work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
start_virtual_display "$work" 1024x768x24 || exit 1
"$@"
