#include "platform/web/web_screen.h"

#include <algorithm>
#include <functional>
#include <map>

#include "backend_peers.h"
#include "platform/access_events.h"
#include "platform/arrow_hold.h"
#include "platform/read_out_list.h"
#include "platform/application.h"
#include "platform/layer.h"
#include "platform/web/web_dialog_screen.h"
#include "platform/web/web_drawing.h"
#include "platform/web/web_geometry.h"
#include "platform/web/web_menu_bar.h"
#include "platform/web/web_page.h"
#include "platform/web/web_text.h"
#include "platform/window.h"

namespace plat::web {
namespace {

bool dirty = true;
std::vector<Dialog*> modals;
std::vector<Window*> popups;  // bottom to top
Window* active = nullptr;     // the frame or pop-up that gets the keys

// What the mouse holds down: a push button, a scroll bar's thumb, a pop-up's caption or corner.
struct Capture {
    Window* window = nullptr;
    PushButton* button = nullptr;
    ScrollBar bar = ScrollBar::Vertical;
    bool thumb = false;
    int thumbGrab = 0;   // the mouse's offset into the thumb
    int thumbPos = 0;
    bool moving = false;  // a pop-up dragged by its caption
    bool sizing = false;  // ... or by its bottom right corner
    Point grab{};
} capture;

// The window last clicked: the one that gets the keys, when it answers them.
Window* keyWindow = nullptr;
// The push button whose page element has the keyboard focus (window and id; none: 0),
// and the direction button an arrow key holds down while it has it.
Window* focusWindow = nullptr;
int focusButton = 0;
ArrowHold arrows;

// The frame and the shown pop-ups, bottom to top.
std::vector<Window*> TopLevels() {
    std::vector<Window*> all;
    if (Window* f = TheFrame()) all.push_back(f);
    for (Window* w : popups)
        if (detail::IsLive(w) && Shown(*w)) all.push_back(w);
    return all;
}

// ---- drawing -----------------------------------------------------------------------

void DrawScrollBars(Image& img, const Window& w) {
    for (ScrollBar which : {ScrollBar::Vertical, ScrollBar::Horizontal}) {
        const Rect b = BarBox(w, which);
        Fill(img, b, Rgb(226, 226, 226));
        const bool v = which == ScrollBar::Vertical;
        const Rect first = v ? Rect{b.left, b.top, b.right, b.top + ScrollBarExtent}
                             : Rect{b.left, b.top, b.left + ScrollBarExtent, b.bottom};
        const Rect last = v ? Rect{b.left, b.bottom - ScrollBarExtent, b.right, b.bottom}
                            : Rect{b.right - ScrollBarExtent, b.top, b.right, b.bottom};
        Raised(img, first, false);
        Raised(img, last, false);
        // Arrow heads.
        for (int i = 0; i < 4; ++i) {
            if (v) {
                Fill(img, {first.left + 8 - i, first.top + 6 + i, first.left + 9 + i, first.top + 7 + i}, Black);
                Fill(img, {last.left + 8 - i, last.bottom - 7 - i, last.left + 9 + i, last.bottom - 6 - i}, Black);
            } else {
                Fill(img, {first.left + 6 + i, first.top + 8 - i, first.left + 7 + i, first.top + 9 + i}, Black);
                Fill(img, {last.right - 7 - i, last.top + 8 - i, last.right - 6 - i, last.top + 9 + i}, Black);
            }
        }
        const ScrollState& s = w.Scroll();
        int pos = v ? s.yPos : s.xPos;
        if (capture.window == &w && capture.thumb && capture.bar == which) pos = capture.thumbPos;
        const Rect t = ThumbBox(w, which, pos);
        if (t.Width() > 0) Raised(img, t, false);
    }
    const Rect c = ClientBox(w);
    Fill(img, {c.right, c.bottom, c.right + ScrollBarExtent, c.bottom + ScrollBarExtent}, Face);
}

void DrawWindow(Image& img, const Window& w, Rect clip) {
    if (!Shown(w)) return;
    const WindowKind kind = KindOf(w);
    if (kind == WindowKind::Popup) {
        const Rect d = DecoratedBox(w);
        Fill(img, Intersect(d, clip), Face);
        Frame(img, d, DarkShadow);
        if (CaptionOf(w)) {
            Fill(img, {d.left + 1, d.top + 1, d.right - 1, d.top + 1 + CaptionHeight}, CaptionColour);
            Text(img, d.left + 6, d.top + 1 + (CaptionHeight - LineHeight(GlyphFontId::Control)) / 2, GlyphFontId::Control,
                 White, w.Title());
            if (Window::Peer::StyleOf(w).systemMenu) {
                const Rect x = CloseBox(w);
                Raised(img, x, false);
                for (int i = 2; i < x.Width() - 2; ++i) {
                    img.SetPixel(x.left + i, x.top + i, Black);
                    img.SetPixel(x.right - 1 - i, x.top + i, Black);
                }
            }
        }
    }
    const Rect outer = OuterBox(w);
    if (Window::Peer::HasBorder(w)) Frame(img, Intersect(outer, clip), Black);
    DrawMenuBar(img, w);
    const Rect client = Intersect(ClientBox(w), clip);
    Blit(img, w.Pixels(), ClientOrigin(w).x, ClientOrigin(w).y, client);
    for (const auto& b : Window::Peer::ButtonsOf(w)) DrawButton(img, *b, ClientOrigin(w), client);
    for (const Window* c : w.Children())
        if (KindOf(*c) == WindowKind::Child) DrawWindow(img, *c, client);
    if (Window::Peer::StyleOf(w).scrollBars) DrawScrollBars(img, w);
}

// ---- surfaces: what the page shows, one canvas each -------------------------------------

constexpr int MenuSurface = 1;

struct SurfaceShown {
    Rect box;
    Image pixels;
    bool seen = false;
};
std::map<int, SurfaceShown> shown;  // by surface id
std::string layoutShown;
Image scratch;
Size deskShown{};

struct Surface {
    int id;
    const char* kind;
    Rect box;
    std::string title;
    std::function<void(Image&)> draw;
    std::string controls;  // JSON: what the page lays over the pixels
};

std::string BoxJson(Rect r) {
    return "\"x\":" + std::to_string(r.left) + ",\"y\":" + std::to_string(r.top) + ",\"w\":" + std::to_string(r.Width()) +
           ",\"h\":" + std::to_string(r.Height());
}

std::string Mnemonic(const std::string& text) {
    const char m = detail::MnemonicOf(text);
    return m ? JsonString(std::string(1, m)) : "\"\"";
}

// A window's menu bar and push buttons (its panels' too), for the page's elements.
void WindowControlsJson(const Window& w, std::string& out) {
    if (!Shown(w)) return;
    if (HasMenuBar(w)) {
        const auto items = BarItems(w);
        for (size_t i = 0; i < items.size(); ++i) {
            const MenuItem& it = *items[i].item;
            if (!out.empty()) out += ",";
            const bool enabled = it.items.empty() ? w.MenuItemEnabled(it.id) : true;
            out += "{\"k\":\"bar\",\"win\":" + std::to_string(w.PeerOf()->surface) + ",\"i\":" + std::to_string(i) + "," +
                   BoxJson(items[i].box) + ",\"text\":" + JsonString(detail::WithoutMnemonics(it.text)) +
                   ",\"key\":" + Mnemonic(it.text) + ",\"popup\":" + (it.items.empty() ? "false" : "true") +
                   ",\"enabled\":" + (enabled ? "true" : "false") +
                   ",\"open\":" + (OpenMenuOwner() == &w && OpenMenuBarIndex() == static_cast<int>(i) ? "true" : "false") + "}";
        }
    }
    const Point o = ClientOrigin(w);
    // The client area of a window that answers keys takes the focus itself (the
    // diagram's drawing, the log), ahead of its buttons as on the desktop.
    if (w.WantsKeys()) {
        if (!out.empty()) out += ",";
        out += "{\"k\":\"pane\",\"win\":" + std::to_string(w.PeerOf()->surface) + ",\"id\":-1," + BoxJson(ClientBox(w)) +
               ",\"name\":" + JsonString(w.AccessName()) + "}";
    }
    for (const auto& b : Window::Peer::ButtonsOf(w)) {
        const Rect r = b->Box();
        if (!out.empty()) out += ",";
        out += "{\"k\":\"button\",\"win\":" + std::to_string(w.PeerOf()->surface) + ",\"id\":" + std::to_string(b->Id()) + "," +
               BoxJson({o.x + r.left, o.y + r.top, o.x + r.right, o.y + r.bottom}) +
               ",\"text\":" + JsonString(detail::WithoutMnemonics(b->Caption())) + ",\"key\":" + Mnemonic(b->Caption()) +
               ",\"enabled\":" + (b->IsEnabled() ? "true" : "false") +
               ",\"pressed\":" + (b->PeerOf() && b->PeerOf()->pressed ? "true" : "false") +
               ",\"hold\":" + (b->Hooks() ? "true" : "false") + "}";
    }
    // What the window draws as text, named: the page's screen readers read these.
    static const char* const kinds[] = {"text", "lamp", "row", "picture"};
    for (const ReadOut& r : w.ReadOuts().All()) {
        if (!out.empty()) out += ",";
        out += "{\"k\":\"readout\",\"win\":" + std::to_string(w.PeerOf()->surface) + ",\"id\":" + std::to_string(r.id) + "," +
               BoxJson({o.x + r.box.left, o.y + r.box.top, o.x + r.box.right, o.y + r.box.bottom}) +
               ",\"kind\":\"" + kinds[static_cast<int>(r.kind)] + "\",\"name\":" + JsonString(r.name) +
               ",\"value\":" + JsonString(r.value) + ",\"on\":" + (r.on ? "true" : "false") + "}";
    }
    for (const Window* c : w.Children())
        if (KindOf(*c) == WindowKind::Child) WindowControlsJson(*c, out);
}

std::string OpenMenuJson() {
    std::string out;
    const MenuItem* popup = OpenMenu();
    if (!popup) return out;
    const auto boxes = OpenMenuItemBoxes();
    for (size_t i = 0; i < popup->items.size(); ++i) {
        const MenuItem& it = popup->items[i];
        if (it.separator) continue;
        if (!out.empty()) out += ",";
        out += "{\"k\":\"item\",\"i\":" + std::to_string(i) + "," + BoxJson(boxes[i]) +
               ",\"text\":" + JsonString(detail::WithoutMnemonics(it.text)) + ",\"key\":" + Mnemonic(it.text) +
               ",\"enabled\":" + (Selectable(*OpenMenuOwner(), it) ? "true" : "false") +
               ",\"lit\":" + (OpenMenuItemIndex() == static_cast<int>(i) ? "true" : "false") + "}";
    }
    return out;
}

std::vector<Surface> Surfaces() {
    std::vector<Surface> all;
    const Rect everywhere{-100000, -100000, 100000, 100000};
    for (Window* w : TopLevels()) {
        const bool frame = KindOf(*w) == WindowKind::Frame;
        std::string controls;
        WindowControlsJson(*w, controls);
        all.push_back({w->PeerOf()->surface, frame ? "frame" : "popup", frame ? OuterBox(*w) : DecoratedBox(*w), w->Title(),
                       [w, everywhere](Image& img) { DrawWindow(img, *w, everywhere); }, controls});
    }
    if (OpenMenu()) all.push_back({MenuSurface, "menu", OpenMenuBox(), "", [](Image& img) { DrawOpenMenu(img); }, OpenMenuJson()});
    for (Dialog* d : modals)
        if (d->PeerOf())
            all.push_back({d->PeerOf()->surface, "dialog", DialogOuter(*d), d->Template().caption,
                           [d](Image& img) { DrawDialog(img, *d); }, DialogControlsJson(*d)});
    return all;
}

std::string LayoutJson(const std::vector<Surface>& all) {
    const Size desk = DesktopSize();
    std::string out = "{\"desk\":[" + std::to_string(desk.cx) + "," + std::to_string(desk.cy) + "],\"modal\":" +
                      (modals.empty() ? "false" : "true") + ",\"surfaces\":[";
    for (size_t i = 0; i < all.size(); ++i) {
        const Surface& s = all[i];
        if (i) out += ",";
        out += "{\"id\":" + std::to_string(s.id) + ",\"kind\":\"" + s.kind + "\",\"x\":" + std::to_string(s.box.left) +
               ",\"y\":" + std::to_string(s.box.top) + ",\"w\":" + std::to_string(s.box.Width()) +
               ",\"h\":" + std::to_string(s.box.Height()) + ",\"title\":" + JsonString(s.title) +
               ",\"active\":" + (ActiveWindow() && ActiveWindow()->PeerOf() && ActiveWindow()->PeerOf()->surface == s.id ? "true" : "false") +
               ",\"controls\":[" + s.controls + "]}";
    }
    return out + "]}";
}

// Pop-ups and dialogs that the page no longer holds (it became smaller) come back onto it.
void KeepOnDesktop() {
    const Size desk = DesktopSize();
    if (desk.cx == deskShown.cx && desk.cy == deskShown.cy) return;
    deskShown = desk;
    for (Window* w : popups) {
        if (!detail::IsLive(w) || !w->PeerOf()) continue;
        const Rect box = DecoratedBox(*w);
        const int x = std::clamp(w->Position().x, 0, std::max(desk.cx - box.Width(), 0));
        const int y = std::clamp(w->Position().y, 0, std::max(desk.cy - box.Height(), 0));
        if (x != w->Position().x || y != w->Position().y) w->SetPosition(x, y);
    }
    for (Dialog* d : modals) {
        if (!d->PeerOf()) continue;
        const Rect box = DialogOuter(*d);
        d->PeerOf()->x = std::clamp(d->PeerOf()->x, 0, std::max(desk.cx - box.Width(), 0));
        d->PeerOf()->y = std::clamp(d->PeerOf()->y, 0, std::max(desk.cy - box.Height(), 0));
    }
    dirty = true;
}

// The program's announcements go to the page's polite live region; a read-out that
// changed shows its new value in the page's element for it.
class PageAnnouncer : public AccessObserver {
public:
    void OnAnnounce(const std::string& text) override { page::Announce(PageText(text)); }
    void OnReadOutChanged(Window&, int) override { dirty = true; }
    void OnStructureChanged(Window&) override { dirty = true; }
};

void ListenToTheModel() {
    static PageAnnouncer announcer;
    static bool listening = false;
    if (listening) return;
    listening = true;
    AddAccessObserver(&announcer);
}

// ---- input: windows ------------------------------------------------------------------

bool ButtonAlive(Window* w, PushButton* b) {
    if (!detail::IsLive(w) || w->IsDestroyed()) return false;
    for (const auto& own : Window::Peer::ButtonsOf(*w))
        if (own.get() == b) return true;
    return false;
}

void ReleaseCapture() {
    if (capture.button && ButtonAlive(capture.window, capture.button) && capture.button->PeerOf())
        capture.button->PeerOf()->pressed = false;
    capture = {};
    ScreenDirty();
}

// The topmost window part under (x, y): returns whether something took the event.
bool WindowMouse(Window& w, const Event& e) {
    if (!Shown(w)) return false;
    const Rect client = ClientBox(w);
    if (e.kind == Event::MouseDown && Inside(OuterBox(w), e.x, e.y)) keyWindow = &w;
    // Children first: they lie above their parent's client area.
    const auto& kids = w.Children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (KindOf(**it) == WindowKind::Child && Inside(client, e.x, e.y) && WindowMouse(**it, e)) return true;
    if (Window::Peer::StyleOf(w).scrollBars && e.kind == Event::MouseDown) {
        for (ScrollBar which : {ScrollBar::Vertical, ScrollBar::Horizontal}) {
            const Rect b = BarBox(w, which);
            if (!Inside(b, e.x, e.y)) continue;
            const bool v = which == ScrollBar::Vertical;
            const int along = v ? e.y - b.top : e.x - b.left;
            const int length = v ? b.Height() : b.Width();
            const ScrollState& s = w.Scroll();
            const Rect t = ThumbBox(w, which, v ? s.yPos : s.xPos);
            if (along < ScrollBarExtent) w.UserScroll(which, ScrollAction::LineUp);
            else if (along >= length - ScrollBarExtent) w.UserScroll(which, ScrollAction::LineDown);
            else if (Inside(t, e.x, e.y)) {
                capture = {};
                capture.window = &w;
                capture.thumb = true;
                capture.bar = which;
                capture.thumbGrab = v ? e.y - t.top : e.x - t.left;
                capture.thumbPos = v ? s.yPos : s.xPos;
            } else if ((v ? e.y < t.top : e.x < t.left)) w.UserScroll(which, ScrollAction::PageUp);
            else w.UserScroll(which, ScrollAction::PageDown);
            ScreenDirty();
            return true;
        }
    }
    if (!Inside(client, e.x, e.y)) return Inside(OuterBox(w), e.x, e.y);
    if (e.kind == Event::MouseDown && e.button == 0) {
        const Point o = ClientOrigin(w);
        const auto& buttons = Window::Peer::ButtonsOf(w);
        for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
            PushButton& b = **it;
            const Rect box = b.Box();
            if (!Inside({o.x + box.left, o.y + box.top, o.x + box.right, o.y + box.bottom}, e.x, e.y)) continue;
            if (!b.IsEnabled()) return true;
            capture = {};
            capture.window = &w;
            capture.button = &b;
            if (b.PeerOf()) b.PeerOf()->pressed = true;
            ScreenDirty();
            if (b.Hooks()) {
                if (e.clicks == 2) b.DoubleClick();
                else b.MouseDown();
            }
            return true;
        }
    }
    if (e.kind == Event::Wheel && Window::Peer::StyleOf(w).scrollBars) {
        for (int i = 0; i < 3; ++i) w.UserScroll(ScrollBar::Vertical, e.button > 0 ? ScrollAction::LineDown : ScrollAction::LineUp);
        return true;
    }
    return true;
}

void CaptureMouse(const Event& e) {
    if (capture.sizing) {
        Window& w = *capture.window;
        if (!detail::IsLive(&w)) { capture = {}; return; }
        const Rect o = OuterBox(w);
        const Size desk = DesktopSize();
        w.SetSize(std::max(std::min(e.x, desk.cx - DecorOf(w)) - o.left, 120), std::max(std::min(e.y, desk.cy - DecorOf(w)) - o.top, 60));
        ScreenDirty();
        if (e.kind == Event::MouseUp) capture = {};
        return;
    }
    if (capture.moving) {
        Window& w = *capture.window;
        if (!detail::IsLive(&w)) { capture = {}; return; }
        // The whole pop-up stays on the desktop (its caption first, when it is larger).
        const Size desk = DesktopSize();
        const Rect box = DecoratedBox(w);
        const int x = std::clamp(e.x - capture.grab.x, 0, std::max(desk.cx - box.Width(), 0));
        const int y = std::clamp(e.y - capture.grab.y, 0, std::max(desk.cy - box.Height(), 0));
        w.SetPosition(x, y);
        ScreenDirty();
        if (e.kind == Event::MouseUp) capture = {};
        return;
    }
    if (capture.thumb) {
        Window& w = *capture.window;
        if (!detail::IsLive(&w)) { capture = {}; return; }
        const bool v = capture.bar == ScrollBar::Vertical;
        const Rect b = BarBox(w, capture.bar);
        const ScrollState& s = w.Scroll();
        const int range = v ? s.yRange : s.xRange;
        const Rect t0 = ThumbBox(w, capture.bar, 0), t1 = ThumbBox(w, capture.bar, range);
        const int span = v ? t1.top - t0.top : t1.left - t0.left;
        const int at = (v ? e.y - b.top : e.x - b.left) - capture.thumbGrab - ScrollBarExtent;
        capture.thumbPos = span > 0 ? std::clamp((at * range + span / 2) / span, 0, range) : 0;
        ScreenDirty();
        if (e.kind == Event::MouseUp) {
            const int pos = capture.thumbPos;
            const ScrollBar which = capture.bar;
            capture = {};
            w.UserScroll(which, ScrollAction::Thumb, pos);
        }
        return;
    }
    if (capture.button) {
        Window* w = capture.window;
        PushButton* b = capture.button;
        if (!ButtonAlive(w, b)) { capture = {}; return; }
        const Point o = ClientOrigin(*w);
        const Rect box = b->Box();
        const bool over = Inside({o.x + box.left, o.y + box.top, o.x + box.right, o.y + box.bottom}, e.x, e.y);
        if (e.kind == Event::MouseMove) {
            if (!b->Hooks() && b->PeerOf() && b->PeerOf()->pressed != over) { b->PeerOf()->pressed = over; ScreenDirty(); }
            return;
        }
        if (e.kind != Event::MouseUp) return;
        ReleaseCapture();
        if (b->Hooks()) b->MouseUp(over);
        else if (over) b->Click();
    }
}

void TopLevelMouse(const Event& e) {
    Window* hit = TopLevelAt(e.x, e.y);
    if (!hit) return;
    if (e.kind == Event::MouseDown) Activate(*hit);
    Window& w = *hit;
    if (KindOf(w) == WindowKind::Popup) {
        const Rect d = DecoratedBox(w);
        if (e.kind == Event::MouseDown && CaptionOf(w) && Window::Peer::StyleOf(w).systemMenu && Inside(CloseBox(w), e.x, e.y)) {
            Window::Peer::CloseRequested(w);
            ScreenDirty();
            return;
        }
        if (e.kind == Event::MouseDown && Window::Peer::StyleOf(w).sizingBorder && e.x >= d.right - 8 && e.y >= d.bottom - 8) {
            capture = {};
            capture.window = &w;
            capture.sizing = true;
            return;
        }
        if (e.kind == Event::MouseDown && CaptionOf(w) && e.y < d.top + 1 + CaptionHeight) {
            // The caption moves the pop-up, as a window manager would.
            capture = {};
            capture.window = &w;
            capture.moving = true;
            capture.grab = {e.x - w.Position().x, e.y - w.Position().y};
            return;
        }
    }
    WindowMouse(w, e);
}

// The window's own code for a key of the page (0 for one it does not get).
int WindowKeyCode(int key) {
    switch (key) {
        case KeyLeft: return plat::KeyLeft;
        case KeyRight: return plat::KeyRight;
        case KeyUp: return plat::KeyUp;
        case KeyDown: return plat::KeyDown;
        case KeyPageUp: return plat::KeyPageUp;
        case KeyPageDown: return plat::KeyPageDown;
        case KeyHome: return plat::KeyHome;
        case KeyEnd: return plat::KeyEnd;
        default: return key > 0 && key < 0x80 ? key : 0;
    }
}

PushButton* FocusedButton() {
    if (!focusWindow || !detail::IsLive(focusWindow) || focusWindow->IsDestroyed() || !Shown(*focusWindow)) return nullptr;
    return focusWindow->Button(focusButton);
}

// The keyboard focus moved to a window's button (id) or to the window itself (-1):
// an arrow holding a button lets go, as when the focus leaves a button on the desktop.
void FocusMoved(Window* w, int id) {
    if (w != focusWindow || id != focusButton) arrows.LetGo();
    focusWindow = id > 0 ? w : nullptr;
    focusButton = id > 0 ? id : 0;
}

// An arrow key on a focused button of a window with direction buttons holds that
// direction down until the key's release, as on the desktop.
bool ArrowKeyDown(const Event& e) {
    if (e.alt || e.ctrl || e.shift) return false;
    PushButton* focused = FocusedButton();
    if (!focused || !arrows.Press(*focused, WindowKeyCode(e.key), e.clicks > 1)) return false;
    ScreenDirty();
    return true;
}

void ArrowKeyUp(const Event& e) {
    if (arrows.Release(WindowKeyCode(e.key))) ScreenDirty();
}

// Escape closes the active pop-up when the user may close it (it has a close box),
// as the desktop's pop-ups do.
bool PopupEscape(const Event& e) {
    if (e.key != KeyEscape || e.alt || e.ctrl || e.shift) return false;
    Window* a = ActiveWindow();
    if (!a || KindOf(*a) != WindowKind::Popup || !Window::Peer::StyleOf(*a).systemMenu) return false;
    Window::Peer::CloseRequested(*a);
    ScreenDirty();
    return true;
}

// A key for the window that answers keys.
void WindowKey(const Event& e) {
    if (e.alt || e.ctrl) return;
    const int key = WindowKeyCode(e.key);
    if (!key) return;
    // The window last clicked (or a parent of it) when it answers keys, else the
    // active pop-up when it does.
    Window* target = nullptr;
    for (Window* v = keyWindow; v && detail::IsLive(v); v = v->Parent())
        if (v->WantsKeys() && Shown(*v)) { target = v; break; }
    if (!target) {
        Window* a = ActiveWindow();
        if (a && KindOf(*a) == WindowKind::Popup && a->WantsKeys()) target = a;
    }
    if (target) {
        target->PressKey(key);
        ScreenDirty();
    }
}

// A window (a frame, pop-up or panel) by the number the page knows it by.
Window* WindowNumbered(int number) {
    for (Window* w : detail::LiveWindows())
        if (w->PeerOf() && w->PeerOf()->surface == number && Shown(*w)) return w;
    return nullptr;
}

// The page's own element for a push button or menu was worked: the same paths as
// the mouse (a press holds the button until its release, as a held mouse button).
void WindowControlEvent(const Event& e) {
    if (e.action == Event::ChooseItem) {
        ChooseOpenMenuItem(e.control);
        return;
    }
    Window* w = WindowNumbered(e.surface);
    if (!w) return;
    if (e.action == Event::OpenMenu) {
        Activate(*w);
        OpenBarItem(*w, e.control, true);
        return;
    }
    if (e.action == Event::Focus && e.control == -1) {
        FocusMoved(w, -1);
        keyWindow = w;
        Activate(*w);
        NoteFocus(w, -1);
        return;
    }
    PushButton* b = w->Button(e.control);
    if (!b || !ButtonAlive(w, b)) return;
    switch (e.action) {
        case Event::Focus:
            FocusMoved(w, b->Id());
            keyWindow = w;
            Activate(*w);
            NoteFocus(w, b->Id());
            return;
        case Event::Press:
            if (!b->IsEnabled() || capture.window) return;
            CloseMenu();
            keyWindow = w;
            Activate(*w);
            capture = {};
            capture.window = w;
            capture.button = b;
            if (b->PeerOf()) b->PeerOf()->pressed = true;
            ScreenDirty();
            if (b->Hooks()) b->MouseDown();
            return;
        case Event::Release:
            if (capture.button != b) return;
            ReleaseCapture();
            if (b->Hooks()) b->MouseUp(true);
            else b->Click();
            return;
        case Event::Click:
            if (!b->IsEnabled() || capture.window) return;
            CloseMenu();
            keyWindow = w;
            Activate(*w);
            if (b->Hooks()) {
                b->MouseDown();
                if (ButtonAlive(w, b)) b->MouseUp(true);
            } else {
                b->Click();
            }
            ScreenDirty();
            return;
        default: return;
    }
}

}  // namespace

