#pragma once
// Zoom for large screens: every window, dialog and message box is shown at a whole
// factor of its size. Windows keep drawing at their own pixel sizes; the screen shows
// each backing image enlarged pixel for pixel, and mouse positions come back divided.
#include <functional>

#include "platform/colour.h"
#include "platform/image.h"

namespace plat {

class Window;

inline constexpr int MaxZoom = 3;

int Zoom();  // the factor in force, 1 to MaxZoom
// Sets the factor (clamped) and lays out every window anew at it.
void SetZoom(int factor);
// The user's choice (View menu or key): SetZoom, then the observer (which remembers it).
void ChooseZoom(int factor);
void SetZoomObserver(std::function<void(int factor)> observer);

// The factor one step up (+1) or down (-1), kept within 1 to MaxZoom.
int ZoomStep(int factor, int step);
// The largest factor at which a window of the given size fits the screen; at least 1.
int FittingZoom(Size screen, Size window);
// The start factor: the largest that keeps the window within about half the screen
// height (an eighth of a step more is allowed); 1 when the screen is unknown.
int DefaultZoom(int screenHeight, int windowHeight);

// Positions between a window's own pixels and the screen's.
inline Point ToScreen(Point p, int factor) { return {p.x * factor, p.y * factor}; }
Point FromScreen(Point p, int factor);  // rounds toward the pixel the point lies in
inline Rect ToScreen(const Rect& r, int factor) {
    return {r.left * factor, r.top * factor, r.right * factor, r.bottom * factor};
}
// The smallest rectangle of window pixels that covers a rectangle of screen pixels.
Rect CoveringRect(const Rect& screen, int factor);

// Each pixel of `part` of the image becomes a factor x factor square.
Image ScaleNearest(const Image& image, const Rect& part, int factor);

// What the backend knows of the screen: the size available to windows ({0, 0} when
// unknown), and a top-level window's whole size at factor 1 with its frame.
Size AvailableScreenSize();
Size FrameSizeAtOne(const Window& window);

}  // namespace plat
