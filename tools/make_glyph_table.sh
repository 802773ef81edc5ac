#!/bin/sh
# Builds tools/make_glyph_table.cpp against Qt and writes src/platform/glyph_table.cpp.
# Needs Qt 6 and the DejaVu fonts (fonts-dejavu-core).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$(dirname "$here")/src/platform/glyph_table.cpp}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
g++ -std=c++20 -O2 -fPIC -o "$tmp/make_glyph_table" "$here/make_glyph_table.cpp" $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$tmp/make_glyph_table" > "$tmp/table.cpp"
mv "$tmp/table.cpp" "$out"
