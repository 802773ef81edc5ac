#pragma once
// What the Qt backend keeps behind the public headers: the Qt peers of windows,
// buttons and dialogs, and the fonts. The shared code calls the peers' static
// functions; each backend defines the same set.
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
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "core/utf8_text.h"
#include "platform/dialog.h"
#include "platform/layer.h"
#include "platform/surface.h"
#include "platform/window.h"

namespace plat::detail {

// Texts of the program are UTF-8; a text that is not (Latin-1 bytes of an older file)
// is read byte for byte as Latin-1. What is typed is handed over as UTF-8.
inline QString FromText(std::string_view s) {
    const auto n = static_cast<qsizetype>(s.size());
    return zelt::IsValidUtf8(s) ? QString::fromUtf8(s.data(), n) : QString::fromLatin1(s.data(), n);
}
inline std::string ToText(const QString& s) { return s.toUtf8().toStdString(); }

// A QImage over the image's own pixels (no copy); null for an empty image.
QImage Wrap(Image& image);
QImage WrapConst(const Image& image);
QImage ToQImage(const Image& image);  // a copy, for icons

// Zoom (qt_zoom.cpp): a font enlarged by the factor; an image with each pixel made a
// factor x factor square.
QFont Zoomed(const QFont& font, int factor);
QImage ScaleUp(const QImage& image, int factor);

// Text and ellipses as Qt's painter draws them. DrawText, MeasureText and DrawEllipse
// take the shared tables instead wherever those give the very same pixels (every
// character but the system font's ligatures, circles up to the table's size).
void DrawTextWithQt(Image& target, int x, int y, Font font, Colour colour, std::string_view text);
Size MeasureTextWithQt(Font font, std::string_view text);
void DrawEllipseWithQt(Image& target, const Rect& box, const Pen& pen, const Brush& brush);

// Waits for the font configuration that the application started reading at once.
void FontConfigReady();
// Starts reading the fonts now if the application put it off until the main window
// was shown (it was to show its menu bar's picture).
void ReadFontsNow();
const QFont& FontOf(Font f);
// The font of controls (dialog texts, edits, push buttons): bold like the system font,
// small enough for texts measured in dialog units of 2 pixels.
const QFont& ControlFont();
const QFontMetrics& MetricsOf(Font f);

// Depth of the layer's own Qt event handlers running now: a widget may only be
// deleted at once when none runs.
extern int eventDepth;
struct EventScope {
    EventScope() { ++eventDepth; }
    ~EventScope() { --eventDepth; }
};
void DisposeWidget(QObject* object);
// The accessibility factory and the forwarding of the model's changes (once).
void InstallAccessibility();
// Qt's accessibility bridge made now if it is not yet (it connects to the session bus):
// before the first window's widgets, or for a main window with its menu bar's picture
// when the real bar comes.
void StartAccessibility();
// Whether the window's menu bar may come after its first frame: the first frame window
// made once the program keeps a picture of its bar.
bool MenuBarMayWait(const Window& w);
void StopWaiting(const Window& w);  // the window goes: no bar is to come for it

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
    QPointer<QWidget> standIn;             // the bar's picture, until the bar is made
    bool pictureWanted = false;            // the bar's picture is to be kept once it is made
    QPointer<QScrollBar> hbar, vbar;
    std::map<int, QPointer<QAction>> actions;
    std::map<int, QPointer<QTimer>> timers;
    int menuHeight = 0;       // at the zoom in force
    int menuHeightAtOne = 0;  // at factor 1
    // A zoomed pop-up shrunk to fit the screen: its size before (at the factor in force
    // then) and after, in the window's own units, so that the next factor starts from the
    // size the window asked for and not from the shrunk one.
    Size fittedFrom{}, fittedTo{};
    bool screenDirty = false;
    bool painting = false;
    bool minimized = false;

    // Shared by the backends (platform/window.cpp).
    static void DeliverPaint(Window& w);
    static bool ReadyToPaint(const Window& w);  // pending, visible and not already painting
    static void Minimized(Window& w, bool minimized);
    static void CloseRequested(Window& w);
    static void TimerFired(Window& w, int id);
    static void ResizeBacking(Window& w, Size client);  // a new client size: the backing image follows

    // This backend's own.
    static void Build(Window& w);  // the steps below, in this order
    static void BuildOuter(Window& w);
    static void BuildMenuBar(Window& w);
    static void MakeMenuBar(Window& w);          // Qt's menu bar with the window's items
    static bool BuildMenuBarStandIn(Window& w);  // the picture in its place, if one fits
    static void FinishMenuBar(Window& w);        // the real bar for the picture, and its picture kept
    static std::string MenuBarKey(const Window& w, int outerWidth);
    static void BuildKeys(Window& w);
    static void BuildClient(Window& w);
    static void BuildScrollBars(Window& w);
    static void PlaceAtZoom(Window& w);
    static void Teardown(Window& w);
    static void Resize(Window& w, int outerWidth, int outerHeight);  // the whole window
    static void Layout(Window& w, int outerWidth, int outerHeight);  // its parts, after a resize
    static void SyncScrollBars(Window& w);
    static Size OuterFromClient(const Window& w, int cw, int ch);
    static Size ClientFromOuter(const Window& w, int ow, int oh);
    static void Show(Window& w, bool visible);
    static void BringToFront(Window& w);
    static void ScreenChanged(Window& w);
    static void StartTimer(Window& w, int id, unsigned milliseconds);
    static void StopTimer(Window& w, int id);
    static bool TimerRunning(const Window& w, int id);
    static void AddButton(Window& w, PushButton& button);
    static void MenuItemChanged(Window& w, int id, bool enabled);
    static void MenuBarChanged(Window& w);
    static void ApplyZoom(Window& w);         // lays the window out anew at the zoom in force
    static void ZoomMenus(Peer& p);           // the menu bar's and pop-ups' fonts
    static void PlaceButton(PushButton& b);   // the button's box at the zoom in force
    // A zoomed top-level pop-up at `at` with the outer size: moved, then shrunk, until it
    // lies within the screen's available area (its content scrolls).
    static void KeepOnScreen(Window& w, QPoint& at, Size& outer);
};

struct PushButton::Peer {
    QPointer<QPushButton> widget;
    static void Enable(PushButton& b, bool enabled);
    static void Release(PushButton& b);  // the button goes
};

struct Dialog::Peer {
    QPointer<QDialog> dialog;
    std::map<int, QPointer<QWidget>> controls;
    bool updating = false;  // the layer itself is setting a control's value
    // Shared by the backends (platform/dialog.cpp).
    static ControlValue& Value(Dialog& d, int id) { return d.values_[id]; }
    static void Reset(Dialog& d);
    // Shown with this backend's controls and modal loop until it has ended.
    static void RunOnScreen(Dialog& d);
    // Shown with no controls: whileShown plays the user's part, then it must have ended.
    static void RunWithoutScreen(Dialog& d, const std::function<void(Dialog&)>& whileShown);

    // This backend's own.
    static void Build(Dialog& d);
    static void Run(Dialog& d);                 // returns when the dialog has ended
    static void Done(Dialog& d, int result);    // EndDialog was called
    static void ShowText(Dialog& d, int id);    // the control shows its value's text
    static void ShowChecked(Dialog& d, int id);
    static void ShowFocus(Dialog& d, int id);   // the control takes the keyboard focus
    // The shown dialog a widget belongs to (id: its control's, -1 for none), or null.
    static Dialog* Holding(QWidget* widget, int& id);
    static void Dispose(Dialog& d);             // the widgets go (after a showing, or with the dialog)
};

}  // namespace plat
