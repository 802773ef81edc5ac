#pragma once
// What the layer keeps behind its public headers: the Qt peers of windows, buttons
// and dialogs, the fonts, and the state shared by the timer, paint and modal services.
#include <QCheckBox>
#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>
#include <map>
#include <string>
#include <string_view>

#include "platform/dialog.h"
#include "platform/surface.h"
#include "platform/testing.h"
#include "platform/window.h"

namespace plat::detail {

bool InSession();
// Makes sure a QApplication exists (a headless one when the program made none).
void EnsureApplication();

// Texts of the program are single-byte (Latin-1).
inline QString FromAnsi(std::string_view s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string ToAnsi(const QString& s) { return s.toLatin1().toStdString(); }
// "&&" becomes "&", a single "&" (a mnemonic mark) goes.
std::string WithoutMnemonics(const std::string& s);

// A QImage over the image's own pixels (no copy); null for an empty image.
QImage Wrap(Image& image);
QImage WrapConst(const Image& image);
QImage ToQImage(const Image& image);  // a copy, for icons

const QFont& FontOf(Font f);
// The font of controls (dialog texts, edits, push buttons): bold like the system font,
// small enough for texts measured in dialog units of 2 pixels.
const QFont& ControlFont();
const QFontMetrics& MetricsOf(Font f);

// Every live window in the order made (paints are delivered in that order).
void RegisterWindow(Window* w);
void UnregisterWindow(Window* w);
bool IsLive(const Window* w);
const std::vector<Window*>& LiveWindows();
Window*& MainWindowRef();

// Virtual timers of a session.
void StartVirtualTimer(Window* w, int id, unsigned ms);
void StopVirtualTimer(const Window* w, int id);
bool VirtualTimerRunning(const Window* w, int id);
void ForgetVirtualTimers(const Window* w);

// Paint delivery: in a session by PumpPaints; otherwise a queued call of the loop.
void SchedulePaints();
void DeliverPendingPaints();

// Scripted modals.
int ScriptedMessageBox(const std::string& text, const std::string& caption, unsigned style);
// Pops the dialog entry for this template; fails when it is not the next one.
std::vector<testing::DialogAction> TakeDialogScript(const std::string& name);
void NoteModal(const std::string& what);
void CountBeep();
int PaletteEntriesSet();
void NoteQuit();
void ResetQuit();
bool QuitNoted();
// Reports the failure through the hook, then throws ScriptFailure.
[[noreturn]] void Fail(const std::string& message);
void Report(const std::string& message);  // through the hook only

// Depth of the layer's own Qt event handlers running now: a widget may only be
// deleted at once when none runs.
extern int eventDepth;
struct EventScope {
    EventScope() { ++eventDepth; }
    ~EventScope() { --eventDepth; }
};
void DisposeWidget(QObject* object);

class ClientWidget;
class OuterWidget;

}  // namespace plat::detail

namespace plat {

struct Window::Peer {
    Window* window = nullptr;
    QPointer<detail::OuterWidget> outer;   // the whole window (top-level or child)
    QPointer<detail::ClientWidget> client; // the client area showing the backing image
    QPointer<QMenuBar> menuBar;
    QPointer<QMenuBar> corner;             // the right end of the menu bar
    QPointer<QScrollBar> hbar, vbar;
    std::map<int, QPointer<QAction>> actions;
    std::map<int, QPointer<QTimer>> timers;
    int menuHeight = 0;
    bool screenDirty = false;
    bool painting = false;
    bool minimized = false;

    static void Build(Window& w);
    static void Teardown(Window& w);
    static void Resize(Window& w, int outerWidth, int outerHeight);  // the whole window
    static void Layout(Window& w, int outerWidth, int outerHeight);  // its parts, after a resize
    static void DeliverPaint(Window& w);
    static bool ReadyToPaint(const Window& w);  // pending, visible and not already painting
    static void SyncScrollBars(Window& w);
    static void Minimized(Window& w, bool minimized);
    static void CloseRequested(Window& w);
    static void TimerFired(Window& w, int id);
    static Size OuterFromClient(const Window& w, int cw, int ch);
    static Size ClientFromOuter(const Window& w, int ow, int oh);
};

struct PushButton::Peer {
    QPointer<QPushButton> widget;
};

struct Dialog::Peer {
    QPointer<QDialog> dialog;
    std::map<int, QPointer<QWidget>> controls;
    bool updating = false;  // the layer itself is setting a control's value
    static void Build(Dialog& d);
    static void Key(Dialog& d, int key);
    static ControlValue& Value(Dialog& d, int id) { return d.values_[id]; }
    static void Reset(Dialog& d);
};

}  // namespace plat