void ScreenDirty() { dirty = true; }

Point ClientOrigin(const Window& w) {
    const Point o = OuterOrigin(w);
    const int b = Window::Peer::HasBorder(w) ? 1 : 0;
    const int top = w.PeerOf() ? w.PeerOf()->menuHeight : 0;
    return {o.x + b, o.y + b + top};
}

Size DesktopSize() {
    Size s = page::VisibleSize();
    if (Window* f = TheFrame()) {
        s.cx = std::max(s.cx, f->PeerOf()->outerWidth);
        s.cy = std::max(s.cy, f->PeerOf()->outerHeight);
    }
    return s;
}

void FrameTitle(const std::string& title) { page::SetTitle(PageText(title)); }

Window* TheFrame() {
    for (Window* w : detail::LiveWindows())
        if (KindOf(*w) == WindowKind::Frame && w->PeerOf() && w->IsVisible()) return w;
    return nullptr;
}

void PopupBuilt(Window& w) {
    popups.erase(std::remove(popups.begin(), popups.end(), &w), popups.end());
    popups.push_back(&w);
    ScreenDirty();
}

void Raise(Window& w) {
    Window& top = TopLevelOf(w);
    if (KindOf(top) == WindowKind::Popup) PopupBuilt(top);
    active = &top;
    ScreenDirty();
}

