#!/usr/bin/env bash
# The table of the program's hot paths: each measure beside its reference, both from
# the same benchmark run (the machine may be shared and noisy, so ratios are what
# count), repeated, with the median and the spread of every figure.
# Usage: scripts/bench_table.sh [repetitions]   (after the build into build/; the
#        page's row also builds the wasm benchmark into build-web-bench/ when
#        Emscripten is there; the rows of CPU while a reading runs and of the start
#        to the mapped window come from scripts/idle_measure.sh on a virtual display,
#        ZELT_IDLE_RUNS runs of ZELT_IDLE_SECONDS seconds, 3 and 60 unless set)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
reps=${1:-5}
bench="$root/build/bench"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

cmake --build "$root/build" -j "${ZELT_JOBS:-4}" --target photometer_bench sky_bench diagram_bench startup_bench \
    photometry qt_label_ticker qt_bare_window map_timer >/dev/null

# One run of a benchmark program: every repetition, as JSON.
run() {
    local program=$1 filter=$2
    "$bench/$program" --benchmark_filter="$filter" --benchmark_repetitions="$reps" \
        --benchmark_format=json 2>/dev/null >"$out/$program.json"
}
run photometer_bench 'BM_PhotonTick$|BM_InlineXoshiroCompare10000|BM_BareDraws10000'
run sky_bench 'BM_LoadStarFile/100000|BM_LoadStarFileFresh/100000|BM_ReadAndFromChars|BM_ReadAndSplit|BM_LoadMillionStars'
run diagram_bench 'BM_DiagramRedraw1000|BM_FillPlot|BM_EncodePng600x480|BM_ZlibRle600x480|BM_AnswerKey100k|BM_CountLines'
run startup_bench 'BM_StartupToFirstPaint|BM_BareWindowFirstPaint'

# The page's tick: the same benchmark compiled to wasm and run by Node.
wasm=""
if command -v emcmake >/dev/null && command -v node >/dev/null; then
    if emcmake cmake -S "$root" -B "$root/build-web-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DZELT_BUILD_BENCH=ON -DZELT_BUILD_TESTS=OFF >/dev/null &&
        cmake --build "$root/build-web-bench" -j "${ZELT_JOBS:-4}" --target photometer_bench_wasm >/dev/null; then
        wasm="$root/build-web-bench/photometer_bench_wasm.js"
        for _ in $(seq "$reps"); do node --no-experimental-fetch "$wasm" | awk '$1 ~ /^BM_PhotonTick$/ {print "wasm_tick," $2 * ($3 == "us" ? 1000 : $3 == "ms" ? 1e6 : 1)}' >>"$out/wasm.csv" || true; done
    fi
fi

# Measured from outside the program, beside plain Qt programs, on a virtual display.
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
    "$root/scripts/idle_measure.sh" "${ZELT_IDLE_RUNS:-3}" "${ZELT_IDLE_SECONDS:-60}" >"$out/idle.csv" ||
        echo "the idle and start rows were not measured" >&2
fi

# The page's first frame: bytes fetched before it (gzip) and the time to it beside a
# one-canvas page's, in headless Chromium. The page is built (or brought up to date)
# first, so that the rows never measure an older build or go missing for want of one;
# when they cannot be measured, the reason is said.
if command -v emcmake >/dev/null && command -v chromium >/dev/null && command -v node >/dev/null; then
    if [ -f "$root/build-web/CMakeCache.txt" ]; then
        cmake --build "$root/build-web" -j "${ZELT_JOBS:-4}" --target photometry page >"$out/page_build.log" 2>&1
    else
        ZELT_JOBS=${ZELT_JOBS:-4} "$root/scripts/web.sh" --build-only >"$out/page_build.log" 2>&1
    fi || { echo "the page did not build:" >&2; tail -n 20 "$out/page_build.log" >&2; }
    if [ -f "$root/build-web/photometry.wasm.gz" ]; then
        "$root/web/test/first_frame.sh" "$reps" >"$out/first_frame.csv" 2>"$out/first_frame.err" ||
            { echo "the page rows were not measured (or not every run):" >&2; tail -n 20 "$out/first_frame.err" >&2; }
    fi
else
    echo "the page rows were not measured: they need emcmake, chromium and node" >&2
fi

python3 - "$out" <<'EOF'
import csv, glob, json, statistics, sys
times = {}
for path in glob.glob(sys.argv[1] + "/*.json"):
    for b in json.load(open(path)).get("benchmarks", []):
        if b.get("run_type") != "iteration" or b.get("error_occurred"):
            continue
        scale = {'ns': 1e-6, 'us': 1e-3, 'ms': 1.0, 's': 1e3}[b["time_unit"]]
        times.setdefault(b["run_name"].split('/iterations')[0], []).append(b["cpu_time"] * scale)  # ms
units = {}
try:
    for name, value in csv.reader(open(sys.argv[1] + "/idle.csv")):
        times.setdefault(name, []).append(float(value))
        units[name] = '%' if name.endswith('_cpu') else '/s' if name.endswith('_wakeups') else 'ms'
