#!/bin/sh
# Builds the libFuzzer targets straight from the model sources (clang only):
# the star list and star field readers, the ZAMS table, the picture loader, the text-file reader,
# the options record and the number and angle texts of the dialogs, the session-file
# reader and the CSV writer of the readings log, the command line and the zoom setting.
# Usage: fuzz/build.sh [output-dir]    (default: build-fuzz beside the sources)
# Run one with e.g.  build-fuzz/star_files_fuzz -max_total_time=600 corpus/
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
out=${1:-$root/../build-fuzz}
mkdir -p "$out"
CXX=${CXX:-clang++}
flags="-std=c++20 -g -O1 -fno-fast-math -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -I$root/src"

core="$root/src/core/random_source.cpp $root/src/core/clock_source.cpp $root/src/core/fatal.cpp $root/src/core/dos_file.cpp $root/src/core/line_reader.cpp"
sky="$root/src/sky/star_catalog.cpp $root/src/sky/sky_projection.cpp $root/src/sky/star_images.cpp $root/src/sky/sky_field.cpp"

$CXX $flags -o "$out/star_files_fuzz" "$here/star_files_fuzz.cpp" $core "$root/src/astro/angle_text.cpp" $sky
$CXX $flags -o "$out/dib_image_fuzz" "$here/dib_image_fuzz.cpp" "$root/src/shell/dib_image.cpp" $core
$CXX $flags -o "$out/text_file_reader_fuzz" "$here/text_file_reader_fuzz.cpp" "$root/src/shell/text_file_reader.cpp" $core
# The options record needs a build password, as the program's build gives it one.
opts="-DZELT_DEFAULT_PASSWORD=\"STAR\""
$CXX $flags $opts -o "$out/options_record_fuzz" "$here/options_record_fuzz.cpp" "$root/src/shell/phot_opts.cpp" \
    "$root/src/shell/startup_values.cpp" "$root/src/astro/angle_text.cpp" "$root/src/astro/astro_time.cpp" $core
$CXX $flags $opts -o "$out/number_text_fuzz" "$here/number_text_fuzz.cpp" "$root/src/shell/startup_values.cpp" \
    "$root/src/shell/phot_opts.cpp" "$root/src/astro/angle_text.cpp" "$root/src/astro/astro_time.cpp" $core
$CXX $flags -o "$out/zams_table_fuzz" "$here/zams_table_fuzz.cpp" "$root/src/diagram/zams_table.cpp" $core
notebook="$root/src/photometer/observing_session.cpp $root/src/photometer/reading_columns.cpp \
    $root/src/photometer/readings_csv.cpp $root/src/photometer/session_file.cpp $root/src/core/whole_file.cpp"
$CXX $flags -o "$out/session_file_fuzz" "$here/session_file_fuzz.cpp" $notebook \
    "$root/src/astro/angle_text.cpp" "$root/src/astro/astro_time.cpp" $core
$CXX $flags -o "$out/readings_csv_fuzz" "$here/readings_csv_fuzz.cpp" $notebook \
    "$root/src/astro/angle_text.cpp" "$root/src/astro/astro_time.cpp" $core
# The command line and the zoom settings file, read before any window.
$CXX $flags -o "$out/command_line_fuzz" "$here/command_line_fuzz.cpp" "$root/src/shell/command_line.cpp"
$CXX $flags -o "$out/zoom_setting_fuzz" "$here/zoom_setting_fuzz.cpp" "$root/src/shell/zoom_setting.cpp"
echo "built $out/command_line_fuzz $out/zoom_setting_fuzz $out/zams_table_fuzz $out/star_files_fuzz $out/dib_image_fuzz $out/text_file_reader_fuzz $out/options_record_fuzz $out/number_text_fuzz $out/session_file_fuzz $out/readings_csv_fuzz"
