#!/bin/sh
# Builds the libFuzzer targets straight from the model sources (clang only).
# Usage: fuzz/build.sh [output-dir]    (default: build-fuzz next to the sources)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
out=${1:-$root/../build-fuzz}
mkdir -p "$out"
CXX=${CXX:-clang++}
flags="-std=c++20 -g -O1 -fno-fast-math -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I$root/src"

core="$root/src/core/random_source.cpp $root/src/core/clock_source.cpp $root/src/core/fatal.cpp $root/src/core/dos_file.cpp"
sky="$root/src/sky/star_catalog.cpp $root/src/sky/sky_projection.cpp $root/src/sky/star_images.cpp $root/src/sky/sky_field.cpp"

$CXX $flags -o "$out/star_files_fuzz" "$here/star_files_fuzz.cpp" $core "$root/src/astro/angle_text.cpp" $sky
echo "built $out/star_files_fuzz"
