#pragma once
// The eleven star images (grey blobs, one per magnitude step, image 0 the brightest)
// and their blend into a picture: the brighter grey wins, greys below 30 are never
// drawn.
#include <array>
#include <cstddef>
#include <cstdint>

namespace zelt {

inline constexpr int StarImageSize = 11;
inline constexpr int StarImageCentre = 6;  // cell a, b (1-based) lands at offset a - 6, b - 6
inline constexpr int StarImageCount = 11;
inline constexpr int StarGreyFloor = 30;

// Relative intensities; StarProfile[a-1][b-1] is drawn at x offset a - 6, y offset b - 6.
extern const std::array<std::array<uint16_t, StarImageSize>, StarImageSize> StarProfile;

struct StarImage {
    // Grey[a-1][b-1]: grey level of the cell drawn at x offset a - 6, y offset b - 6.
    std::array<std::array<uint8_t, StarImageSize>, StarImageSize> Grey{};
};

using StarImageSet = std::array<StarImage, StarImageCount>;

// Image i is the profile dimmed by 0.6^i, rounded, at most 255.
StarImageSet BuildStarImages();

// A plain 0xFFRRGGBB pixel buffer for the blend, e.g. over a window image's pixels.
class GreyCanvas {
public:
    GreyCanvas(int width, int height, uint32_t* pixels, int stride = 0)
        : width_(width), height_(height), stride_(stride ? stride : width), pixels_(pixels) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    uint32_t Pixel(int x, int y) const { return pixels_[Offset(x, y)]; }
    void SetPixel(int x, int y, uint32_t c) { pixels_[Offset(x, y)] = c; }

private:
    long long Offset(int x, int y) const { return static_cast<long long>(y) * stride_ + x; }
    int width_, height_, stride_;  // stride: pixels from one row to the next
    uint32_t* pixels_;
};

inline constexpr uint32_t GreyPixel(int g) {
    uint32_t v = static_cast<uint32_t>(g & 255);
    return 0xFF000000u | (v << 16) | (v << 8) | v;
}

// Blends star image index (raised to 0 when negative, lowered to 10 when above)
// centred on pixel (px, py) into any image with Width(), Height(), Pixel(x, y) and
// SetPixel(x, y, 0xFFRRGGBB). A cell outside the image is skipped; a cell is drawn
// only where its grey is above the red component already there.
template <typename Canvas>
void DrawStarImage(const StarImageSet& images, int index, int32_t px, int32_t py, Canvas& canvas) {
    if (index < 0) index = 0;
    if (index >= StarImageCount) index = StarImageCount - 1;
    const StarImage& image = images[static_cast<std::size_t>(index)];
    const long long width = canvas.Width(), height = canvas.Height();
    for (int a = 1; a <= StarImageSize; ++a) {
        const long long x = static_cast<long long>(px) - StarImageCentre + a;
        if (x < 0 || x >= width) continue;
        for (int b = 1; b <= StarImageSize; ++b) {
            const long long y = static_cast<long long>(py) - StarImageCentre + b;
            if (y < 0 || y >= height) continue;
            int g = image.Grey[static_cast<std::size_t>(a - 1)][static_cast<std::size_t>(b - 1)];
            if (g < StarGreyFloor) g = 0;
            const int xi = static_cast<int>(x), yi = static_cast<int>(y);
            const int red = static_cast<int>((canvas.Pixel(xi, yi) >> 16) & 255u);
            if (g > red) canvas.SetPixel(xi, yi, GreyPixel(g));
        }
    }
}

}  // namespace zelt
