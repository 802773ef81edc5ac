#pragma once
// Colours, points and rectangles of the drawing layer.
#include <cstdint>

namespace plat {

// 0xFFRRGGBB, the layout of a 32-bit RGB pixel.
using Colour = uint32_t;

constexpr Colour Rgb(int r, int g, int b) {
    return 0xFF000000u | (static_cast<uint32_t>(r & 255) << 16) |
           (static_cast<uint32_t>(g & 255) << 8) | static_cast<uint32_t>(b & 255);
}
constexpr int RedOf(Colour c) { return static_cast<int>((c >> 16) & 255); }
constexpr int GreenOf(Colour c) { return static_cast<int>((c >> 8) & 255); }
constexpr int BlueOf(Colour c) { return static_cast<int>(c & 255); }

inline constexpr Colour Black = Rgb(0, 0, 0);
inline constexpr Colour White = Rgb(255, 255, 255);
inline constexpr Colour LightGrey = Rgb(192, 192, 192);  // the stock light grey brush
inline constexpr Colour Red = Rgb(255, 0, 0);

struct Point {
    int x = 0, y = 0;
    bool operator==(const Point&) const = default;
};
struct Size {
    int cx = 0, cy = 0;
    bool operator==(const Size&) const = default;
};
// Right and bottom are excluded, as in every fill of the layer.
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

}  // namespace plat
