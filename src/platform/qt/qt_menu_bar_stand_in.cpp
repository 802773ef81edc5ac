// The main window's first frame with the picture of its menu bar from the last start:
// Qt's menu bar (its fonts, text layout and accessibility) is made right after the
// window is on the screen, at the first paint, the first key or mouse event, or the
// first change to the menu, whichever comes first, and takes the picture's place.
#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <vector>

#include "backend_peers.h"
#include "menu_bar_picture.h"
#include "platform/window.h"
#include "platform/zoom.h"
#include "widgets.h"

namespace plat {
namespace {

std::string PaletteFacts(const QPalette& palette) {
    std::string facts;
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            facts += QString::number(palette.color(group, static_cast<QPalette::ColorRole>(role)).rgba(), 16).toStdString() + " ";
    return facts;
}

void AddItems(std::string& key, const Window& w, const MenuResource& items) {
    for (const MenuItem& item : items) {
        key += item.separator ? "-" : item.items.empty() ? "c" : "p";
        key += item.rightJustified ? "r" : "";
        key += item.id != 0 && !w.MenuItemEnabled(item.id) ? "g " : "  ";
        key += item.text + "\n";
    }
}

// The picture of a bar as the screen shows it: the window's background under the bar's
// own drawing.
QImage PictureOf(QMenuBar& bar, const QWidget& outer) {
    QImage picture(bar.size(), QImage::Format_RGB32);
    picture.fill(outer.palette().color(QPalette::Window));
    bar.render(&picture, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return picture;
}

std::vector<Window*>& Waiting() {
    static std::vector<Window*> waiting;
    return waiting;
}

void FinishWaiting() {
    const std::vector<Window*> waiting = std::exchange(Waiting(), {});
    for (Window* w : waiting)
        if (detail::IsLive(w)) Window::Peer::FinishMenuBar(*w);
}

// Any input from the display brings the real bar in before Qt looks at it, so that
// a key (a menu's letter, F10) or a click meets the bar it was meant for.
class InputWatch final : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (Waiting().empty() || type != "xcb_generic_event_t" || !message) return false;
        const uint8_t kind = *static_cast<const uint8_t*>(message) & 0x7F;
        // Key press and release, button press and release, motion, enter (2..7), and the
        // input extension's events (generic, 35).
        if ((kind >= 2 && kind <= 7) || kind == 35) FinishWaiting();
        return false;
    }
};

void WatchInput() {
    static InputWatch* watch = nullptr;
    if (watch) return;
    watch = new InputWatch;
    QCoreApplication::instance()->installNativeEventFilter(watch);
}

}  // namespace

namespace detail {

bool MenuBarMayWait(const Window& w) {
    static const Window* first = nullptr;
    if (MenuBarPictureFile().empty() || w.EffectiveKind() != WindowKind::Frame) return false;
    if (!first) first = &w;
    return first == &w;
}

void StopWaiting(const Window& w) {
    auto& waiting = Waiting();
    waiting.erase(std::remove(waiting.begin(), waiting.end(), &w), waiting.end());
}

}  // namespace detail

// What the bar's look is made of, as far as Qt tells it without loading a font: the
// face a font description comes to is checked by the pixels when the real bar comes
// (a picture that differs is replaced).
std::string Window::Peer::MenuBarKey(const Window& w, int outerWidth) {
    const QFont font = QApplication::font("QMenuBar");
    const QScreen* screen = QGuiApplication::primaryScreen();
    std::string key = "Qt " + std::string(qVersion()) + "\n";
    key += "platform " + QGuiApplication::platformName().toStdString() + "\n";
    key += "style " + QApplication::style()->name().toStdString() + "\n";
    key += "font " + font.toString().toStdString() + "\n";
    key += "palette " + PaletteFacts(QApplication::palette("QMenuBar")) + "\n";
    if (screen)
        key += "screen " + std::to_string(screen->devicePixelRatio()) + " " + std::to_string(screen->logicalDotsPerInchX()) +
               " " + std::to_string(screen->logicalDotsPerInchY()) + "\n";
    key += "zoom " + std::to_string(Zoom()) + " width " + std::to_string(outerWidth) + "\n";
    AddItems(key, w, w.menu_);
    return key;
}

bool Window::Peer::BuildMenuBarStandIn(Window& w) {
    Peer& p = *w.peer_;
    if (!detail::MenuBarMayWait(w)) return false;
    // Only where input can be watched before Qt handles it.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return false;
    p.pictureWanted = true;  // made or checked once the window is on the screen
    const int width = w.clientSized_ ? OuterFromClient(w, w.width_, w.height_).cx : w.width_ * Zoom();
    const std::string key = MenuBarKey(w, width);
    std::optional<detail::MenuBarPicture> picture = detail::ReadMenuBarPicture(detail::MenuBarPictureFile(), key);
    Waiting().push_back(&w);
    if (!picture || picture->width != width) {
        // Made now as ever; its picture is taken once the window is on the screen.
        QTimer::singleShot(0, qApp, FinishWaiting);
        return false;
    }
    QImage image(picture->width, picture->height, QImage::Format_RGB32);
    for (int y = 0; y < picture->height; ++y)
        std::copy_n(picture->pixels.data() + static_cast<std::size_t>(y) * picture->width, picture->width,
                    reinterpret_cast<uint32_t*>(image.scanLine(y)));
    p.standIn = new detail::MenuBarStandIn(std::move(image), [] { QTimer::singleShot(0, qApp, FinishWaiting); }, p.outer);
    p.menuHeight = picture->height;
    p.menuHeightAtOne = picture->heightAtOne;
    WatchInput();
    // Never shown (a window kept hidden or covered): the real bar comes all the same.
    QTimer::singleShot(250, qApp, FinishWaiting);
    return true;
}

void Window::Peer::FinishMenuBar(Window& w) {
    Peer* p = w.peer_.get();
    if (!p || !p->outer) return;
    detail::StopWaiting(w);
    auto* standIn = static_cast<detail::MenuBarStandIn*>(p->standIn.data());
    const QImage shown = standIn ? standIn->Picture() : QImage();
    if (standIn) {
        detail::EventScope scope;
        const int shownHeight = p->menuHeight;
        p->standIn = nullptr;
        standIn->hide();
        MakeMenuBar(w);
        p->menuBar->lower();  // first among the window's parts, as when made before the window
        p->menuBar->setGeometry(0, 0, p->outer->width(), p->menuHeight);
        if (p->menuHeight != shownHeight) ApplyZoom(w);  // the picture was of another height
        p->menuBar->show();
        detail::DisposeWidget(standIn);
    }
    detail::StartAccessibility();
    if (!std::exchange(p->pictureWanted, false) || !p->menuBar) return;
    const QImage now = PictureOf(*p->menuBar, *p->outer);
    if (now == shown) return;  // the same picture: nothing to keep
    detail::MenuBarPicture picture;
    picture.key = MenuBarKey(w, p->outer->width());
    picture.width = now.width();
    picture.height = now.height();
    picture.heightAtOne = p->menuHeightAtOne;
    picture.pixels.resize(static_cast<std::size_t>(now.width()) * now.height());
    for (int y = 0; y < now.height(); ++y)
        std::copy_n(reinterpret_cast<const uint32_t*>(now.constScanLine(y)), now.width(),
                    picture.pixels.data() + static_cast<std::size_t>(y) * now.width());
    detail::WriteMenuBarPicture(detail::MenuBarPictureFile(), picture);  // a cache: when it cannot be kept, the bar is made first next time
}

}  // namespace plat
