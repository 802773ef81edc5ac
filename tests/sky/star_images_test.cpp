#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "sky/star_images.h"

namespace zelt {
namespace {

// A tiny image with the interface the blend draws on.
struct TestImage {
    int w, h;
    std::vector<uint32_t> px;
    TestImage(int width, int height, uint32_t fill = 0xFF000000u)
        : w(width), h(height), px(static_cast<std::size_t>(width) * height, fill) {}
    int Width() const { return w; }
    int Height() const { return h; }
    uint32_t Pixel(int x, int y) const { return px[static_cast<std::size_t>(y) * w + x]; }
    void SetPixel(int x, int y, uint32_t c) { px[static_cast<std::size_t>(y) * w + x] = c; }
    int Grey(int x, int y) const { return static_cast<int>(Pixel(x, y) & 255u); }
    int Changed(uint32_t fill) const {
        int n = 0;
        for (uint32_t p : px) n += p != fill;
        return n;
    }
};

const StarImageSet& Images() {
    static const StarImageSet set = BuildStarImages();
    return set;
}

TEST(StarImages, TellingRowsAndCellCounts) {
    struct Case {
        int image;
        uint8_t row6[11];
        int drawn;
    } cases[] = {
        {0, {64, 145, 255, 255, 255, 255, 255, 255, 255, 255, 122}, 113},
        {5, {5, 11, 32, 117, 255, 255, 255, 255, 78, 22, 9}, 31},
        {10, {0, 1, 3, 9, 37, 104, 89, 27, 6, 2, 1}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        const StarImage& img = Images()[c.image];
        int drawn = 0;
        for (int a = 0; a < 11; ++a)
            for (int b = 0; b < 11; ++b) drawn += img.Grey[a][b] >= StarGreyFloor;
        for (int b = 0; b < 11; ++b) EXPECT_EQ(img.Grey[5][b], c.row6[b]) << "b=" << b + 1;
        EXPECT_EQ(drawn, c.drawn);
    }
    // Each step dims by 0.6: the peak of image 10 is Round(17209 * 0.6^10).
    EXPECT_EQ(Images()[10].Grey[5][5], 104);
    EXPECT_EQ(Images()[0].Grey[0][0], 17);
}

TEST(StarImages, CellAOffsetsXAndCellBOffsetsY) {
    TestImage img(40, 40);
    DrawStarImage(Images(), 10, 20, 20, img);
    // Row a = 6 of image 10 runs down the column x = 20: 37 104 89 at y = 19, 20, 21.
    EXPECT_EQ(img.Grey(20, 19), 37);
    EXPECT_EQ(img.Grey(20, 20), 104);
    EXPECT_EQ(img.Grey(20, 21), 89);
    EXPECT_EQ(img.Grey(19, 20), Images()[10].Grey[4][5]);  // a = 5
    EXPECT_EQ(img.Grey(21, 20), Images()[10].Grey[6][5]);  // a = 7
    EXPECT_EQ(img.Changed(0xFF000000u), 7);                // greys below 30 not drawn
    EXPECT_EQ(img.Pixel(20, 20), 0xFF686868u);             // equal red, green, blue
}

TEST(StarImages, TheBrighterGreyWinsOverTheRedComponent) {
    // Two stars one pixel apart: each pixel holds the larger of the two, never the sum.
    TestImage two(40, 40);
    DrawStarImage(Images(), 10, 20, 20, two);
    DrawStarImage(Images(), 10, 21, 20, two);
    EXPECT_EQ(two.Grey(20, 20), 104);  // max(104, 37 from a=5 of the second)
    EXPECT_EQ(two.Grey(21, 20), 104);
    EXPECT_EQ(two.Grey(20, 21), 89);

    // Only the red component of what is there is compared.
    const uint32_t reddish = 0xFF64FFFFu;  // red 100, green and blue 255
    TestImage tinted(40, 40, reddish);
    DrawStarImage(Images(), 10, 20, 20, tinted);
    EXPECT_EQ(tinted.Changed(reddish), 1);
    EXPECT_EQ(tinted.Pixel(20, 20), GreyPixel(104));
}

TEST(StarImages, IndexIsLimitedAndCellsOutsideAreSkipped) {
    TestImage neg(30, 30), zero(30, 30), big(30, 30), ten(30, 30);
    DrawStarImage(Images(), -1, 15, 15, neg);
    DrawStarImage(Images(), 0, 15, 15, zero);
    DrawStarImage(Images(), 99, 15, 15, big);
    DrawStarImage(Images(), 10, 15, 15, ten);
    EXPECT_EQ(neg.px, zero.px);
    EXPECT_EQ(big.px, ten.px);

    TestImage corner(20, 20);
    DrawStarImage(Images(), 0, 0, 0, corner);
    EXPECT_EQ(corner.Grey(0, 0), 255);
    EXPECT_GT(corner.Changed(0xFF000000u), 20);
    for (int32_t far : {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                        -7, 26}) {
        TestImage none(20, 20);
        DrawStarImage(Images(), 0, far, 10, none);
        DrawStarImage(Images(), 0, 10, far, none);
        EXPECT_EQ(none.Changed(0xFF000000u), 0) << far;
    }
}

TEST(StarImages, GreyCanvasDrawsIntoABufferWithAStride) {
    std::vector<uint32_t> buffer(50 * 30, 0xFF000000u);
    GreyCanvas canvas(40, 30, buffer.data(), 50);  // 40 wide inside rows of 50
    DrawStarImage(Images(), 10, 39, 20, canvas);
    EXPECT_EQ(buffer[20 * 50 + 39], GreyPixel(104));
    EXPECT_EQ(buffer[20 * 50 + 40], 0xFF000000u);  // beyond the width: skipped
}

}  // namespace
}  // namespace zelt
