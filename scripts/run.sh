#!/usr/bin/env bash
# Sets up what the program needs, builds the program alone (no tests, no benchmarks)
# into build/program, prepares its working directory build/program/run from data/
# and starts it there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" --program
build="$root/build/program"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZELT_BUILD_TESTS=OFF -DZELT_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target photometry rundir
cd "$build/run"
exec "$build/photometry" "$@"
