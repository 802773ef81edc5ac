#pragma once
// Help texts in scrolling viewers, and the reminder shown on Quit.
#include <string>

namespace plat { class Window; }

namespace zelt {

class MainWindow;

// Opens a viewer for help command 901..904, or says that the help is not available.
void ShowHelp(MainWindow& main, int command);

inline constexpr int ReminderNotShown = -1;
// The whole reminder file and the quit sentence in one message box; the answer, or
// ReminderNotShown when the file did not open or there was no memory.
int ShowReminderAndAsk(plat::Window* owner, const std::string& path, const std::string& caption,
                       unsigned style);

}  // namespace zelt
