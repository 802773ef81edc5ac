// The page's canvas is given only the rows that changed, as bytes R, G, B, A: the
// span must cover every changed pixel (and everything after a resize), and the bytes
// must be each pixel's colour. (Page build only.)
#ifdef __EMSCRIPTEN__
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/image.h"
#include "platform/web/row_span.h"

namespace {

using plat::Image;
using plat::web::RowSpan;

struct Change {
    int x, y;
};

TEST(RowSpan, CoversEveryChangedRowAndNothingOutsideTheFirstAndLast) {
    struct Case {
        int w, h;  // of the picture before; the one after is 9 by 7
        std::vector<Change> changes;
        RowSpan want;
        const char* what;
    } cases[] = {
        {9, 7, {}, {0, 0}, "nothing changed"},
        {9, 7, {{4, 3}}, {3, 1}, "one pixel"},
        {9, 7, {{8, 1}, {0, 5}}, {1, 5}, "two rows apart, at either edge of their rows"},
        {9, 7, {{0, 0}, {8, 6}}, {0, 7}, "the first and the last row"},
        {9, 7, {{2, 6}}, {6, 1}, "the last row only"},
        {8, 7, {}, {0, 7}, "narrower before"},
        {9, 6, {}, {0, 7}, "shorter before"},
        {0, 0, {}, {0, 7}, "nothing shown before"},
    };
    for (const Case& c : cases) {
        Image before(c.w, c.h, 0xFF102030u);
        Image now(9, 7, 0xFF102030u);
        for (const Change& p : c.changes) now.SetPixel(p.x, p.y, 0xFF405060u);
        const RowSpan got = plat::web::ChangedRows(before, now);
        EXPECT_EQ(got.top, c.want.top) << c.what;
        EXPECT_EQ(got.rows, c.want.rows) << c.what;
    }
}

TEST(RowSpan, CanvasBytesAreRedGreenBlueOpaqueOfTheSpansRows) {
    Image picture(3, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x)
            picture.SetPixel(x, y, plat::Rgb(0x10 * y + x, 0x40 + x, 0x80 + y));
    const RowSpan span{1, 2};
    std::vector<uint32_t> words(3 * span.rows, 0xDEADBEEFu);
    plat::web::CanvasBytes(picture, span, words.data());
    const auto* bytes = reinterpret_cast<const unsigned char*>(words.data());
    for (int row = 0; row < span.rows; ++row)
        for (int x = 0; x < 3; ++x) {
            const int y = span.top + row;
            const unsigned char* p = bytes + 4 * (3 * row + x);
            EXPECT_EQ(p[0], 0x10 * y + x) << "red at " << x << "," << y;
            EXPECT_EQ(p[1], 0x40 + x) << "green at " << x << "," << y;
            EXPECT_EQ(p[2], 0x80 + y) << "blue at " << x << "," << y;
            EXPECT_EQ(p[3], 255) << "alpha at " << x << "," << y;
        }
}

}  // namespace
#endif
