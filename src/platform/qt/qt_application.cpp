// The Qt application object and its event loop.
#include <QApplication>
#include <memory>

#include "backend_peers.h"
#include "core/fatal.h"
#include "platform/application.h"
#include "platform/message_box.h"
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

}  // namespace

Application::Application(int& argc, char** argv) {
    if (!QApplication::instance()) TheApp() = std::make_unique<QApplication>(argc, argv);
    // Only the end of the main window ends the program, not the last window closed.
    QApplication::setQuitOnLastWindowClosed(false);
    // A fatal run-time error is shown in a box before the program ends; in a test
    // session no box is shown (tests install their own reporter).
    zelt::SetFatalReporter([](int, const std::string& text) {
        if (!detail::InSession()) MessageBox(nullptr, text, "Error", MbOk | MbIconStop);
    });
}

Application::~Application() {
    zelt::SetFatalReporter({});
    TheApp().reset();
}

int Application::Run(Window& mainWindow) {
    detail::MainWindowRef() = &mainWindow;
    QuitPending() = false;
    if (!mainWindow.IsCreated()) mainWindow.Create();
    if (mainWindow.IsDestroyed() || QuitPending()) return 0;
    mainWindow.Show(true);
    if (QuitPending()) return 0;
    return QApplication::exec();
}

void QuitMessageLoop() {
    if (detail::InSession()) {
        detail::NoteQuit();
        return;
    }
    QuitPending() = true;
    if (QCoreApplication::instance()) QCoreApplication::quit();
}

bool OfferFile(const std::string&) { return false; }

}  // namespace plat
