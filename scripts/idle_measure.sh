#!/usr/bin/env bash
# Measured from outside the process, on a private virtual display: the program's CPU
# while a reading runs (dome open, tracking on) beside a plain Qt label redrawn every
# 100 ms, and its start to the first mapped window beside a bare Qt window (and one
# with a menu bar). Prints CSV lines "name,value" (CPU in % of a core, wake-ups a
# second, start in ms), one a run.
# Usage: scripts/idle_measure.sh [runs] [seconds]   (after the build into build/)
set -u
. "$(dirname "$0")/virtual_display.sh"
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-3}
seconds=${2:-60}
program=${ZELT_PROGRAM:-$root/build/photometry}  # another build of the program, to compare
tools="$root/build/bench/idle"
title="ZELT Exercise - Photoelectric Photometry"

fail() { echo "idle measure FAILED: $*" >&2; exit 1; }
for tool in Xvfb xdotool import compare; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (scripts/setup.sh installs it)"
done
for p in "$program" "$tools/qt_label_ticker" "$tools/qt_bare_window" "$tools/map_timer"; do
    [ -x "$p" ] || fail "no $p (build first)"
done

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
start_virtual_display "$work" 1024x768x24 || fail "no virtual display"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" XDG_CACHE_HOME="$work/home/.cache"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"

ticks=$(getconf CLK_TCK)
# utime + stime of a process (every thread), in clock ticks.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Context switches of every thread: each is a wake-up or a preemption.
switches() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ {n += $2} END {print n}'; }

# CPU and wake-ups of a running process over the measuring time.
sample() {
    local pid=$1 name=$2 t0 t1 s0 s1 w0 w1
    t0=$(date +%s.%N); s0=$(cpu_ticks "$pid"); w0=$(switches "$pid")
    sleep "$seconds"
    t1=$(date +%s.%N); s1=$(cpu_ticks "$pid"); w1=$(switches "$pid")
    awk -v n="$name" -v a="$s0" -v b="$s1" -v t="$t0" -v u="$t1" -v hz="$ticks" -v w="$w0" -v x="$w1" \
        'BEGIN {printf "%s_cpu,%.3f\n%s_wakeups,%.1f\n", n, 100 * (b - a) / hz / (u - t), n, (x - w) / (u - t)}'
}

wait_window() {  # title: the window id once it is mapped
    xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n1
}

keys() { xdotool key --delay 80 "$@"; sleep 0.4; }

# The program on the demo data, driven by its keys to a 100-second reading with the
# dome open and tracking on; fails unless the elapsed time is seen to move.
program_reading() {
    rm -rf "$work/run"; mkdir -p "$work/run"
    cp -r "$root/data/." "$work/run/"
    rm -f "$work/run/Reminder.pho"
    (cd "$work/run" && exec "$program") >"$work/program.log" 2>&1 &
    app_pid=$!
    local main
    main=$(timeout 20 bash -c "$(declare -f wait_window); wait_window '$title'") || true
    [ -n "$main" ] || fail "the program's window did not come up: $(cat "$work/program.log")"
    xdotool windowfocus --sync "$main"
    keys alt+l
    timeout 10 bash -c "$(declare -f wait_window); wait_window 'Student Accounting'" >/dev/null || fail "no login dialog"
    xdotool type --delay 30 "Idle Measure"; keys Return
    timeout 10 bash -c "$(declare -f wait_window); wait_window 'Login Complete'" >/dev/null || fail "no login question"
    keys Return
    xdotool windowfocus --sync "$main"
    keys alt+s
    sleep 1
    keys space          # Dome (it has the focus after Start)
    sleep 6             # the dome opens
    keys Tab; keys space   # Tracking on
    keys Tab Tab Tab Tab Tab Tab; keys space  # Monitor: the photometer view
    keys F6             # the photometer panel: Filter
    keys Tab; keys space   # Seconds: 10 -> 100
    keys Tab Tab; keys space  # Take Reading
    sleep 2
    import -window root -crop 160x435+475+0 "$work/a.png"
    sleep 1.5
    import -window root -crop 160x435+475+0 "$work/b.png"
    local differ
    differ=$(compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 || true)
    [ "${differ%% *}" != 0 ] || fail "no reading runs (the photometer panel did not change)"
}

end_app() { kill "$app_pid" 2>/dev/null; wait "$app_pid" 2>/dev/null; app_pid=; }

for _ in $(seq "$runs"); do
    "$tools/qt_label_ticker" >/dev/null 2>&1 &
    app_pid=$!
    timeout 10 bash -c "$(declare -f wait_window); wait_window 'label ticker'" >/dev/null || fail "no label window"
    sleep 1
    sample "$app_pid" label
    end_app

    program_reading
    sample "$app_pid" reading
    end_app
done

# Each program once before the timed starts: the files are in the page cache and the
# program's options file is there, as at every start but the very first.
rm -rf "$work/run"; mkdir -p "$work/run"; cp -r "$root/data/." "$work/run/"
"$tools/map_timer" --title "bare window" -- "$tools/qt_bare_window" >/dev/null || fail "no bare window"
"$tools/map_timer" --title "bare window" -- "$tools/qt_bare_window" --menu-bar >/dev/null || fail "no bare window"
# The program's warm-up lives long enough to keep its menu bar's picture (map_timer
# ends a program as soon as its window is mapped).
(cd "$work/run" && timeout 3 "$program") >/dev/null 2>&1
(cd "$work/run" && "$tools/map_timer" --title "$title" -- "$program") >/dev/null || fail "the program's window was not mapped"
for _ in $(seq "$runs"); do
    echo "bare_start,$("$tools/map_timer" --title "bare window" -- "$tools/qt_bare_window")"
    echo "menu_bar_start,$("$tools/map_timer" --title "bare window" -- "$tools/qt_bare_window" --menu-bar)"
    echo "program_start,$(cd "$work/run" && "$tools/map_timer" --title "$title" -- "$program")"
done
