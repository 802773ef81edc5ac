/*
 * Draws an ellipse or circle into an image one pixel at a time. Small circles are copied from
 * per-diameter tables; other shapes are worked out row by row from the ellipse equation, each row
 * giving a left reach that is mirrored to the right. Both paths give the outline precedence over
 * the fill.
 */
#include "platform/raster.h"

#include <algorithm>
#include <cmath>

#include "platform/glyph_table.h"

namespace plat::detail {

void RasterEllipse(Image& target, const Rect& box, const Pen& pen, const Brush& brush) {
    const int w = box.Width(), h = box.Height();
    if (w <= 0 || h <= 0) return;
    const bool hasOutline = pen.style != Pen::None, hasFill = brush.style == Brush::Solid;
    if (w == h && w <= MaxTableCircle) {
        // The circles the program draws come from the table: the desktop's very pixels.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Tables are picked by diameter and stored row by row, w characters to a row.
                const size_t at = static_cast<size_t>(y) * w + x;
                if (hasOutline && CircleOutline[w][at] == '1') target.SetPixel(box.left + x, box.top + y, pen.colour);
                else if (hasFill && CircleInside[w][at] == '1') target.SetPixel(box.left + x, box.top + y, brush.colour);
            }
        return;
    }
    // The outline runs through the centres of the box's outer pixels.
    const double a = (w - 1) / 2.0, b = (h - 1) / 2.0;
    const double cx = box.left + a, cy = box.top + b;
    // Left and right pixels of a row add up to this, kept whole because cx may end in .5: left 10,
    // width 4 gives 23, so 10 mirrors to 13.
    const int twiceCx = 2 * box.left + w - 1;
    const bool outline = pen.style != Pen::None, fill = brush.style == Brush::Solid;
    auto half = [&](double dy) {
        // A box one pixel high has b = 0; this avoids dividing by it.
        if (b <= 0) return a;
        const double v = 1.0 - (dy * dy) / (b * b);
        return v <= 0 ? 0.0 : a * std::sqrt(v);
    };
    for (int y = box.top; y < box.bottom; ++y) {
        // The part of the curve inside this row's band: its widest and narrowest reach.
        const double dy = y - cy;
        const double nearDy = std::max(0.0, std::abs(dy) - 0.5), farDy = std::abs(dy) + 0.5;
        const int outerLeft = static_cast<int>(std::floor(cx - half(nearDy) + 0.5));
        // The band reaches past the curve's top or bottom, so the outline closes at the centre: in
        // a 5 by 3 box at 0,0, row 0 is outlined from 0 to 4.
        const int innerLeft = farDy >= b ? (b <= 0 ? outerLeft : static_cast<int>(std::floor(cx + 0.5)))
                                         : static_cast<int>(std::floor(cx - half(farDy) + 0.5));
        const int outerRight = twiceCx - outerLeft, innerRight = twiceCx - innerLeft;
        if (fill) {
            const int from = outline ? innerLeft + 1 : outerLeft, to = outline ? innerRight - 1 : outerRight;
            for (int x = from; x <= to; ++x) target.SetPixel(x, y, brush.colour);
        }
        if (outline) {
            for (int x = outerLeft; x <= std::max(innerLeft, outerLeft); ++x) target.SetPixel(x, y, pen.colour);
            for (int x = std::min(innerRight, outerRight); x <= outerRight; ++x) target.SetPixel(x, y, pen.colour);
        }
    }
}

}  // namespace plat::detail
