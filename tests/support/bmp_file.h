#pragma once
// BMP files made by tests and benchmarks: bottom-up, a 40-byte header and a full
// colour table, with single header fields easy to bend.
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace zelt::test_support {

using Bytes = std::vector<uint8_t>;

inline void PutU16(Bytes& b, std::size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void PutU32(Bytes& b, std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A bottom-up BMP with a 40-byte header and a full colour table of 2^bits entries:
// colour i of the table is table(i), pixel (x, y) (y from the top) has index(x, y).
inline Bytes MakeBmp(int width, int height, int bits, const std::function<uint32_t(int)>& table,
                     const std::function<int(int, int)>& index) {
    uint32_t colours = 1u << bits;
    uint32_t rowSize = (static_cast<uint32_t>(bits) * width + 31) / 32 * 4;
    uint32_t offset = 14 + 40 + 4 * colours;
    Bytes b(offset + rowSize * height, 0);
    b[0] = 'B';
    b[1] = 'M';
    PutU32(b, 2, static_cast<uint32_t>(b.size()));
    PutU32(b, 10, offset);
    PutU32(b, 14, 40);
    PutU32(b, 18, static_cast<uint32_t>(width));
    PutU32(b, 22, static_cast<uint32_t>(height));
    PutU16(b, 26, 1);
    PutU16(b, 28, static_cast<uint32_t>(bits));
    PutU32(b, 34, 0);  // left for the loader to compute
    for (uint32_t i = 0; i < colours; ++i) {
        uint32_t c = table(static_cast<int>(i));
        b[54 + 4 * i] = static_cast<uint8_t>(c);
        b[55 + 4 * i] = static_cast<uint8_t>(c >> 8);
        b[56 + 4 * i] = static_cast<uint8_t>(c >> 16);
    }
    for (int y = 0; y < height; ++y) {
        std::size_t row = offset + static_cast<std::size_t>(height - 1 - y) * rowSize;
        for (int x = 0; x < width; ++x) {
            uint8_t v = static_cast<uint8_t>(index(x, y));
            if (bits == 8) b[row + x] = v;
            if (bits == 4) b[row + x / 2] |= static_cast<uint8_t>(x % 2 == 0 ? v << 4 : v);
            if (bits == 1) b[row + x / 8] |= static_cast<uint8_t>((v & 1) << (7 - x % 8));
        }
    }
    return b;
}

inline void WriteBytes(const std::string& path, const Bytes& b) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

inline Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

}  // namespace zelt::test_support
