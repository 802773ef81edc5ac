#!/usr/bin/env bash
# Takes the desktop build's picture of the started screen under Xvfb: a fresh
# working folder, a student logs in at table 3, Start; the main window (menu bar
# and client area) is written to the PNG given.
# Usage: desktop_started.sh <path-to-photometry> <out.png>
set -u
program=${1:?usage: desktop_started.sh <photometry> <out.png>}
out=${2:?usage: desktop_started.sh <photometry> <out.png>}
title="ZELT Exercise - Photoelectric Photometry"
fail() { echo "desktop picture FAILED: $*" >&2; exit 1; }
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
work=$(mktemp -d)
xvfb_pid= app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/run" "$work/xdg" && chmod 700 "$work/xdg"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb gave no display number"
export DISPLAY=":$(head -n1 "$work/display")" XDG_RUNTIME_DIR="$work/xdg"
unset QT_QPA_PLATFORM
export XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
cp -r "$(dirname "$program")/run/." "$work/run/"
(cd "$work/run" && exec "$program" --dir "$work/run") >"$work/program.log" 2>&1 &
app_pid=$!
window=
for _ in $(seq 150); do
    window=$(xwininfo -root -tree 2>/dev/null | grep -F "\"$title\"" | awk '{print $1}' | head -n1)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || fail "no main window: $(cat "$work/program.log")"
sleep 0.8
key() { xdotool key --clearmodifiers "$@"; sleep 0.3; }
xdotool windowfocus --sync "$window" 2>/dev/null || true
key alt+l
xdotool type --delay 20 "Ann Smith"; sleep 0.2
key Tab Tab Tab Tab
xdotool type "3"; sleep 0.2
key Return
key Return
sleep 1
xdotool mousemove --window "$window" 86 9 click 1; sleep 0.3
sleep 1.5
import -window "$window" "$out" || fail "no picture"
