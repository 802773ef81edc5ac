// Zoom in the browser: the page already shows the canvas at a whole factor that fits
// the browser window, so the program's own factor changes nothing here.
#include "platform/layer.h"
#include "platform/window.h"
#include "platform/zoom.h"
#include "web_screen.h"

namespace plat {

namespace detail {
void ZoomChanged() {}
}  // namespace detail

Size AvailableScreenSize() { return {}; }

Size FrameSizeAtOne(const Window& w) { return {w.ClientWidth(), w.ClientHeight() + web::MenuBarHeight}; }

}  // namespace plat
