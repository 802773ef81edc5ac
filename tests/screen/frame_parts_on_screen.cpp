// A frame on a real (virtual) display is mapped before its parts are shown, and then
// shows all of them as before: the menu bar, the client area with its button, the
// scroll bars, and a part hidden on purpose stays hidden. Looked at through the
// display's own pixels. Run by scripts/xvfb_run.sh; prints what failed and ends with 1.
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <cstdio>
#include <string>

#include "platform/application.h"
#include "platform/menu.h"
#include "platform/qt/backend_peers.h"
#include "platform/qt/widgets.h"
#include "platform/surface.h"
#include "platform/window.h"

namespace {

int failures = 0;
void Check(bool ok, const std::string& what) {
    if (!ok) {
        std::fprintf(stderr, "frame parts on screen FAILED: %s\n", what.c_str());
        ++failures;
    }
}

void Settle(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// What the display shows of a part of the window.
QImage Screen(QWidget* part) {
    const QPoint at = part->mapToGlobal(QPoint(0, 0));
    return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), part->width(), part->height()).toImage();
}

int Colours(const QImage& image) {
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) seen.insert(image.pixel(x, y) & 0xFFFFFF);
    return static_cast<int>(seen.size());
}

// Client pixels where the screen differs from the backing image (the button left out).
int Differing(const plat::Window& w, const QImage& shown, const QRect& button) {
    const plat::Image& pixels = w.Pixels();
    if (shown.width() < pixels.Width() || shown.height() < pixels.Height()) return -1;
    int n = 0;
    for (int y = 0; y < pixels.Height(); ++y)
        for (int x = 0; x < pixels.Width(); ++x)
            if (!button.contains(x, y)) n += (shown.pixel(x, y) & 0xFFFFFF) != (pixels.Pixel(x, y) & 0xFFFFFF);
    return n;
}

class Frame : public plat::Window {
public:
    Frame() : plat::Window(nullptr, "frame parts") {
        SetKind(plat::WindowKind::Frame);
        plat::WindowStyle style;
        style.scrollBars = true;
        style.visible = false;  // made first, shown by Show
        SetStyle(style);
        SetClientSize(300, 140);
        SetPosition(20, 20);
        SetMenu({plat::MenuItem{21, "&Start"}, plat::MenuItem{22, "&Quit"}});
        AddButton(1, "Seconds", 10, 60, 85, 23);
    }
    void Paint(plat::Surface& surface) override {
        surface.FillRect(plat::Rect{0, 0, 300, 140}, plat::LightGreyBrush);
        surface.SelectFont(plat::Font::FixedAnsi);
        surface.TextOut(10, 10, "PARTS");
    }
};

// Notes whether any part of the frame was visible when the frame itself was shown.
class ShowWatch : public QObject {
public:
    explicit ShowWatch(QWidget* frame) : frame_(frame) { frame->installEventFilter(this); }
    bool shown = false, partsAlreadyShown = false;

protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        if (target == frame_ && event->type() == QEvent::Show && !shown) {
            shown = true;
            for (QWidget* part : frame_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                partsAlreadyShown = partsAlreadyShown || part->isVisible();
        }
        return false;
    }

private:
    QWidget* frame_;
};

}  // namespace

int main(int argc, char** argv) {
    plat::Application app(argc, argv);
    Frame w;
    w.Create();
    plat::Window::Peer* p = w.PeerOf();
    if (!p || !p->menuBar || !p->client || !p->hbar || !p->vbar) {
        std::fprintf(stderr, "frame parts on screen FAILED: the frame lacks a part\n");
        return 1;
    }
    // A part hidden on purpose before the frame is shown.
    p->vbar->hide();
    ShowWatch watch(p->outer);
    w.Show(true);

    // Right after Show, before any event is handled.
    Check(watch.shown && !watch.partsAlreadyShown, "the frame is shown before its parts");
    Check(p->menuBar->isVisible(), "the menu bar is shown with the frame");
    Check(p->client->isVisible(), "the client area is shown with the frame");
    Check(p->hbar->isVisible(), "the horizontal scroll bar is shown with the frame");
    Check(!p->vbar->isVisible(), "a scroll bar hidden on purpose stays hidden");
    QPushButton* button = w.Button(1) ? w.Button(1)->PeerOf()->widget.data() : nullptr;
    Check(button && button->isVisible(), "the client's button is shown with the frame");

    Settle(500);
    const QRect buttonBox = button ? button->geometry() : QRect();
    Check(Differing(w, Screen(p->client), buttonBox) == 0, "the screen shows the client's backing image");
    Check(Colours(Screen(p->menuBar)) > 2, "the menu bar is drawn on the screen (its items, not a blank)");
    Check(button && Colours(Screen(button)) > 2, "the button is drawn on the screen");
    Check(!p->vbar->isVisible(), "the hidden scroll bar is still hidden once the frame is drawn");
    if (failures == 0) std::printf("frame parts on screen: the frame first, then every part it shows\n");
    return failures == 0 ? 0 : 1;
}
