#include "platform/application.h"

#include <QApplication>
#include <memory>

namespace plat {
namespace {
std::unique_ptr<QApplication>& TheApp() {
    static std::unique_ptr<QApplication> app;
    return app;
}
}  // namespace

Application::Application(int& argc, char** argv) {
    if (!QApplication::instance()) TheApp() = std::make_unique<QApplication>(argc, argv);
}

Application::~Application() { TheApp().reset(); }

}  // namespace plat
