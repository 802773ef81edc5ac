// An image's pixels: made, refilled, copied and moved as whole values, the texts
// going with them.
#include <gtest/gtest.h>

#include <utility>

#include "platform/image.h"

namespace plat_test {
namespace {

using plat::Image;

bool AllAre(const Image& image, plat::Colour c) {
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            if (image.Pixel(x, y) != c) return false;
    return true;
}

TEST(ImagePixels, MadeAndResizedEveryPixelTheFill) {
    struct Case { int w, h, w2, h2; } cases[] = {{3, 2, 3, 2}, {3, 2, 5, 4}, {5, 4, 2, 1}, {4, 4, 0, 3}, {0, 0, 2, 2}};
    for (const Case& c : cases) {
        Image image(c.w, c.h, plat::Red);
        EXPECT_TRUE(AllAre(image, plat::Red)) << c.w << "x" << c.h;
        image.SetPixel(0, 0, plat::Rgb(0, 0, 255));
        image.Resize(c.w2, c.h2, plat::Rgb(0, 128, 0));  // the same size too: every pixel refilled
        EXPECT_EQ(image.Width(), c.w2);
        EXPECT_EQ(image.Height(), c.h2);
        EXPECT_TRUE(AllAre(image, plat::Rgb(0, 128, 0))) << c.w2 << "x" << c.h2;
        EXPECT_EQ(image.Data() == nullptr, c.w2 * c.h2 == 0);
    }
}

TEST(ImagePixels, ACopyIsItsOwnAndAMoveLeavesNothingBehind) {
    Image a(4, 3, plat::White);
    a.SetPixel(1, 2, plat::Red);
    a.NoteText(1, 1, "Vmag");
    Image b = a;
    b.SetPixel(1, 2, plat::Rgb(0, 0, 255));
    EXPECT_EQ(a.Pixel(1, 2), plat::Red);
    EXPECT_EQ(b.Pixel(1, 2), plat::Rgb(0, 0, 255));
    EXPECT_EQ(b.TextAt(1, 1), "Vmag");

    Image c(1, 1, plat::Black);
    c = a;  // into an image of another size
    EXPECT_EQ(c.Width(), 4);
    EXPECT_EQ(c.Pixel(1, 2), plat::Red);
    Image& self = c;
    c = self;  // into itself: unchanged
    EXPECT_EQ(c.Pixel(1, 2), plat::Red);

    Image d = std::move(c);
    EXPECT_EQ(d.Pixel(1, 2), plat::Red);
    EXPECT_EQ(d.Pixel(3, 0), plat::White);
    Image e(2, 2, plat::Rgb(0, 128, 0));
    e = std::move(d);
    EXPECT_EQ(e.Width(), 4);
    EXPECT_EQ(e.Pixel(1, 2), plat::Red);
}

}  // namespace
}  // namespace plat_test
