#include "platform/application.h"

#include <QApplication>
#include <algorithm>
#include <map>
#include <memory>

#include "core/fatal.h"
#include "core/fixed_text.h"
#include "platform/backend.h"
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

struct Icon {
    std::string name;
    Image image;
};
std::vector<Icon>& Icons() {
    static std::vector<Icon> icons;
    return icons;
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

int SystemPaletteEntries(int count) {
    // Qt shows every display as true colour: no palette, unless a test says otherwise.
    return std::clamp(detail::PaletteEntriesSet(), 0, std::max(count, 0));
}

void RegisterIcon(const std::string& name, const Image& image) {
    for (auto& icon : Icons())
        if (zelt::EqualNoCase(icon.name, name)) {
            icon.image = image;
            return;
        }
    Icons().push_back({name, image});
}

const Image* FindIcon(const std::string& name) {
    static const Image empty;
    for (const auto& icon : Icons())
        if (zelt::EqualNoCase(icon.name, name)) return &icon.image;
    return &empty;
}

}  // namespace plat
