#!/usr/bin/env bash
# Runs a command on a private virtual display (Xvfb picks a free one), with the
# real windowing platform instead of the headless one, and ends the display after it.
# Usage: scripts/xvfb_run.sh <command> [args...]
set -u
[ $# -ge 1 ] || { echo "usage: xvfb_run.sh <command> [args...]" >&2; exit 2; }
command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb is missing (install xvfb, e.g. with scripts/setup.sh)" >&2; exit 1; }
work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/xdg"
chmod 700 "$work/xdg"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
    sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb gave no display number" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
unset QT_QPA_PLATFORM
export XDG_RUNTIME_DIR="$work/xdg"
"$@"
