#!/bin/sh
# Builds tools/make_pictures.cpp against Qt and writes the logo and title pictures
# into data/ (or the folder given). Needs Qt 6 and the DejaVu fonts.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$(dirname "$here")/data}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
g++ -std=c++20 -O2 -fPIC -o "$tmp/make_pictures" "$here/make_pictures.cpp" \
    $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$tmp/make_pictures" "$out"
