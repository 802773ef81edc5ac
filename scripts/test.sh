#!/usr/bin/env bash
# Sets everything up and runs every test, headless (the smoke test brings its own
# virtual display).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
export QT_QPA_PLATFORM=offscreen
log="$root/build/Testing/test-run.log"
mkdir -p "$(dirname "$log")"
status=0
ctest --test-dir "$root/build" --output-on-failure -j "$(nproc)" >"$log" 2>&1 || status=$?
# The per-test lines stay in the log; failures, their output and the summary are shown.
grep -v -E '^ *(Start +[0-9]+:|[0-9]+/[0-9]+ Test +#[0-9]+:.* Passed )' "$log" || true
echo
grep -E '^[0-9]+% tests passed' "$log" || echo "ctest gave no summary (exit code $status); see $log"
"$root/scripts/package_test.sh" || status=1  # the .deb: build, lintian, install, start, remove
exit "$status"
