// The ellipses a backend without a painter draws (the browser's) against what the
// desktop's painter draws, for the program's two: the 10-pixel lamps and the
// 20-pixel aperture circle of the sky view.
#include <gtest/gtest.h>

#include <string>

#include "platform/layer.h"
#include "platform/raster.h"

namespace plat_test {
namespace {

struct EllipseCase {
    const char* name;
    plat::Rect box;
    plat::Pen pen;
    plat::Brush brush;
    int allowed;  // pixels that may differ
};

std::string Picture(const plat::Image& a) {
    std::string out;
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) out += a.Pixel(x, y) == plat::LightGrey ? '.' : a.Pixel(x, y) == plat::White ? 'o' : '#';
        out += '\n';
    }
    return out;
}

TEST(RasterEllipse, DrawsTheProgramsEllipsesAsTheDesktopsPainterDoes) {
    const EllipseCase cases[] = {
        {"lamp off", {5, 5, 15, 15}, plat::BlackPen, plat::WhiteBrush, 0},
        {"lamp on", {5, 5, 15, 15}, plat::Pen{plat::Pen::Solid, plat::Red, 1}, plat::Brush{plat::Brush::Solid, plat::Red}, 0},
        {"aperture", {4, 4, 24, 24}, plat::Pen{plat::Pen::Solid, plat::Red, 1}, plat::HollowBrush, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        plat::Image desktop(30, 30, plat::LightGrey), raster = desktop;
        plat::detail::DrawEllipse(desktop, c.box, c.pen, c.brush);
        plat::detail::RasterEllipse(raster, c.box, c.pen, c.brush);
        int differ = 0, inked = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x) {
                differ += desktop.Pixel(x, y) != raster.Pixel(x, y);
                inked += desktop.Pixel(x, y) != plat::LightGrey;
            }
        EXPECT_GT(inked, 20);
        EXPECT_LE(differ, c.allowed) << "desktop:\n" << Picture(desktop) << "raster:\n" << Picture(raster);
    }
}

}  // namespace
}  // namespace plat_test
