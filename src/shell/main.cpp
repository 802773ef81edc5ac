// Program entry: the platform, the icon, the application "Menu" and its main window.
#include "platform/application.h"
#include "resources/resources.h"
#include "shell/pho_app.h"
#include "shell/text_window.h"

int main(int argc, char** argv) {
    plat::Application platform(argc, argv);
    zelt::ViewerCount = 0;
    zelt::RegisterIcons();
    zelt::PhoApp app("Menu");
    app.Run(platform);
    return 0;
}
