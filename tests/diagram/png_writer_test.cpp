#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <cstring>

#include "diagram/png_writer.h"

namespace zelt {
namespace {

TEST(PngWriter, ChecksumsMatchTheirDefinitions) {
    const char* text = "Wikipedia";
    EXPECT_EQ(Adler32(reinterpret_cast<const uint8_t*>(text), std::strlen(text)), 0x11E60398u);
    const uint8_t iend[] = {'I', 'E', 'N', 'D'};
    EXPECT_EQ(Crc32(iend, 4), 0xAE426082u);
    const char* digits = "123456789";
    EXPECT_EQ(Crc32(reinterpret_cast<const uint8_t*>(digits), 9), 0xCBF43926u);
}

// Read back by an independent decoder; large enough for several stored blocks.
TEST(PngWriter, AnotherDecoderReadsThePixelsBack) {
    for (auto [w, h] : {std::pair{1, 1}, std::pair{3, 2}, std::pair{300, 250}}) {
        std::vector<uint32_t> pixels(static_cast<size_t>(w + 5) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w + 5; ++x)
                pixels[static_cast<size_t>(y) * (w + 5) + x] =
                    0xFF000000u | static_cast<uint32_t>((x * 7) & 255) << 16 | static_cast<uint32_t>((y * 3) & 255) << 8 |
                    static_cast<uint32_t>((x + y) & 255);
        std::vector<uint8_t> png = EncodePng(w, h, pixels.data(), w + 5);
        QImage image;
        ASSERT_TRUE(image.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG"));
        ASSERT_EQ(image.width(), w);
        ASSERT_EQ(image.height(), h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(image.pixel(x, y), pixels[static_cast<size_t>(y) * (w + 5) + x]) << x << "," << y;
    }
}

// A plot's picture: long runs of white (matches of 258 and less, one byte or one pixel
// back) broken by a few coloured pixels, packed small and read back exactly.
TEST(PngWriter, RunsOfWhitePackSmallAndReadBack) {
    const int w = 700, h = 90;
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h, 0xFFFFFFFFu);
    for (int i = 0; i < 300; ++i) pixels[static_cast<size_t>(i) * 211 % pixels.size()] = 0xFFC80000u | static_cast<uint32_t>(i);
    for (int x = 0; x < w; ++x) pixels[static_cast<size_t>(40) * w + x] = x % 2 ? 0xFF000000u : 0xFF909090u;
    std::vector<uint8_t> png = EncodePng(w, h, pixels.data(), w);
    EXPECT_LT(png.size(), pixels.size() / 10);
    QImage image;
    ASSERT_TRUE(image.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG"));
    int differ = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) differ += image.pixel(x, y) != pixels[static_cast<size_t>(y) * w + x];
    EXPECT_EQ(differ, 0);
}

}  // namespace
}  // namespace zelt
