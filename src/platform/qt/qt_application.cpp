// The Qt application object and its event loop.
#include <fontconfig/fontconfig.h>

#include <QApplication>
#include <QFontDatabase>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <pthread.h>
#include <sys/stat.h>
#include <filesystem>
#include <utility>
#include <thread>
#include <vector>

#include "backend_peers.h"
#include "menu_bar_picture.h"
#include "core/fatal.h"
#include "platform/application.h"
#include "platform/window.h"

namespace plat {
namespace {

std::unique_ptr<QApplication>& TheApp() {
    static std::unique_ptr<QApplication> app;
    return app;
}

bool& QuitPending() {
    static bool pending = false;
    return pending;
}

// Messages Qt gives while it connects to the display, held back until it is known whether
// the connection was made.
struct HeldMessage {
    QtMsgType type;
    QString text;
};

std::vector<HeldMessage>& HeldMessages() {
    static std::vector<HeldMessage> held;
    return held;
}

// Qt ends the program with an abort when it cannot reach the display the environment
// names; this says so in one line and ends with exit code 1 instead.
void WhileConnecting(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtFatalMsg) {
        const char* display = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        std::fprintf(stderr, "photometry: cannot connect to the display %s; start it from a desktop session\n",
                     display && *display ? display : wayland && *wayland ? wayland : "(none)");
        std::fflush(stderr);
        std::_Exit(1);
    }
    HeldMessages().push_back({type, text});
}

// Reading the font configuration (dozens of small files, then the font caches) is a
// good part of the start. It is read on a thread of its own while the main window is
// made, and the first window waits for it. Qt reads it itself where nothing waited
// (fontconfig makes one configuration current either way).
std::thread& FontConfigReader() {
    static std::thread reader;
    return reader;
}

void StartReadingFontConfig() {
    // A child forked while the reader holds a lock of fontconfig's or of Qt's font
    // database would wait for it for ever: a fork waits until the reader is done.
    static const bool forkWaits = pthread_atfork([] { detail::FontConfigReady(); }, nullptr, nullptr) == 0;
    (void)forkWaits;
    if (!FontConfigReader().joinable()) FontConfigReader() = std::thread([] { FcInit(); });
}

// Qt's list of the installed fonts is filled at the first font a widget asks for; once
// the application object stands it is filled on the same thread, after the
// configuration, while the main thread goes on making the main window. (Qt's font
// database is safe to use from any thread: it holds its own lock, so a font asked for
// on the main thread meanwhile waits for the list.)
void StartFillingFontList() {
    std::thread configuration = std::move(FontConfigReader());
    FontConfigReader() = std::thread([configuration = std::move(configuration)]() mutable {
        if (configuration.joinable()) configuration.join();
        (void)QFontDatabase::families();
    });
}

// Both, once.
void StartReadingFonts() {
    static bool started = false;
    if (std::exchange(started, true)) return;
    StartReadingFontConfig();
    StartFillingFontList();
}

// A main window that shows its menu bar's picture needs no font before it is on the
// screen. The fonts are then read once it is shown: read meanwhile they would only
// slow the connection to the display.
bool FontsAfterTheWindow() {
    struct stat st {};
    const std::filesystem::path& picture = detail::MenuBarPictureFile();
    return !picture.empty() && ::lstat(picture.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void MakeApplication(int& argc, char** argv) {
    // The windows change in small parts at a steady pace (a read-out ten times a second).
    // Through X shared memory every part shown waits for the server's completion event,
    // a second wake-up of the program for each; parts this small go out as quickly over
    // the connection itself. (Set before the connection is made; Qt reads it then.)
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
    const QtMessageHandler before = qInstallMessageHandler(WhileConnecting);
    TheApp() = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(before);
    // Connected: what Qt said meanwhile goes out as it would have.
    for (const HeldMessage& m : HeldMessages()) qt_message_output(m.type, QMessageLogContext(), m.text);
    HeldMessages().clear();
}

}  // namespace

Application::Application(int& argc, char** argv) {
    if (!QApplication::instance()) {
        // The reader starts once the application object stands: until then the
        // environment changes (MakeApplication's setting, and the start-up id Qt takes over
        // from a launcher), and a getenv of fontconfig's beside a change of it can read
        // a list that is being moved.
        MakeApplication(argc, argv);
        if (!FontsAfterTheWindow()) StartReadingFonts();
    }
    // Only the end of the main window ends the program, not the last window closed.
    QApplication::setQuitOnLastWindowClosed(false);
    detail::InstallAccessibility();
    // A fatal run-time error is shown before the program ends (in a box, unless a test
    // session put in modals of its own).
    zelt::SetFatalReporter([](int, const std::string& text) { detail::Modals().FatalError(text); });
}

Application::~Application() {
    detail::FontConfigReady();
    zelt::SetFatalReporter({});
    TheApp().reset();
}

int Application::Run(Window& mainWindow) {
    detail::MainWindowRef() = &mainWindow;
    QuitPending() = false;
    if (!mainWindow.IsCreated()) mainWindow.Create();
    if (mainWindow.IsDestroyed() || QuitPending()) return 0;
    mainWindow.Show(true);
    StartReadingFonts();
    if (QuitPending()) return 0;
    return QApplication::exec();
}

void QuitMessageLoop() { detail::Presenter().QuitLoop(); }

namespace detail {
namespace {

// Windows on the display Qt connected to, driven by Qt's event loop.
class QtPresentation final : public Presentation {
public:
    void PostPaints() override {
        if (posted_ || !QCoreApplication::instance()) return;
        posted_ = true;
        QTimer::singleShot(0, [this] {
            posted_ = false;
            DeliverPendingPaints();
        });
    }
    void QuitLoop() override {
        QuitPending() = true;
        if (QCoreApplication::instance()) QCoreApplication::quit();
    }
    bool RunsEventLoop() const override { return true; }
    bool OnDesktop() const override { return true; }

private:
    bool posted_ = false;
};

}  // namespace

Presentation& BackendPresentation() {
    static QtPresentation own;
    return own;
}

}  // namespace detail

std::string OfferFile(const std::string&) { return {}; }

void detail::ReadFontsNow() { StartReadingFonts(); }

void detail::FontConfigReady() {
    if (FontConfigReader().joinable()) FontConfigReader().join();
}

}  // namespace plat
