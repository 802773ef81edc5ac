#pragma once
// An owned 32-bit RGB pixel buffer. Every window keeps one as its backing image;
// off-screen pictures are plain Images too. It also remembers the text last drawn
// at each position, so that what a window shows can be read back.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/colour.h"

namespace plat {

class Image {
public:
    Image() = default;
    Image(int width, int height, Colour fill = Black);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    Colour Pixel(int x, int y) const { return Contains(x, y) ? pixels_[Index(x, y)] : Black; }
    void SetPixel(int x, int y, Colour c) { if (Contains(x, y)) pixels_[Index(x, y)] = c; }
    uint32_t* Row(int y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
    const uint32_t* Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
    uint32_t* Data() { return pixels_.data(); }
    const uint32_t* Data() const { return pixels_.data(); }

    void Resize(int width, int height, Colour fill = White);  // keeps nothing
    void Fill(Colour c);
    void FillRect(const Rect& r, Colour c);  // clipped
    // Copies w x h pixels from src at (sx, sy) to (dx, dy); both sides clipped.
    void CopyFrom(const Image& src, int sx, int sy, int w, int h, int dx, int dy);

    // Text record (kept by every Surface drawing on this image).
    void NoteText(int x, int y, std::string text) { texts_[{x, y}] = std::move(text); }
    std::string TextAt(int x, int y) const;  // "" when nothing was drawn there
    const std::map<std::pair<int, int>, std::string>& Texts() const { return texts_; }
    void ForgetTexts() { texts_.clear(); }

private:
    size_t Index(int x, int y) const { return static_cast<size_t>(y) * width_ + x; }
    int width_ = 0, height_ = 0;
    std::vector<uint32_t> pixels_;
    std::map<std::pair<int, int>, std::string> texts_;
};

}  // namespace plat
