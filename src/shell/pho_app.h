#pragma once
// The application object: it makes the one main window and runs the message loop
// until that window has been destroyed.
#include <memory>
#include <string>

#include "platform/application.h"

namespace zelt {

class MainWindow;

class PhoApp {
public:
    explicit PhoApp(std::string name);
    ~PhoApp();
    PhoApp(const PhoApp&) = delete;
    PhoApp& operator=(const PhoApp&) = delete;

    const std::string& Name() const { return name_; }
    // Constructs the main window (which loads the options) and creates its window.
    void InitMainWindow();
    // InitMainWindow if not done yet, then the message loop; the program's exit code.
    int Run(plat::Application& platform);
    MainWindow* Main() const { return main_.get(); }

private:
    std::string name_;
    std::unique_ptr<MainWindow> main_;
};

}  // namespace zelt
