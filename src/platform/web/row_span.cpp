#include "platform/web/row_span.h"

#include <algorithm>
#include <cstddef>

namespace plat::web {

namespace {

bool SameRow(const Image& a, const Image& b, int y) {
    const size_t w = static_cast<size_t>(a.Width());
    const uint32_t* ra = a.Data() + w * y;
    return std::equal(ra, ra + w, b.Data() + w * y);
}

}  // namespace

RowSpan ChangedRows(const Image& before, const Image& now) {
    const int h = now.Height();
    if (before.Width() != now.Width() || before.Height() != h) return {0, h};
    int top = 0;
    while (top < h && SameRow(before, now, top)) ++top;
    if (top == h) return {0, 0};
    int bottom = h;
    while (bottom > top + 1 && SameRow(before, now, bottom - 1)) --bottom;
    return {top, bottom - top};
}

void CanvasBytes(const Image& picture, RowSpan span, uint32_t* out) {
    // Memory is little-endian: the bytes R, G, B, A are the word 0xAABBGGRR.
    const size_t w = static_cast<size_t>(picture.Width());
    const uint32_t* src = picture.Data() + w * span.top;
    for (size_t i = 0, n = w * span.rows; i < n; ++i) {
        const uint32_t p = src[i];
        out[i] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16) | 0xFF000000u;
    }
}

}  // namespace plat::web