Window* ActiveWindow() {
    if (active && detail::IsLive(active) && Shown(*active)) return active;
    // The topmost pop-up shown, else the frame.
    const auto all = TopLevels();
    return all.empty() ? nullptr : all.back();
}

void Activate(Window& w) {
    Window& top = TopLevelOf(w);
    if (active != &top) ScreenDirty();
    if (KindOf(top) == WindowKind::Popup) {
        if (popups.empty() || popups.back() != &top) PopupBuilt(top);
    }
    active = &top;
}

Window* TopLevelAt(int x, int y) {
    const auto all = TopLevels();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        Window& w = **it;
        const Rect box = KindOf(w) == WindowKind::Popup ? DecoratedBox(w) : OuterBox(w);
        if (Inside(box, x, y)) return &w;
    }
    return nullptr;
}

void Present() {
    ListenToTheModel();
    KeepOnDesktop();
    if (!dirty) {
        for (Window* w : detail::LiveWindows())
            if (w->PeerOf() && w->PeerOf()->screenDirty) { dirty = true; break; }
    }
    if (!dirty) return;
    dirty = false;
    for (Window* w : detail::LiveWindows())
        if (w->PeerOf()) w->PeerOf()->screenDirty = false;
    const auto all = Surfaces();
    // Each surface is drawn at its desktop place on one scratch picture and taken
    // out of it: the drawing code works in desktop pixels throughout.
    int width = 1, height = 1;
    for (const Surface& s : all) {
        width = std::max(width, s.box.right);
        height = std::max(height, s.box.bottom);
    }
    if (scratch.Width() < width || scratch.Height() < height)
        scratch.Resize(std::max(width, scratch.Width()), std::max(height, scratch.Height()), Black);
    for (auto& [id, s] : shown) s.seen = false;
    const std::string layout = LayoutJson(all);
    if (layout != layoutShown) {
        layoutShown = layout;
        page::ShowLayout(layout);
    }
    for (const Surface& s : all) {
        const Rect box = s.box;
        if (box.Width() <= 0 || box.Height() <= 0) continue;
        Fill(scratch, box, Face);
        s.draw(scratch);
        Image pixels(box.Width(), box.Height());
        pixels.CopyFrom(scratch, std::max(box.left, 0), std::max(box.top, 0), box.Width(), box.Height(), std::max(-box.left, 0),
                        std::max(-box.top, 0));
        SurfaceShown& was = shown[s.id];
        was.seen = true;
        was.box = box;
        const RowSpan changed = ChangedRows(was.pixels, pixels);
        if (changed.rows == 0) continue;
        was.pixels = std::move(pixels);
        page::ShowSurface(s.id, was.pixels, changed);
    }
    for (auto it = shown.begin(); it != shown.end();) {
        if (it->second.seen) { ++it; continue; }
        it = shown.erase(it);
    }
}

