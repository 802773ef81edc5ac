#include "platform/zoom.h"

#include <algorithm>
#include <utility>

#include "platform/layer.h"

namespace plat {
namespace {

int factorInForce = 1;

std::function<void(int)>& Observer() {
    static std::function<void(int)> observer;
    return observer;
}

int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

int Zoom() { return factorInForce; }

void SetZoom(int factor) {
    factor = std::clamp(factor, 1, MaxZoom);
    if (factor == factorInForce) return;
    factorInForce = factor;
    detail::ZoomChanged();
}

void ChooseZoom(int factor) {
    SetZoom(factor);
    if (Observer()) Observer()(Zoom());
}

void SetZoomObserver(std::function<void(int)> observer) { Observer() = std::move(observer); }

int ZoomStep(int factor, int step) { return std::clamp(factor + step, 1, MaxZoom); }

int FittingZoom(Size screen, Size window) {
    if (window.cx <= 0 || window.cy <= 0) return 1;
    int best = 1;
    for (int k = 2; k <= MaxZoom; ++k)
        if (window.cx * k <= screen.cx && window.cy * k <= screen.cy) best = k;
    return best;
}

int DefaultZoom(int screenHeight, int windowHeight) {
    if (screenHeight <= 0 || windowHeight <= 0) return 1;
    int best = 1;
    // "About half": up to 9/16 of the screen height.
    for (int k = 2; k <= MaxZoom; ++k)
        if (windowHeight * k * 16 <= screenHeight * 9) best = k;
    return best;
}

Point FromScreen(Point p, int factor) { return {FloorDiv(p.x, factor), FloorDiv(p.y, factor)}; }

Rect CoveringRect(const Rect& r, int factor) {
    return {FloorDiv(r.left, factor), FloorDiv(r.top, factor), FloorDiv(r.right + factor - 1, factor),
            FloorDiv(r.bottom + factor - 1, factor)};
}

Image ScaleNearest(const Image& image, const Rect& part, int factor) {
    const Rect r{std::max(part.left, 0), std::max(part.top, 0), std::min(part.right, image.Width()),
                 std::min(part.bottom, image.Height())};
    if (r.Width() <= 0 || r.Height() <= 0 || factor < 1) return {};
    Image out(r.Width() * factor, r.Height() * factor);
    for (int y = 0; y < r.Height(); ++y) {
        const uint32_t* from = image.Row(r.top + y) + r.left;
        uint32_t* to = out.Row(y * factor);
        for (int x = 0; x < r.Width(); ++x) std::fill_n(to + x * factor, factor, from[x]);
        for (int copy = 1; copy < factor; ++copy) std::copy_n(to, out.Width(), out.Row(y * factor + copy));
    }
    return out;
}

}  // namespace plat
