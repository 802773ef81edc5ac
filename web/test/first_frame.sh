#!/usr/bin/env bash
# The page's first frame: the bytes fetched before it (gzip, as a plain static server
# sends them) and the time to it, beside a one-canvas page's, in headless Chromium.
# Usage: web/test/first_frame.sh [runs]   (after scripts/web.sh --build-only; prints
#        "first_frame,<bytes>,<ms>,<reference ms>,<fresh reference ms>" per run, the files on stderr)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
here="$root/web/test"
out="$root/build-web/page-test"
runs=${1:-3}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
[ -f "$root/build-web/photometry.wasm.gz" ] || { echo "build the page first: scripts/web.sh --build-only" >&2; exit 1; }
mkdir -p "$out"
if [ ! -d "$out/node_modules/puppeteer-core" ]; then
    (cd "$out" && npm install --no-audit --no-fund --silent puppeteer-core@22 >/dev/null)
fi
cp "$here/first_frame.js" "$here/one_canvas.html" "$out/"

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 "$root/web/serve.py" --gzip-only "$root/build-web" "$port" 127.0.0.1 >"$out/first-frame-http.log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null' EXIT
for _ in $(seq 50); do python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2>/dev/null && break; sleep 0.1; done
(cd "$out" && node first_frame.js "http://127.0.0.1:$port/index.html" "http://127.0.0.1:$port/page-test/one_canvas.html" \
    "$(command -v chromium)" "$out" "$runs")