void PushModal(Dialog* d) {
    CloseMenu();
    arrows.LetGo();
    if (capture.button || capture.thumb) ReleaseCapture();
    modals.push_back(d);
    ScreenDirty();
}

void RemoveModal(Dialog* d) {
    modals.erase(std::remove(modals.begin(), modals.end(), d), modals.end());
    ScreenDirty();
}

const std::vector<Dialog*>& Modals() { return modals; }

void Forget(const Window* w) {
    if (keyWindow == w) keyWindow = nullptr;
    arrows.Forget(w);
    if (focusWindow == w) focusWindow = nullptr;
    if (active == w) active = nullptr;
    ForgetMenusOf(w);
    if (capture.window == w) capture = {};
    popups.erase(std::remove(popups.begin(), popups.end(), w), popups.end());
    ScreenDirty();
}

void HandleEvent(const Event& e) {
    if (!modals.empty()) {
        Dialog* d = modals.back();
        if (!d->PeerOf()) return;
        if (e.kind == Event::Control) DialogControlEvent(*d, e);
        else if (e.kind == Event::KeyDown) DialogKey(*d, e);
        else if (e.kind == Event::KeyUp) return;
        else if (e.kind == Event::Cancel) DialogMouse(*d, Event::At(Event::MouseUp, -1, -1));
        else DialogMouse(*d, e);
        return;
    }
    if (e.kind == Event::Control) {
        WindowControlEvent(e);
        return;
    }
    if (e.kind == Event::KeyDown) {
        if (MenuKey(ActiveWindow(), e)) return;
        if (PopupEscape(e)) return;
        if (ArrowKeyDown(e)) return;
        WindowKey(e);
        return;
    }
    if (e.kind == Event::KeyUp) {
        ArrowKeyUp(e);
        return;
    }
    if (e.kind == Event::Cancel) {
        // A pointer taken away (or the page left) lets go of what it held, away from it (no click).
        arrows.LetGo();
        if (capture.window) CaptureMouse(Event::At(Event::MouseUp, -100000, -100000));
        return;
    }
    if (capture.window && (e.kind == Event::MouseMove || e.kind == Event::MouseUp)) {
        CaptureMouse(e);
        return;
    }
    if (MenuMouse(e)) return;
    if (e.kind == Event::MouseMove || e.kind == Event::MouseUp) return;
    TopLevelMouse(e);
}

std::string DialogJson() {
    if (modals.empty() || !modals.back()->PeerOf()) return "null";
    return web::DialogJson(*modals.back());
}

std::string TextsJson() {
    std::string out = "[";
    std::function<void(const Window&)> add = [&](const Window& w) {
        if (!Shown(w)) return;
        const Point o = ClientOrigin(w);
        for (const auto& [at, text] : w.Pixels().Texts()) {
            if (out.size() > 1) out += ",";
            out += "{\"x\":" + std::to_string(o.x + at.first) + ",\"y\":" + std::to_string(o.y + at.second) +
                   ",\"text\":" + JsonString(text) + "}";
        }
        for (const Window* c : w.Children())
            if (KindOf(*c) == WindowKind::Child) add(*c);
    };
    for (Window* w : TopLevels()) add(*w);
    return out + "]";
}

}  // namespace plat::web
