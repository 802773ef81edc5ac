#!/bin/sh
# Builds the shell's fuzz targets (picture loader, text reader) straight from the
# model sources with clang's libFuzzer. Usage: fuzz/build_shell.sh [output dir]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
out=${1:-$root/build-fuzz}
mkdir -p "$out"
flags="-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -I$root/src"
clang++ $flags -o "$out/dib_image_fuzz" "$here/dib_image_fuzz.cpp" \
    "$root/src/shell/dib_image.cpp" "$root/src/core/dos_file.cpp" "$root/src/core/fatal.cpp"
clang++ $flags -o "$out/text_file_reader_fuzz" "$here/text_file_reader_fuzz.cpp" \
    "$root/src/shell/text_file_reader.cpp"
echo "built $out/dib_image_fuzz $out/text_file_reader_fuzz"
