#pragma once
// The application: the platform's set-up, the message loop and the display's facts.
#include <string>

#include "platform/image.h"

namespace plat {

class Window;

class Application {
public:
    Application(int& argc, char** argv);
    ~Application();
    // Shows the main window and runs the message loop until it is destroyed.
    int Run(Window& mainWindow);
};

// Ends the message loop (the main window has been destroyed).
void QuitMessageLoop();

// How many of the first `count` system palette entries the display returns:
// 0 on a display without a palette (16 colours, or more than 256).
int SystemPaletteEntries(int count);

// Hands a file just saved to the user where the program's folder is out of their
// reach (in the browser: a download of it under its own name) and says where it
// went, to follow "saved in"; empty on the desktop, where the file already lies
// where the user chose and nothing happens.
std::string OfferFile(const std::string& path);

// The file where the main window's menu bar is kept as a picture between starts (the
// desktop's; given before the application is made). A later start shows the picture in
// the first frame and makes the real bar just after. Empty: the bar is made first.
void KeepMenuBarPicture(const std::string& file);

// Icon resources by name (a missing name gives an empty image).
void RegisterIcon(const std::string& name, const Image& image);
const Image* FindIcon(const std::string& name);

}  // namespace plat
