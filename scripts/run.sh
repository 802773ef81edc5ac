#!/usr/bin/env bash
# Sets everything up, prepares the working directory build/run from data/ and
# starts the program there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
cmake --build "$root/build" --target rundir
cd "$root/build/run"
exec "$root/build/photometry"
