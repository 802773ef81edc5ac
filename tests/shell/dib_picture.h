#pragma once
// Small BMP files made in the tests (to bend single header fields), and the pixels
// ImageMagick read from the committed fixtures.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "support/bmp_file.h"

namespace zelt::shell_test {

using test_support::Bytes;
using test_support::MakeBmp;
using test_support::PutU16;
using test_support::PutU32;
using test_support::ReadBytes;
using test_support::WriteBytes;

// The pixels of an ImageMagick text dump ("x,y: (r,g,b) ..."), as 0xFFRRGGBB.
struct DumpedPicture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

inline DumpedPicture ReadImageMagickDump(const std::string& path) {
    DumpedPicture d;
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    std::sscanf(line.c_str(), "# ImageMagick pixel enumeration: %d,%d", &d.width, &d.height);
    d.pixels.assign(static_cast<std::size_t>(d.width) * d.height, 0);
    while (std::getline(in, line)) {
        int x, y, r, g, b;
        if (std::sscanf(line.c_str(), "%d,%d: (%d,%d,%d", &x, &y, &r, &g, &b) == 5 && x < d.width && y < d.height)
            d.pixels[static_cast<std::size_t>(y) * d.width + x] =
                0xFF000000u | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b);
    }
    return d;
}

}  // namespace zelt::shell_test
