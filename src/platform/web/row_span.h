#pragma once
// What of a surface the page's canvas is given again: the rows from the first that
// changed to the last that changed, and those rows as the canvas takes them.
#include <cstdint>

#include "platform/image.h"

namespace plat::web {

struct RowSpan {
    int top = 0;
    int rows = 0;  // none: the canvas shows the picture already
};

// The rows of `now` that differ from `before`; all of them when the size differs
// (the canvas is cleared when it is resized).
RowSpan ChangedRows(const Image& before, const Image& now);

// The span's rows of `picture` (0xFFRRGGBB words) as bytes R, G, B, A into `out`,
// which holds picture.Width() * span.rows words.
void CanvasBytes(const Image& picture, RowSpan span, uint32_t* out);

}  // namespace plat::web
