// The main window's first frame shows its menu bar's picture from the last start, and
// the real bar that takes its place right after changes no pixel. Two starts on a real
// (virtual) display, as the program makes them: the first makes the bar before the
// window is shown and keeps its picture; the second shows the picture, takes the screen
// while it is shown, and again once Qt's bar has come. A key pressed while the picture
// is shown reaches the real bar. Run by scripts/xvfb_run.sh; prints what failed and
// ends with 1.
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/application.h"
#include "platform/menu.h"
#include "platform/qt/backend_peers.h"
#include "platform/qt/widgets.h"
#include "platform/window.h"

namespace {

int failures = 0;
void Check(bool ok, const std::string& what) {
    if (!ok) {
        std::fprintf(stderr, "menu bar picture on screen FAILED: %s\n", what.c_str());
        ++failures;
    }
}

void Settle(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// What the display shows of the whole window (menu bar and client area).
QImage Screen(const plat::Window& w) {
    QWidget* outer = w.PeerOf()->outer;
    const QPoint at = outer->mapToGlobal(QPoint(0, 0));
    return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), outer->width(), outer->height()).toImage().convertToFormat(QImage::Format_RGB32);
}

int Differing(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF);
    return n;
}

plat::MenuResource BarItems() {
    using plat::MenuItem;
    return {
        MenuItem{0, "&File", false, false, false, {MenuItem{11, "&Open..."}, MenuItem{0, "", true}, MenuItem{12, "E&xit"}}},
        MenuItem{21, "&Start"},
        MenuItem{22, "&Readings...", false, true},
        MenuItem{0, "&Help", false, false, true, {MenuItem{31, "&About"}}},
    };
}

class MainLike : public plat::Window {
public:
    MainLike() : plat::Window(nullptr, "menu bar picture") {
        SetKind(plat::WindowKind::Frame);
        plat::WindowStyle style;
        style.caption = true;
        SetStyle(style);
        SetClientSize(320, 120);
        SetPosition(30, 30);
        SetMenu(BarItems());
    }
    void Paint(plat::Surface& surface) override {
        surface.FillRect(plat::Rect{0, 0, 320, 120}, plat::LightGreyBrush);
        surface.SelectFont(plat::Font::FixedAnsi);
        surface.TextOut(10, 10, "FIRST FRAME");
    }
};

int MenuBarRows(const plat::Window& w) { return w.PeerOf()->menuHeight; }

// The first start: the bar is made before the window shows; its picture is kept, and
// what the screen shows is written for the second start to compare with.
int First(const std::filesystem::path& dir) {
    MainLike w;
    w.Create();
    w.Show(true);
    Check(w.PeerOf()->menuBar && !w.PeerOf()->standIn, "the first start makes the bar before the window shows");
    Settle(600);
    Check(std::filesystem::is_regular_file(dir / "menu-bar.picture"), "the bar's picture is kept after the first start");
    Check(Screen(w).save(QString::fromStdString((dir / "first.png").string())), "the first start's screen is written");
    return failures == 0 ? 0 : 1;
}

// The second start: the picture in the first frame, then the real bar.
int Second(const std::filesystem::path& dir) {
    const QImage first(QString::fromStdString((dir / "first.png").string()));
    MainLike w;
    w.Create();
    plat::Window::Peer* p = w.PeerOf();
    Check(p->standIn && !p->menuBar, "the second start shows the picture first");
    if (!p->standIn) return 1;
    QImage shown, pressedAt;
    bool keySent = false;
    // Taken right after the first frame is on the screen, before the bar comes; then a
    // key that opens a menu by its letter is pressed while the picture still stands.
    struct FirstFrame : QObject {
        std::function<void()> seen;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint && seen) QTimer::singleShot(0, qApp, std::exchange(seen, nullptr));
            return false;
        }
    } watch;
    watch.seen = [&] {
        shown = Screen(w);
        Check(p->standIn && p->standIn->isVisible(), "the picture is on the screen when the first frame is taken");
        keySent = std::system("xdotool key --clearmodifiers alt+f") == 0;
    };
    p->standIn->installEventFilter(&watch);
    w.Show(true);
    p->outer->activateWindow();
    Settle(800);
    Check(!shown.isNull(), "the first frame was seen");
    Check(p->menuBar && !p->standIn, "the real bar has taken the picture's place");
    Check(keySent, "xdotool pressed Alt+F");
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    Check(popup && popup->title() == "&File", "Alt+F pressed before the bar came opens the File menu");
    if (popup) popup->close();
    Settle(300);
    const QImage after = Screen(w);
    const int rows = MenuBarRows(w);
    Check(Differing(shown, after) == 0, "the swap changes no pixel of the window (" + std::to_string(Differing(shown, after)) + " differ)");
    Check(Differing(shown.copy(0, 0, shown.width(), rows), first.copy(0, 0, first.width(), rows)) == 0,
          "the first frame's bar is the bar of the first start, pixel for pixel");
    // The bar is first among the window's parts, as when it is made before the window.
    QWidget* firstPart = nullptr;
    for (QObject* child : p->outer->children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isHidden()) { firstPart = widget; break; }
    Check(firstPart == p->menuBar.data(), "the real bar is the window's first part");
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 1) {
        // Both starts, each a process of its own, with one picture file between them.
        char pattern[] = "/tmp/menu-bar-picture-XXXXXX";
        const char* dir = mkdtemp(pattern);
        if (!dir) return 1;
        const std::string self = argv[0];
        int rc = std::system((self + " --first " + dir).c_str());
        if (rc == 0) rc = std::system((self + " --second " + dir).c_str());
        std::filesystem::remove_all(dir);
        if (rc != 0) std::fprintf(stderr, "menu bar picture on screen FAILED\n");
        return rc == 0 ? 0 : 1;
    }
    if (argc != 3) return 2;
    const std::filesystem::path dir = argv[2];
    plat::KeepMenuBarPicture((dir / "menu-bar.picture").string());
    plat::Application app(argc, argv);
    return std::string(argv[1]) == "--first" ? First(dir) : Second(dir);
}
