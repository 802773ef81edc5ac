#!/bin/sh
# Builds the libFuzzer targets straight from the model sources (clang only):
# the star list and star field readers, the ZAMS table, the picture loader, the text-file reader,
# the options record and the number and angle texts of the dialogs, the session-file
# reader and the CSV writer of the readings log, the class results' readings files, the
# catalogue tables made into fields, the command line and the zoom setting; and the PNG
# writer, whose output is read back.
# Usage: fuzz/build.sh [output-dir]    (default: build-fuzz beside the sources)
# Run one with e.g.  build-fuzz/star_files_fuzz -max_total_time=600 corpus/
# (fuzz/run_briefly.sh builds them all and runs each for a few seconds, as CI does)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
out=${1:-$root/../build-fuzz}
mkdir -p "$out"
CXX=${CXX:-clang++}
flags="-std=c++20 -g -O1 -fno-fast-math -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -I$root/src"

core="$root/src/core/random_source.cpp $root/src/core/clock_source.cpp $root/src/core/fatal.cpp $root/src/core/dos_file.cpp $root/src/core/line_reader.cpp"
sky="$root/src/sky/star_catalog.cpp $root/src/sky/large_block.cpp $root/src/sky/sky_projection.cpp $root/src/sky/star_images.cpp $root/src/sky/sky_field.cpp"

$CXX $flags -o "$out/star_files_fuzz" "$here/star_files_fuzz.cpp" $core "$root/src/astro/angle_text.cpp" $sky
$CXX $flags -o "$out/dib_image_fuzz" "$here/dib_image_fuzz.cpp" "$root/src/shell/dib_image.cpp" $core
$CXX $flags -o "$out/text_file_reader_fuzz" "$here/text_file_reader_fuzz.cpp" "$root/src/shell/text_file_reader.cpp" $core
# The options record needs a build password, as the program's build gives it one, and
# saves through the one atomic file writer.
opts="-DZELT_DEFAULT_PASSWORD=\"STAR\""
options="$root/src/shell/phot_opts.cpp $root/src/core/whole_file.cpp"
$CXX $flags $opts -o "$out/options_record_fuzz" "$here/options_record_fuzz.cpp" $options \
    "$root/src/shell/startup_values.cpp" "$root/src/astro/angle_text.cpp" "$root/src/astro/astro_time.cpp" $core
$CXX $flags $opts -o "$out/number_text_fuzz" "$here/number_text_fuzz.cpp" "$root/src/shell/startup_values.cpp" \
    $options "$root/src/astro/angle_text.cpp" "$root/src/astro/astro_time.cpp" $core
# The program's own ZAMS, built in as CMake builds it.
zams_builtin="$out/zams_builtin.cpp"
{
    printf '#include "diagram/zams_table.h"\nnamespace zelt {\nstd::string_view BuiltInZamsText() {\n    return R"zams_table('
    cat "$root/data/zams.dat"
    printf ')zams_table";\n}\n}  // namespace zelt\n'
} >"$zams_builtin"
zams="$root/src/diagram/zams_table.cpp $root/src/diagram/zams_fit.cpp $zams_builtin $root/src/astro/angle_text.cpp $sky"
$CXX $flags -o "$out/zams_table_fuzz" "$here/zams_table_fuzz.cpp" $zams $core
notebook="$root/src/photometer/observing_session.cpp $root/src/photometer/reading_columns.cpp \
    $root/src/photometer/readings_csv.cpp $root/src/photometer/session_line_codec.cpp \
    $root/src/photometer/session_file.cpp $root/src/core/whole_file.cpp $root/src/core/file_name_part.cpp $root/src/core/utf8_text.cpp"
$CXX $flags -o "$out/session_file_fuzz" "$here/session_file_fuzz.cpp" $notebook \
    "$root/src/astro/angle_text.cpp" "$root/src/astro/astro_time.cpp" $core
$CXX $flags -o "$out/readings_csv_fuzz" "$here/readings_csv_fuzz.cpp" $notebook \
    "$root/src/astro/angle_text.cpp" "$root/src/astro/astro_time.cpp" $core
# The session files several copies left in one folder, recovered as a Start does it.
$CXX $flags -o "$out/session_recovery_fuzz" "$here/session_recovery_fuzz.cpp" $notebook \
    "$root/src/astro/angle_text.cpp" "$root/src/astro/astro_time.cpp" $core
# The diagram's data, plot frame and axes from any readings.
$CXX $flags -o "$out/diagram_data_fuzz" "$here/diagram_data_fuzz.cpp" "$root/src/diagram/diagram_data.cpp" \
    "$root/src/diagram/axis_scale.cpp" "$root/src/diagram/plot_frame.cpp" $core
# The groups' readings files of the class results, and catalogue tables made into fields.
$CXX $flags -o "$out/class_results_fuzz" "$here/class_results_fuzz.cpp" "$root/src/diagram/class_results.cpp" \
    "$root/src/core/csv_text.cpp" $notebook "$root/src/astro/astro_time.cpp" $zams $core
$CXX $flags -o "$out/catalogue_field_fuzz" "$here/catalogue_field_fuzz.cpp" "$root/src/sky/catalogue_field.cpp" \
    "$root/src/core/csv_text.cpp" "$root/src/astro/angle_text.cpp" $sky $core
# The PNG writer, its output inflated again by zlib.
$CXX $flags -o "$out/png_writer_fuzz" "$here/png_writer_fuzz.cpp" "$root/src/diagram/png_writer.cpp" -lz
# The command line and the zoom settings file, read before any window.
$CXX $flags -o "$out/command_line_fuzz" "$here/command_line_fuzz.cpp" "$root/src/shell/command_line.cpp" $zams $core
$CXX $flags -o "$out/zoom_setting_fuzz" "$here/zoom_setting_fuzz.cpp" "$root/src/shell/zoom_setting.cpp" \
    "$root/src/core/whole_file.cpp" $core
echo "built $out/command_line_fuzz $out/zoom_setting_fuzz $out/zams_table_fuzz $out/star_files_fuzz $out/dib_image_fuzz $out/text_file_reader_fuzz $out/options_record_fuzz $out/number_text_fuzz $out/session_file_fuzz $out/readings_csv_fuzz $out/session_recovery_fuzz $out/diagram_data_fuzz $out/class_results_fuzz $out/catalogue_field_fuzz $out/png_writer_fuzz"
