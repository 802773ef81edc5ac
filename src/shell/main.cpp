// Program entry: the platform, the icon, the application "Menu" and its main window.
#include <cstdio>
#include <cstdlib>

#include "core/fatal.h"
#include "platform/application.h"
#include "resources/resources.h"
#include "shell/pho_app.h"
#include "shell/text_window.h"

int main(int argc, char** argv) {
    plat::Application platform(argc, argv);
    // Declining an obsolete options file ends the program before any window exists;
    // the platform is left as it is rather than torn down from inside the question.
    zelt::SetEndProgramHook([](int code) {
        std::fflush(nullptr);
        std::_Exit(code);
    });
    zelt::ViewerCount = 0;
    zelt::RegisterIcons();
    zelt::PhoApp app("Menu");
    app.Run(platform);
    return 0;
}