except (FileNotFoundError, ValueError):
    pass
try:
    for row in csv.reader(open(sys.argv[1] + "/wasm.csv")):
        times.setdefault('BM_PhotonTick_wasm', []).append(float(row[1]) * 1e-6)
except FileNotFoundError:
    pass

page_bytes = []
try:
    for row in csv.reader(open(sys.argv[1] + "/first_frame.csv")):
        if row and row[0] == "first_frame":
            page_bytes.append(int(row[1]))
            times.setdefault('page_first_frame', []).append(float(row[2]))
            times.setdefault('one_canvas_first_frame', []).append(float(row[3]))
            if len(row) > 4:
                times.setdefault('one_canvas_fresh_first_frame', []).append(float(row[4]))
except FileNotFoundError:
    pass

def figure(name):
    xs = times.get(name)
    if not xs:
        return None
    return statistics.median(xs), min(xs), max(xs)

def show(ms, unit='ms'):
    if unit == '%':
        return f"{ms:.2f} %"
    if unit == '/s':
        return f"{ms:.1f}/s"
    return f"{ms * 1000:.1f} us" if ms < 1 else f"{ms:.2f} ms"

rows = [
    ("true-photon tick (10 000 draws)", "BM_PhotonTick", "inline xoshiro loop with compare", "BM_InlineXoshiroCompare10000", 20e-3 / 8.8e-3),
    ("load of a 100 000-star field (into a new catalogue)", "BM_LoadStarFileFresh/100000", "read + from_chars of every number", "BM_ReadAndFromChars/100000", 50 / 14),
    ("load of a 100 000-star field (over the last one)", "BM_LoadStarFile/100000", "read + from_chars of every number", "BM_ReadAndFromChars/100000", 50 / 14),
    ("load of a 100 000-star field", "BM_LoadStarFile/100000", "read + split", "BM_ReadAndSplit/100000", None),
    ("load of 1 000 000 stars (all kept)", "BM_LoadMillionStars", "read + from_chars, 100 000 stars", "BM_ReadAndFromChars/100000", None),
    ("diagram redraw, 1 000 stars", "BM_DiagramRedraw1000", "fill of the plot", "BM_FillPlot", 1 / 0.06),
    ("PNG encode 600 x 480", "BM_EncodePng600x480", "zlib RLE of the same rows", "BM_ZlibRle600x480", 2 / 3.2),
    ("start to first paint (headless, in process)", "BM_StartupToFirstPaint", "a bare window's first paint", "BM_BareWindowFirstPaint", None),
    ("--answer-key on the 100 000-star field", "BM_AnswerKey100k", "lines counted (wc -l)", "BM_CountLines", 0.3 / 0.005),
    ("page: wasm tick / native tick", "BM_PhotonTick_wasm", "the native tick", "BM_PhotonTick", 2.0),
    ("CPU while a reading runs (% of a core; dome open, tracking)", "reading_cpu", "a Qt label redrawn every 100 ms", "label_cpu", 0.5 / 0.70),
    ("wake-ups while a reading runs (context switches a second)", "reading_wakeups", "a Qt label redrawn every 100 ms", "label_wakeups", None),
    ("start to window mapped", "program_start", "a bare Qt window", "bare_start", 1.2),
    ("start to window mapped", "program_start", "a bare Qt window with a menu bar", "menu_bar_start", None),
    ("page: start to first frame", "page_first_frame", "a one-canvas page", "one_canvas_first_frame", 100 / 43),
    ("page: start to first frame", "page_first_frame", "a one-canvas page in a browser of its own", "one_canvas_fresh_first_frame", 100 / 43),
]
print(f"| measure | now (median, min-max) | reference | reference now | ratio (median) | goal ratio |")
print("|---|---|---|---|---|---|")
for measure, name, refname, ref, goal in rows:
    m, r = figure(name), figure(ref)
    if not m or not r:
        print(f"| {measure} | not measured | {refname} | | | |")
        continue
    ratio = m[0] / r[0]
    verdict = "" if goal is None else (" (met)" if ratio <= goal else " (NOT met)")
    mu, ru = units.get(name, 'ms'), units.get(ref, 'ms')
    print(f"| {measure} | {show(m[0], mu)} ({show(m[1], mu)}-{show(m[2], mu)}) | {refname} | {show(r[0], ru)} ({show(r[1], ru)}-{show(r[2], ru)}) | "
          f"{ratio:.2f}{verdict} | {'' if goal is None else f'<= {goal:.2f}'} |")
if page_bytes:
    m = statistics.median(page_bytes)
    print(f"| page: bytes fetched before the first frame (gzip) | {m / 1000:.1f} KB ({min(page_bytes) / 1000:.1f}-{max(page_bytes) / 1000:.1f} KB) | "
          f"the goal | 500.0 KB | {m / 500000:.2f}{' (met)' if m <= 500000 else ' (NOT met)'} | <= 1.00 |")
else:
    print("| page: bytes fetched before the first frame (gzip) | not measured | the goal | | | |")
EOF
