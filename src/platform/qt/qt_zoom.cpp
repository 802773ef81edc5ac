// Zoom in the Qt backend: windows laid out anew at the factor, fonts and pictures of
// the Qt-drawn parts (menus, dialogs, message boxes) enlarged with it.
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include "backend_peers.h"
#include "platform/zoom.h"
#include "widgets.h"

namespace plat {

namespace detail {

QFont Zoomed(const QFont& font, int factor) {
    QFont f = font;
    if (factor == 1) return f;
    if (f.pixelSize() > 0) f.setPixelSize(f.pixelSize() * factor);
    else f.setPointSizeF(f.pointSizeF() * factor);
    return f;
}

QImage ScaleUp(const QImage& image, int factor) {
    if (factor == 1 || image.isNull()) return image;
    const QImage from = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage out(from.width() * factor, from.height() * factor, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < from.height(); ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(from.constScanLine(y));
        for (int copy = 0; copy < factor; ++copy) {
            auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y * factor + copy));
            for (int x = 0; x < from.width(); ++x)
                for (int i = 0; i < factor; ++i) dst[x * factor + i] = src[x];
        }
    }
    return out;
}

void ZoomChanged() {
    for (Window* w : LiveWindows())
        if (w->IsCreated() && !w->IsDestroyed()) Window::Peer::ApplyZoom(*w);
}

}  // namespace detail

Size AvailableScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    const QSize available = screen->availableSize();
    // The window manager's frame around the main window is not zoomed: leave room for it.
    int frameWidth = 0, frameHeight = 30;
    if (Window* main = detail::MainWindowRef(); main && main->PeerOf() && main->PeerOf()->outer) {
        const QWidget* outer = main->PeerOf()->outer;
        if (outer->isVisible() && outer->frameGeometry().height() > outer->height()) {
            frameWidth = outer->frameGeometry().width() - outer->width();
            frameHeight = outer->frameGeometry().height() - outer->height();
        }
    }
    return {available.width() - frameWidth, available.height() - frameHeight};
}

Size FrameSizeAtOne(const Window& w) {
    const Window::Peer* p = w.PeerOf();
    const int menu = p ? p->menuHeightAtOne : 0;
    return {w.ClientWidth(), w.ClientHeight() + menu};
}

}  // namespace plat
