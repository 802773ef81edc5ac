#!/usr/bin/env bash
# The browser edition's checks: its model tests compiled to wasm under Node, then
# the page in headless Chromium (puppeteer-core from npm, driving Debian's chromium),
# whose started screen is compared with the desktop build's under Xvfb.
# Usage: web/test/run.sh    (after scripts/setup.sh; builds into build-web/)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
here="$root/web/test"
out="$root/build-web/page-test"
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
status=0

# The page and the wasm model tests.
ZELT_WEB_TESTS=ON "$root/scripts/web.sh" --build-only
echo "== model tests in wasm under Node"
if cmake --build "$root/build-web" -j "${ZELT_JOBS:-4}"; then
    filter=$(grep -v -E '^(#|$)' "$here/wasm_differences.txt" | awk '{print $1}' | paste -sd: -)
    for t in "$root"/build-web/test_*.js; do
        node --no-experimental-fetch --stack-size=8000 "$t" --gtest_brief=1 --gtest_filter="-$filter" ||
            { echo "$(basename "$t") FAILED"; status=1; }
    done
else
    echo "the wasm tests did not build"; status=1
fi

# The driver of the page, from npm, into the build tree.
mkdir -p "$out"
if [ ! -d "$out/node_modules/puppeteer-core" ]; then
    (cd "$out" && npm install --no-audit --no-fund --silent puppeteer-core@22 >/dev/null)
fi
# The accessibility rules, from npm too.
if [ ! -f "$out/node_modules/axe-core/axe.min.js" ]; then
    (cd "$out" && npm install --no-audit --no-fund --silent axe-core@4 >/dev/null)
fi
cp "$here"/page_test.js "$here"/page_session.js "$here"/screen_test.js "$here"/page_driver.js "$here"/storage_test.js \
    "$here"/access_test.js "$out/"

# The desktop build's started screen, for the comparison.
"$here/desktop_started.sh" "$root/build/photometry" "$out/desktop-started.png"

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 "$root/web/serve.py" "$root/build-web" "$port" 127.0.0.1 >"$out/http.log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null' EXIT
for _ in $(seq 50); do python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2>/dev/null && break; sleep 0.1; done

echo "== the page in headless Chromium"
chromium=$(command -v chromium)
(cd "$out" && node page_test.js "http://127.0.0.1:$port/index.html" "$chromium" "$out") || status=1
echo "== the page as the desktop, on every screen"
(cd "$out" && node screen_test.js "http://127.0.0.1:$port/index.html" "$chromium" "$out") || status=1
echo "== the page's storage, tabs and offline copy"
(cd "$out" && node storage_test.js "http://127.0.0.1:$port/index.html" "$chromium" "$out") || status=1
echo "== the page with a screen reader and the keyboard alone"
(cd "$out" && node access_test.js "http://127.0.0.1:$port/index.html" "$chromium" "$out") || status=1

# The started screen against the desktop's: only font smoothing and the buttons'
# corners may differ (and the clock's minute), at most this share of the pixels.
limit_percent=4
total=$(identify -format '%[fx:w*h]' "$out/desktop-started.png")
differ=$(compare -metric AE "$out/web-started.png" "$out/desktop-started.png" "$out/started-diff.png" 2>&1 || true)
percent=$(python3 -c "print(f'{100 * float(\"$differ\") / $total:.2f}')")
echo "figure started screen: $differ of $total pixels differ from the desktop's ($percent %)"
far=$(compare -fuzz 10% -metric AE "$out/web-started.png" "$out/desktop-started.png" null: 2>&1 || true)
echo "figure started screen: $far pixels differ by more than a tenth of the colour range"
python3 -c "import sys; sys.exit(0 if 100 * float('$differ') / $total <= $limit_percent else 1)" ||
    { echo "FAIL the started screen differs in more than $limit_percent % of its pixels"; status=1; }

# Figures: what the page transfers, as it is and in the build's compressed copies.
raw=0; gz=0; br=0
for f in index.html photometry.js photometry.wasm photometry.data; do
    r=$(stat -c %s "$root/build-web/$f"); g=$(stat -c %s "$root/build-web/$f.gz"); b=$(stat -c %s "$root/build-web/$f.br")
    raw=$((raw + r)); gz=$((gz + g)); br=$((br + b))
    printf 'figure %-16s %8d bytes, %8d gzip, %8d brotli\n' "$f" "$r" "$g" "$b"
done
printf 'figure %-16s %8d bytes, %8d gzip, %8d brotli\n' "the page" "$raw" "$gz" "$br"
exit "$status"
