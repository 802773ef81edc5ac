#include <gtest/gtest.h>

#include "platform/surface.h"
#include "platform_fixture.h"

namespace plat_test {
namespace {

using plat::Black;
using plat::Colour;
using plat::Red;
using plat::White;
constexpr Colour Blue = plat::Rgb(0, 0, 255);

class SurfaceTest : public PlatformTest {
protected:
    plat::Image image{40, 30, White};
    plat::Surface s{image};
    // The pixels of one row as characters: '.' white, '#' black, 'r' red, 'b' blue.
    std::string Row(int y, int from, int to) const {
        std::string out;
        for (int x = from; x < to; ++x) {
            Colour c = image.Pixel(x, y);
            out += c == White ? '.' : c == Black ? '#' : c == Red ? 'r' : c == Blue ? 'b' : '?';
        }
        return out;
    }
};

TEST_F(SurfaceTest, FillsLeaveOutTheRightAndBottomEdges) {
    s.FillRect({2, 3, 5, 6}, Red);
    EXPECT_EQ(Row(2, 0, 7), ".......");
    EXPECT_EQ(Row(3, 0, 7), "..rrr..");
    EXPECT_EQ(Row(5, 0, 7), "..rrr..");
    EXPECT_EQ(Row(6, 0, 7), ".......");
    s.FillRect({35, 25, 60, 60}, Blue);  // clipped at the image's edge
    EXPECT_EQ(image.Pixel(39, 29), Blue);
    s.FillRect({1, 1, 2, 2}, plat::HollowBrush);  // a hollow brush fills nothing
    EXPECT_EQ(image.Pixel(1, 1), White);
}

TEST_F(SurfaceTest, LinesLeaveOutTheirEndPoint) {
    s.MoveTo(2, 1);
    s.LineTo(8, 1);
    EXPECT_EQ(Row(1, 0, 10), "..######..");
    s.LineTo(8, 4);  // on from the current position
    EXPECT_EQ(image.Pixel(8, 1), Black);
    EXPECT_EQ(image.Pixel(8, 3), Black);
    EXPECT_EQ(image.Pixel(8, 4), White);
    s.MoveTo(0, 10);
    s.LineTo(4, 14);
    EXPECT_EQ(Row(10, 0, 6), "#.....");
    EXPECT_EQ(Row(13, 0, 6), "...#..");
    EXPECT_EQ(Row(14, 0, 6), "......");
    s.Polyline({{20, 20}, {24, 20}, {24, 22}});
    EXPECT_EQ(Row(20, 19, 26), ".#####.");  // the joint is drawn, the last point is not
    EXPECT_EQ(Row(22, 19, 26), ".......");
    EXPECT_EQ(s.Save().current, (plat::Point{4, 14}));  // a polyline leaves the position alone
}

TEST_F(SurfaceTest, AWidePenIsTwoPixelsThick) {
    s.SelectPen({plat::Pen::Solid, Red, 2});
    s.MoveTo(2, 5);
    s.LineTo(6, 5);
    EXPECT_EQ(Row(3, 0, 8), "........");
    // Centred on the line: one pixel further up and left, like Qt's own wide pens.
    EXPECT_EQ(Row(4, 0, 8), ".rrrrr..");
    EXPECT_EQ(Row(5, 0, 8), ".rrrrr..");
    EXPECT_EQ(Row(6, 0, 8), "........");
}

TEST_F(SurfaceTest, AnEllipseFitsItsBoxWithoutTheRightAndBottomEdges) {
    s.SelectBrush({plat::Brush::Solid, Red});
    s.Ellipse({10, 10, 21, 17});  // 11 x 7
    EXPECT_EQ(image.Pixel(10, 13), Black);
    EXPECT_EQ(image.Pixel(20, 13), Black);
    EXPECT_EQ(image.Pixel(15, 10), Black);
    EXPECT_EQ(image.Pixel(15, 16), Black);
    EXPECT_EQ(image.Pixel(9, 13), White);
    EXPECT_EQ(image.Pixel(21, 13), White);
    EXPECT_EQ(image.Pixel(15, 17), White);
    EXPECT_EQ(image.Pixel(10, 10), White);  // the corners stay outside
    EXPECT_EQ(image.Pixel(15, 13), Red);
    s.SelectBrush(plat::HollowBrush);
    s.Ellipse({25, 10, 35, 20});
    EXPECT_EQ(image.Pixel(30, 15), White);
    EXPECT_EQ(image.Pixel(25, 15), Black);
}

TEST_F(SurfaceTest, TheFixedFontHasAnEightByFifteenCell) {
    s.SelectFont(plat::Font::FixedAnsi);
    EXPECT_EQ(s.TextExtent("ABC"), (plat::Size{24, 15}));
    EXPECT_EQ(s.TextExtent(" 12.5 "), (plat::Size{48, 15}));
    EXPECT_EQ(s.TextExtent(""), (plat::Size{0, 15}));
    s.SelectFont(plat::Font::System);
    plat::Size sys = s.TextExtent("Telescope");
    EXPECT_GT(sys.cx, 40);
    EXPECT_GE(sys.cy, 13);
}

TEST_F(SurfaceTest, OpaqueTextFillsItsExtentWithTheBackgroundColour) {
    plat::Image big(120, 40, White);
    plat::Surface t(big);
    t.SelectFont(plat::Font::FixedAnsi);
    t.SetBackgroundColour(plat::LightGrey);
    t.SetTextColour(Blue);
    t.TextOut(10, 5, "W  ");
    int grey = 0, blue = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x) {
            const Colour c = big.Pixel(x, y);
            const bool inside = x >= 10 && x < 34 && y >= 5 && y < 20;
            if (inside) {
                EXPECT_TRUE(c == Blue || c == plat::LightGrey) << "no blending at " << x << "," << y;
            } else {
                EXPECT_EQ(c, White) << x << "," << y;
            }
            grey += c == plat::LightGrey;
            blue += c == Blue;
        }
    EXPECT_GT(blue, 10);
    EXPECT_EQ(grey + blue, 24 * 15);
    // Transparent: only the glyphs are drawn.
    t.SetBackgroundMode(plat::BackgroundMode::Transparent);
    t.TextOut(60, 5, "W");
    EXPECT_EQ(big.Pixel(60, 5), White);
    EXPECT_EQ(big.Pixel(67, 19), White);
}

TEST_F(SurfaceTest, TextIsRecordedWhereItLandsOnTheImage) {
    s.SetOrigin({-5, 3});
    s.TextOut(10, 0, "  4 ");
    EXPECT_EQ(image.TextAt(5, 3), "  4 ");
    EXPECT_EQ(image.TextAt(10, 0), "");
    s.TextOut(10, 0, "  5 ");
    EXPECT_EQ(image.TextAt(5, 3), "  5 ");
    s.FillRect({0, -3, 10, 10}, White);  // ends just left of the text
    EXPECT_EQ(image.TextAt(5, 3), "  5 ");
    s.FillRect({10, -3, 11, 10}, White);  // wiped out
    EXPECT_EQ(image.TextAt(5, 3), "");
}

TEST_F(SurfaceTest, PixelsAndBlitsGoThroughTheOrigin) {
    s.SetOrigin({2, 2});
    s.SetPixel(1, 1, Red);
    EXPECT_EQ(image.Pixel(3, 3), Red);
    EXPECT_EQ(s.GetPixel(1, 1), Red);
    plat::Image src(10, 10, Blue);
    src.SetPixel(9, 9, Red);
    s.SetOrigin({0, 0});
    s.Blit(35, 25, 10, 10, src, 0, 0);  // clipped at the right and bottom
    EXPECT_EQ(image.Pixel(39, 29), Blue);
    EXPECT_EQ(image.Pixel(34, 29), White);
    s.Blit(-8, -8, 10, 10, src, 0, 0);  // and at the left and top
    EXPECT_EQ(image.Pixel(1, 1), Red);
    EXPECT_EQ(image.Pixel(0, 0), Blue);
    EXPECT_EQ(image.Pixel(2, 2), White);
}

TEST_F(SurfaceTest, DrawingOnAWindowShowsOnItsBackingImage) {
    LogWindow w(nullptr, "w", nullptr);
    w.SetKind(plat::WindowKind::Frame);
    w.SetClientSize(50, 40);
    w.Create();
    plat::Surface dc = w.NewDc();
    dc.FillRect({0, 0, 5, 5}, Red);
    EXPECT_EQ(w.Pixels().Pixel(4, 4), Red);
    w.Dc().SelectFont(plat::Font::FixedAnsi);
    EXPECT_EQ(w.Dc().Save().font, plat::Font::FixedAnsi);  // the window's own context keeps its state
    EXPECT_EQ(w.NewDc().Save().font, plat::Font::System);
}

}  // namespace
}  // namespace plat_test
