#!/bin/sh
# Writes the picture fixtures of the loader's tests with ImageMagick (Debian's
# imagemagick package), together with the pixels ImageMagick itself reads from them,
# so that the tests compare against a decoder that is not ours. Run once; the
# results are committed, and the tests do not need ImageMagick.
set -eu
IM=/usr/bin/convert
out=$(cd "$(dirname "$0")/.." && pwd)/tests/fixtures/pictures
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# An odd width, so that every row carries padding at 1, 4 and 8 bits.
$IM -seed 7 -size 37x23 plasma: "$tmp/source.png"
$IM "$tmp/source.png" -colors 2 -type Palette -compress None BMP3:"$out/plasma_1bit.bmp"
$IM "$tmp/source.png" -colors 16 -type Palette -compress None BMP3:"$out/plasma_4bit.bmp"
$IM "$tmp/source.png" -colors 256 -type Palette -compress None BMP3:"$out/plasma_8bit.bmp"
for f in plasma_1bit plasma_4bit plasma_8bit; do
    $IM "$out/$f.bmp" txt:- > "$out/$f.txt"
done
# Files the loader refuses: a 12-byte header, 24 bits per pixel, run-length coding.
$IM "$tmp/source.png" -colors 16 -type Palette BMP2:"$out/plasma_core_header.bmp"
$IM "$tmp/source.png" -type TrueColor -compress None BMP3:"$out/plasma_24bit.bmp"
$IM "$tmp/source.png" -colors 200 -type Palette -compress RLE BMP3:"$out/plasma_rle8.bmp"
/usr/bin/identify -verbose "$out/plasma_1bit.bmp" "$out/plasma_4bit.bmp" "$out/plasma_8bit.bmp" |
    grep -E '^Image:|Depth:|Colors:'
