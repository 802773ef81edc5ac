#include "shell/pho_app.h"

#include "shell/main_window.h"

namespace zelt {

PhoApp::PhoApp(std::string name) : name_(std::move(name)) {}

PhoApp::~PhoApp() = default;

void PhoApp::InitMainWindow() {
    if (main_) return;
    main_ = std::make_unique<MainWindow>();
    main_->Create();
}

int PhoApp::Run(plat::Application& platform) {
    InitMainWindow();
    platform.Run(*main_);
    return 0;
}

}  // namespace zelt
