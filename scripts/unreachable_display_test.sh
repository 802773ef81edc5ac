#!/usr/bin/env bash
# Without a display the program says so in one line and ends with exit code 1: when none
# is named, and when the one named cannot be reached (no server listens there).
# Usage: scripts/unreachable_display_test.sh <path-to-photometry>
set -u

program=${1:?usage: unreachable_display_test.sh <path-to-photometry>}
fail() { echo "unreachable display test FAILED: $*" >&2; exit 1; }

[ -x "$program" ] || fail "no program at $program"
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/run"

# A display number no server uses: neither its socket nor its lock file exists.
number=
for n in $(seq 7001 7100); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then number=$n; break; fi
done
[ -n "$number" ] || fail "no unused display number between 7001 and 7100"

check() {  # what, expected part of the message, environment...
    local what=$1 want=$2
    shift 2
    (cd "$work/run" && exec env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u DISPLAY \
        XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work" "$@" \
        timeout 30 "$program") >"$work/out" 2>&1
    local code=$?
    [ "$code" -eq 1 ] || fail "$what: exit code $code, not 1: $(cat "$work/out")"
    [ "$(wc -l <"$work/out")" -eq 1 ] || fail "$what: not one line: $(cat "$work/out")"
    grep -qF "$want" "$work/out" || fail "$what: the line does not say \"$want\": $(cat "$work/out")"
}

check "no display named" "no display found"
check "display :$number without a server" "cannot connect to the display :$number" DISPLAY=":$number"
echo "unreachable display test passed"
