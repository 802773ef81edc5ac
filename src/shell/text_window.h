#pragma once
// Help texts in scrolling viewers, and the reminder shown on Quit.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/dos_file.h"
#include "platform/window.h"

namespace plat { class Window; }

namespace zelt {

class MainWindow;
struct PhotOpts;

// The text viewers in existence; it places each new one.
extern int16_t ViewerCount;

inline constexpr int ViewerWidth = 550, ViewerHeight = 400;
inline constexpr int FileNameFieldLength = 79;
// A viewer stops reading its file after this many lines or bytes, and the reminder
// after this many bytes, so that no file, however large or strange, holds them up.
inline constexpr int MaxViewerLines = 10000;
inline constexpr uint64_t MaxViewerBytes = 4u << 20;
inline constexpr uint64_t MaxReminderBytes = 1u << 20;

// One text file line by line in a scrolling pop-up of the main window.
class TextWindow : public plat::Window {
public:
    TextWindow(plat::Window& owner, const std::string& title, const std::string& fileName);
    ~TextWindow() override;

    plat::Window& Owner;
    std::string FileName;  // at most 79 characters
    bool FileOk = false;
    int32_t ContentWidth = 0;   // widest line + 20; 0 until measured
    int32_t ContentHeight = 0;  // lines x LineHeight
    int16_t LineHeight = 15;    // tallest line + 5

    void SetScroll();
    void Paint(plat::Surface& surface) override;
    void OnSize(int width, int height, bool minimized) override;
    void OnDestroy() override;

private:
    DosReader file_;
    bool counted_ = false;
};

// Opens a viewer for help command 901..904 of the options, or says that the help is
// not available. The viewer (shown or, when its file did not open, left hidden) is
// returned; none when the option is empty.
TextWindow* OpenHelpViewer(plat::Window& owner, const PhotOpts& options, int command);

// Opens a viewer for help command 901..904, or says that the help is not available.
void ShowHelp(MainWindow& main, int command);

inline constexpr int ReminderNotShown = -1;
inline constexpr std::size_t ReminderBufferSize = 1024;
// The quit box must fit a 1024 x 768 screen with its buttons: the reminder shows at
// most this many rows, a line counting one row for every started 60 characters (the
// box wraps long lines), and a cut-off reminder ends in a line "...". The sentence
// that says what the buttons do always comes last.
inline constexpr int MaxReminderRows = 30;
inline constexpr std::size_t ReminderRowCharacters = 60;
inline constexpr const char* ReminderCutLine = "...";
inline constexpr const char* ReminderQuitSentence = "Select \"OK\" to Quit Exercise, \"Cancel\" to Continue.";
// The rows a reminder line takes in the quit box.
int ReminderRows(std::string_view line);
// The whole reminder file and the quit sentence in one message box; the answer, or
// ReminderNotShown when the file did not open or there was no memory.
int ShowReminderAndAsk(plat::Window* owner, const std::string& path, const std::string& caption,
                       unsigned style);

}  // namespace zelt
