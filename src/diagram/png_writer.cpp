#include "diagram/png_writer.h"

#include <algorithm>
#include <array>

namespace zelt {
namespace {

// Lengths 3..258 of a match: the code from 257 on, its base and its extra bits.
constexpr int LengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int LengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int MaxMatch = 258;

// Bits into bytes, the first bit in the lowest place, as deflate packs them.
class BitWriter {
public:
    explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
    void Bits(uint32_t value, int count) {  // the value's low bits, lowest first
        for (int i = 0; i < count; ++i) Bit((value >> i) & 1u);
    }
    void Code(uint32_t code, int length) {  // a Huffman code, highest bit first
        for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1u);
    }
    void Flush() {
        if (used_ > 0) out_.push_back(current_);
        current_ = 0;
        used_ = 0;
    }

private:
    void Bit(uint32_t b) {
        current_ |= static_cast<uint8_t>(b << used_);
        if (++used_ == 8) Flush();
    }
    std::vector<uint8_t>& out_;
    uint8_t current_ = 0;
    int used_ = 0;
};

// The fixed literal/length code of symbol 0..287.
void Symbol(BitWriter& w, int symbol) {
    if (symbol < 144) w.Code(0x30 + symbol, 8);
    else if (symbol < 256) w.Code(0x190 + symbol - 144, 9);
    else if (symbol < 280) w.Code(symbol - 256, 7);
    else w.Code(0xC0 + symbol - 280, 8);
}

void Match(BitWriter& w, int length, int distance) {
    int i = 28;
    while (LengthBase[i] > length) --i;
    Symbol(w, 257 + i);
    w.Bits(static_cast<uint32_t>(length - LengthBase[i]), LengthExtra[i]);
    w.Code(static_cast<uint32_t>(distance - 1), 5);  // distances 1..4 are codes 0..3, no extra bits
}

// How far the bytes from `at` on repeat those `distance` back, at most MaxMatch.
int RunLength(const std::vector<uint8_t>& raw, std::size_t at, std::size_t distance) {
    if (at < distance) return 0;
    int n = 0;
    while (n < MaxMatch && at + n < raw.size() && raw[at + n] == raw[at + n - distance]) ++n;
    return n;
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void PutChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    Put32(out, static_cast<uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Put32(out, Crc32(out.data() + start, out.size() - start));
}

const std::array<uint32_t, 256>& CrcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

}  // namespace

uint32_t Crc32(const uint8_t* data, std::size_t size, uint32_t crc) {
    const auto& table = CrcTable();
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

uint32_t Adler32(const uint8_t* data, std::size_t size, uint32_t adler) {
    uint32_t a = adler & 0xFFFF, b = adler >> 16;
    for (std::size_t i = 0; i < size; ++i) {
        a = (a + data[i]) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

std::vector<uint8_t> DeflateRuns(const std::vector<uint8_t>& raw) {
    std::vector<uint8_t> z = {0x78, 0x01};  // deflate, 32 KB window, no preset dictionary
    BitWriter w(z);
    w.Bits(1, 1);  // the last block
    w.Bits(1, 2);  // of the fixed codes
    for (std::size_t at = 0; at < raw.size();) {
        // A run of one byte (distance 1) or of one pixel (distance 3), whichever is longer.
        const int byteRun = RunLength(raw, at, 1), pixelRun = RunLength(raw, at, 3);
        const int length = std::max(byteRun, pixelRun);
        if (length >= 3) {
            Match(w, length, byteRun >= pixelRun ? 1 : 3);
            at += static_cast<std::size_t>(length);
        } else {
            Symbol(w, raw[at]);
            ++at;
        }
    }
    Symbol(w, 256);  // end of the block
    w.Flush();
    Put32(z, Adler32(raw.data(), raw.size()));
    return z;
}

std::vector<uint8_t> EncodePng(int width, int height, const uint32_t* pixels, std::size_t stride) {
    if (width < 0) width = 0;
    if (height < 0) height = 0;
    // The raw image: a filter byte (0, none) before every row of RGB triples.
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<std::size_t>(height) * (1 + 3 * static_cast<std::size_t>(width)));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        const uint32_t* row = pixels + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            raw.push_back(static_cast<uint8_t>(row[x] >> 16));
            raw.push_back(static_cast<uint8_t>(row[x] >> 8));
            raw.push_back(static_cast<uint8_t>(row[x]));
        }
    }
    const std::vector<uint8_t> z = DeflateRuns(raw);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    Put32(header, static_cast<uint32_t>(width));
    Put32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter choice, no interlace
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", z);
    PutChunk(png, "IEND", {});
    return png;
}

}  // namespace zelt
