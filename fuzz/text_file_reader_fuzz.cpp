// Fuzz target: any bytes as a help or reminder text. Lines never hold a line end or
// Ctrl+Z and never pass 255 characters, and the reader always comes to an end.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "shell/text_file_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto lines = zelt::ReadTextLines(bytes, size + 1);
    std::size_t total = 0;
    for (const auto& line : lines) {
        if (line.size() > zelt::LineLengthLimit) __builtin_trap();
        for (char c : line)
            if (c == '\r' || c == '\n' || c == zelt::TextEndChar) __builtin_trap();
        total += line.size();
    }
    if (total > size || lines.size() > size) __builtin_trap();

    // Cut off half-way, the reader gives a prefix of the same lines (the last one
    // possibly shorter) and still comes to an end.
    zelt::ByteSource half(bytes, size / 2);
    zelt::LineReader reader(half, zelt::TextFileLines);
    std::string line;
    std::size_t n = 0;
    while (reader.Next(line)) {
        if (n >= lines.size() || line.size() > lines[n].size()) __builtin_trap();
        if (lines[n].compare(0, line.size(), line) != 0) __builtin_trap();
        ++n;
    }
    return 0;
}
