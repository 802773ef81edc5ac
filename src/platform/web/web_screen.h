#pragma once
// The browser backend's screen: one picture the size of the main window that the
// page's canvas shows. It places and draws every window (the frame's menu bar,
// children, pop-ups with their captions and scroll bars), the push buttons, the
// open menu and the modal dialogs, and routes the page's mouse and keys to them.
#include <string>

#include "platform/colour.h"
#include "platform/image.h"

namespace plat {
class Dialog;
class Window;
}  // namespace plat

namespace plat::web {

// Sizes of what the screen draws itself (the desktop's Fusion style measures the same).
inline constexpr int MenuBarHeight = 19;
inline constexpr int CaptionHeight = 20;  // pop-ups' and dialogs' title bars
inline constexpr int ScrollBarExtent = 16;

// One input event from the page, in screen pixels.
struct Event {
    enum Kind { MouseDown = 1, MouseUp, MouseMove, KeyDown, Wheel } kind;
    int x = 0, y = 0;
    int button = 0;  // 0 the left one; for the wheel +1 down, -1 up
    int clicks = 1;  // 2 for the second press of a double click
    int key = 0;     // Latin-1 character, or one of the Key values below
    bool alt = false, ctrl = false, shift = false;
};
enum Key { KeyBackspace = 0x108, KeyTab, KeyEnter, KeyEscape, KeyLeft, KeyRight, KeyUp, KeyDown, KeyHome, KeyEnd, KeyDelete, KeyF10, KeyPageUp, KeyPageDown };

// The whole screen needs drawing again (a window moved, a menu opened, ...).
void ScreenDirty();
// Draws the screen if anything changed and hands it to the canvas.
void Present();
// Where a window's client area lies on the screen.
Point ClientOrigin(const Window& w);
// A frame was made or resized: the canvas takes its size.
void FrameSized(int width, int height);
void FrameTitle(const std::string& title);

// Modal dialogs, topmost last.
void PushModal(Dialog* d);
void RemoveModal(Dialog* d);

void HandleEvent(const Event& e);
// A window or dialog is going: forget every reference the screen keeps to it.
void Forget(const Window* w);

// One round of the event loop: the page's input, due timers, pending paints, the
// screen shown, then a short sleep that lets the page run.
void Pump();

const Image& Picture();
// Every text the shown windows drew, with its screen position, as JSON
// ([{"x":..,"y":..,"text":".."}, ...]): what a test of the page reads.
std::string TextsJson();
// The topmost modal dialog's controls with their screen boxes, as JSON
// ({"name":"..","controls":[{"id":..,"x":..,"y":..,"w":..,"h":..,"text":"..","checked":0}]}),
// or null when no dialog is shown.
std::string DialogJson();  // the last drawn screen (tests of the page read the canvas instead)

}  // namespace plat::web
