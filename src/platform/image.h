#pragma once
// An owned 32-bit RGB pixel buffer. Every window keeps one as its backing image;
// off-screen pictures are plain Images too. It also remembers the text last drawn
// at each position, so that what a window shows can be read back.
#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/colour.h"
#include "platform/pixel_buffer.h"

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
    void Fill(Colour c);                     // also forgets every text
    void FillRect(const Rect& r, Colour c);  // clipped; forgets the texts that start inside
    // Copies w x h pixels from src at (sx, sy) to (dx, dy); both sides clipped.
    // The texts that start in the copied part go with the pixels.
    void CopyFrom(const Image& src, int sx, int sy, int w, int h, int dx, int dy);

    // Text record (kept by every Surface drawing on this image).
    void NoteText(int x, int y, std::string text) { texts_[{x, y}] = std::move(text); }
    std::string TextAt(int x, int y) const;  // "" when nothing was drawn there
    const std::map<std::pair<int, int>, std::string>& Texts() const { return texts_; }
    void ForgetTexts() { texts_.clear(); }
    void ForgetTextsIn(const Rect& r);  // the texts whose top-left corner lies in r

private:
    size_t Index(int x, int y) const { return static_cast<size_t>(y) * width_ + x; }
    int width_ = 0, height_ = 0;
    PixelBuffer pixels_;
    std::map<std::pair<int, int>, std::string> texts_;
};

// Pure pixel arithmetic, kept inline so that model code can use images without the
// windowing layer.
inline Image::Image(int width, int height, Colour fill) { Resize(width, height, fill); }

inline void Image::Resize(int width, int height, Colour fill) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_.Assign(static_cast<size_t>(width_) * height_, fill);
    texts_.clear();
}

inline void Image::Fill(Colour c) {
    std::fill(pixels_.begin(), pixels_.end(), c);
    texts_.clear();
}

inline void Image::FillRect(const Rect& r, Colour c) {
    int l = std::max(r.left, 0), t = std::max(r.top, 0);
    int rr = std::min(r.right, width_), b = std::min(r.bottom, height_);
    if (l >= rr || t >= b) return;
    for (int y = t; y < b; ++y) std::fill(Row(y) + l, Row(y) + rr, c);
    ForgetTextsIn({l, t, rr, b});
}

inline void Image::CopyFrom(const Image& src, int sx, int sy, int w, int h, int dx, int dy) {
    // Clip against the source, then against this image, moving both corners together.
    if (sx < 0) { w += sx; dx -= sx; sx = 0; }
    if (sy < 0) { h += sy; dy -= sy; sy = 0; }
    if (dx < 0) { w += dx; sx -= dx; dx = 0; }
    if (dy < 0) { h += dy; sy -= dy; dy = 0; }
    w = std::min({w, src.width_ - sx, width_ - dx});
    h = std::min({h, src.height_ - sy, height_ - dy});
    if (w <= 0 || h <= 0) return;
    if (&src == this) {
        std::vector<uint32_t> copy(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y) std::copy_n(Row(sy + y) + sx, w, copy.data() + static_cast<size_t>(y) * w);
        for (int y = 0; y < h; ++y) std::copy_n(copy.data() + static_cast<size_t>(y) * w, w, Row(dy + y) + dx);
    } else {
        for (int y = 0; y < h; ++y) std::copy_n(src.Row(sy + y) + sx, w, Row(dy + y) + dx);
    }
    std::map<std::pair<int, int>, std::string> moved;
    for (const auto& [pos, text] : src.texts_)
        if (pos.first >= sx && pos.first < sx + w && pos.second >= sy && pos.second < sy + h)
            moved[{pos.first - sx + dx, pos.second - sy + dy}] = text;
    ForgetTextsIn({dx, dy, dx + w, dy + h});
    for (auto& [pos, text] : moved) texts_[pos] = std::move(text);
}

inline std::string Image::TextAt(int x, int y) const {
    auto it = texts_.find({x, y});
    return it == texts_.end() ? std::string() : it->second;
}

inline void Image::ForgetTextsIn(const Rect& r) {
    // The record is ordered by x first: only the texts from the rectangle's left edge
    // to its right one are looked at.
    if (r.left >= r.right || r.top >= r.bottom) return;
    for (auto it = texts_.lower_bound({r.left, r.top}); it != texts_.end() && it->first.first < r.right;) {
        const int y = it->first.second;
        if (y >= r.top && y < r.bottom) it = texts_.erase(it);
        else ++it;
    }
}

}  // namespace plat
