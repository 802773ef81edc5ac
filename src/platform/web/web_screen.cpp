#include "platform/web/web_screen.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <functional>
#include <vector>

#include "backend_peers.h"
#include "platform/application.h"
#include "platform/glyph_table.h"
#include "platform/message_box.h"
#include "platform/web/web_page.h"
#include "platform/window.h"

namespace plat::web {
namespace {

using detail::GlyphFontId;

// The desktop style's colours.
constexpr Colour Face = Rgb(239, 239, 239);
constexpr Colour Shadow = Rgb(160, 160, 160);
constexpr Colour DarkShadow = Rgb(105, 105, 105);
constexpr Colour Grayed = Rgb(160, 160, 160);
constexpr Colour Highlight = Rgb(48, 140, 198);
constexpr Colour CaptionColour = Rgb(60, 90, 150);

Image screen;
bool dirty = true;
std::vector<Dialog*> modals;

// The open menu: which pop-up of the bar, and the highlighted item in it.
struct MenuState {
    Window* frame = nullptr;
    int bar = -1;
    int item = -1;
} menu;

// What the mouse holds down: a push button, a dialog's button, a scroll bar's thumb.
struct Capture {
    Window* window = nullptr;
    PushButton* button = nullptr;
    Dialog* dialog = nullptr;
    int control = -1;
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

WindowKind KindOf(const Window& w) {
    if (!w.Parent() && w.Kind() == WindowKind::Child) return WindowKind::Frame;
    return w.Kind();
}

bool Shown(const Window& w) {
    for (const Window* v = &w; v; v = KindOf(*v) == WindowKind::Child ? v->Parent() : nullptr)
        if (!v->IsVisible() || !v->PeerOf()) return false;
    return true;
}

// ---- drawing helpers ------------------------------------------------------------

void Fill(Image& img, Rect r, Colour c) {
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, img.Height()); ++y)
        for (int x = std::max(r.left, 0); x < std::min(r.right, img.Width()); ++x) img.SetPixel(x, y, c);
}

void Frame(Image& img, Rect r, Colour c) {
    Fill(img, {r.left, r.top, r.right, r.top + 1}, c);
    Fill(img, {r.left, r.bottom - 1, r.right, r.bottom}, c);
    Fill(img, {r.left, r.top, r.left + 1, r.bottom}, c);
    Fill(img, {r.right - 1, r.top, r.right, r.bottom}, c);
}

void Raised(Image& img, Rect r, bool sunken) {
    Fill(img, r, sunken ? Rgb(221, 221, 221) : Face);
    Frame(img, r, Shadow);
}

void Text(Image& img, int x, int y, GlyphFontId font, Colour c, const std::string& s) {
    detail::DrawGlyphText(img, x, y, font, c, s);
}

int TextWidth(GlyphFontId font, const std::string& s) { return detail::MeasureGlyphText(font, s).cx; }
int LineHeight(GlyphFontId font) { return detail::GlyphFontOf(font).height; }

// A caption with its mnemonic underlined.
void MnemonicText(Image& img, int x, int y, GlyphFontId font, Colour c, const std::string& s) {
    const std::string plain = detail::WithoutMnemonics(s);
    Text(img, x, y, font, c, plain);
    for (size_t i = 0, shown = 0; i + 1 < s.size(); ++i) {
        if (s[i] != '&') { ++shown; continue; }
        if (s[i + 1] == '&') { ++i; ++shown; continue; }
        const int from = x + TextWidth(font, plain.substr(0, shown));
        const int w = TextWidth(font, plain.substr(shown, 1));
        const int under = y + detail::GlyphFontOf(font).ascent + 1;
        Fill(img, {from, under, from + w, under + 1}, c);
        return;
    }
}

void Blit(Image& dst, const Image& src, int x, int y, Rect clip) {
    for (int sy = 0; sy < src.Height(); ++sy) {
        const int dy = y + sy;
        if (dy < clip.top || dy >= clip.bottom || dy < 0 || dy >= dst.Height()) continue;
        for (int sx = 0; sx < src.Width(); ++sx) {
            const int dx = x + sx;
            if (dx < clip.left || dx >= clip.right || dx < 0 || dx >= dst.Width()) continue;
            dst.SetPixel(dx, dy, src.Pixel(sx, sy));
        }
    }
}

Rect Intersect(Rect a, Rect b) {
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

bool Inside(Rect r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// ---- window geometry ---------------------------------------------------------------

int Caption(const Window& w) { return Window::Peer::HasCaption(w) ? CaptionHeight : 0; }
int Decor(const Window& w) { return KindOf(w) == WindowKind::Popup ? 1 : 0; }

// The top-left corner of the window's outer box (menu bar, client, scroll bars).
Point OuterOrigin(const Window& w) {
    switch (KindOf(w)) {
        case WindowKind::Frame: return {0, 0};
        case WindowKind::Popup: return {w.Position().x + Decor(w), w.Position().y + Decor(w) + Caption(w)};
        case WindowKind::Child: break;
    }
    const Point p = w.Parent() ? ClientOrigin(*w.Parent()) : Point{};
    return {p.x + w.Position().x, p.y + w.Position().y};
}

Rect OuterBox(const Window& w) {
    const Point o = OuterOrigin(w);
    return {o.x, o.y, o.x + w.PeerOf()->outerWidth, o.y + w.PeerOf()->outerHeight};
}

Rect ClientBox(const Window& w) {
    const Point o = ClientOrigin(w);
    return {o.x, o.y, o.x + w.Pixels().Width(), o.y + w.Pixels().Height()};
}

// The decorated box of a pop-up: border and caption around the outer box.
Rect DecoratedBox(const Window& w) {
    const Rect o = OuterBox(w);
    return {o.left - Decor(w), o.top - Decor(w) - Caption(w), o.right + Decor(w), o.bottom + Decor(w)};
}

Rect CloseBox(const Window& w) {
    const Rect d = DecoratedBox(w);
    return {d.right - 1 - CaptionHeight + 3, d.top + 1 + 3, d.right - 1 - 3, d.top + 1 + CaptionHeight - 3};
}

Rect BarBox(const Window& w, ScrollBar which) {
    const Rect c = ClientBox(w);
    if (which == ScrollBar::Vertical) return {c.right, c.top, c.right + ScrollBarExtent, c.bottom};
    return {c.left, c.bottom, c.right, c.bottom + ScrollBarExtent};
}

// The thumb's box within a scroll bar, for a position.
Rect ThumbBox(const Window& w, ScrollBar which, int pos) {
    const ScrollState& s = w.Scroll();
    const Rect b = BarBox(w, which);
    const bool v = which == ScrollBar::Vertical;
    const int range = v ? s.yRange : s.xRange;
    const int page = std::max(v ? s.yPage : s.xPage, 1);
    const int track = (v ? b.Height() : b.Width()) - 2 * ScrollBarExtent;
    if (range <= 0 || track <= 0) return {};
    const int length = std::clamp(track * page / (range + page), 8, std::max(track, 8));
    const int at = ScrollBarExtent + (track - length) * std::clamp(pos, 0, range) / range;
    if (v) return {b.left, b.top + at, b.right, b.top + at + length};
    return {b.left + at, b.top, b.left + at + length, b.bottom};
}

// ---- menu bar geometry ---------------------------------------------------------------

// A menu text's width as the desktop's menu bar lays it out: its fractional width rounded up.
int MenuTextWidth(const std::string& text) {
    const detail::GlyphFont& f = detail::GlyphFontOf(GlyphFontId::Menu);
    int width64 = 0;
    for (char ch : detail::WithoutMnemonics(text))
        if (static_cast<unsigned char>(ch) >= 32) width64 += f.glyphs[static_cast<unsigned char>(ch) - 32].advance64;
    return (width64 + 63) / 64;
}

struct BarItem {
    const MenuItem* item;
    Rect box;
};

std::vector<BarItem> BarItems(const Window& frame) {
    std::vector<BarItem> items;
    const MenuResource& m = frame.Menu();
    const int pad = 7;
    int x = 3;
    size_t right = m.size();
    for (size_t i = 0; i < m.size(); ++i)
        if (m[i].rightJustified) { right = i; break; }
    for (size_t i = 0; i < right; ++i) {
        if (m[i].separator) continue;
        const int w = MenuTextWidth(m[i].text) + 2 * pad;
        items.push_back({&m[i], {x, 0, x + w, MenuBarHeight}});
        x += w;
    }
    int end = frame.PeerOf() ? frame.PeerOf()->outerWidth + 3 : 0;
    std::vector<BarItem> tail;
    for (size_t i = m.size(); i-- > right;) {
        if (m[i].separator) continue;
        const int w = MenuTextWidth(m[i].text) + 2 * pad;
        tail.insert(tail.begin(), {&m[i], {end - w, 0, end, MenuBarHeight}});
        end -= w;
    }
    items.insert(items.end(), tail.begin(), tail.end());
    return items;
}

constexpr int ItemHeight = 22, SeparatorHeight = 9;

Rect PopupBox(const Window& frame, const BarItem& bar) {
    int width = 0, height = 4;
    for (const auto& it : bar.item->items) {
        height += it.separator ? SeparatorHeight : ItemHeight;
        if (!it.separator) width = std::max(width, TextWidth(GlyphFontId::Menu, detail::WithoutMnemonics(it.text)));
    }
    width += 48;
    int left = bar.box.left;
    const int limit = frame.PeerOf() ? frame.PeerOf()->outerWidth : screen.Width();
    if (left + width > limit) left = std::max(0, limit - width);
    return {left, MenuBarHeight, left + width, MenuBarHeight + height};
}

// The boxes of a pop-up's items (separators get none).
std::vector<Rect> PopupItemBoxes(const Rect& box, const MenuItem& popup) {
    std::vector<Rect> boxes;
    int y = box.top + 2;
    for (const auto& it : popup.items) {
        const int h = it.separator ? SeparatorHeight : ItemHeight;
        boxes.push_back(it.separator ? Rect{} : Rect{box.left + 2, y, box.right - 2, y + h});
        y += h;
    }
    return boxes;
}

bool Selectable(const Window& frame, const MenuItem& it) {
    return !it.separator && (it.items.empty() ? frame.MenuItemEnabled(it.id) : true);
}

// ---- drawing -----------------------------------------------------------------------

// A push button as the desktop style draws it: a rounded grey border around a face
// that fades from white at the top to light grey at the bottom.
void ButtonFace(Image& img, Rect r, bool enabled, bool sunken, Rect clip) {
    const int w = r.Width(), h = r.Height();
    if (w < 4 || h < 4) return;
    const Colour border = enabled ? Rgb(171, 171, 171) : Rgb(196, 196, 196);
    auto put = [&](int x, int y, Colour c) {
        if (Inside(clip, r.left + x, r.top + y)) img.SetPixel(r.left + x, r.top + y, c);
    };
    auto mix = [&](int x, int y, Colour c, int part) {
        const Colour under = img.Pixel(r.left + x, r.top + y);
        auto m = [&](int a, int b) { return (a * (255 - part) + b * part) / 255; };
        put(x, y, Rgb(m(RedOf(under), RedOf(c)), m(GreenOf(under), GreenOf(c)), m(BlueOf(under), BlueOf(c))));
    };
    const int inner = h - 2;
    for (int y = 1; y < h - 1; ++y) {
        const int i = y - 1;
        const int v = sunken ? 221 : (i == inner - 1 ? 238 : 253 - (inner > 2 ? i * 16 / (inner - 2) : 0));
        for (int x = 1; x < w - 1; ++x) put(x, y, Rgb(v, v, v));
    }
    for (int x = 2; x < w - 2; ++x) { put(x, 0, border); put(x, h - 1, border); }
    for (int y = 2; y < h - 2; ++y) { put(0, y, border); put(w - 1, y, border); }
    // Rounded corners: half-covered pixels beside each corner.
    for (auto [cx, cy, dx, dy] : {std::array{0, 0, 1, 1}, std::array{w - 1, 0, -1, 1}, std::array{0, h - 1, 1, -1},
                                  std::array{w - 1, h - 1, -1, -1}}) {
        mix(cx + dx, cy, border, 160);
        mix(cx, cy + dy, border, 160);
        put(cx + dx, cy + dy, Rgb(204, 204, 204));
    }
}

void DrawButton(Image& img, const PushButton& b, Point origin, Rect clip) {
    const Rect box = b.Box();
    const Rect r{origin.x + box.left, origin.y + box.top, origin.x + box.right, origin.y + box.bottom};
    const bool sunken = b.PeerOf() && b.PeerOf()->pressed;
    ButtonFace(img, r, b.IsEnabled(), sunken, clip);
    const std::string caption = detail::WithoutMnemonics(b.Caption());
    const int tw = TextWidth(GlyphFontId::Control, caption), th = LineHeight(GlyphFontId::Control);
    Image face(r.Width(), r.Height());
    face.CopyFrom(img, r.left, r.top, r.Width(), r.Height(), 0, 0);
    MnemonicText(face, (r.Width() - tw + 1) / 2, (r.Height() - th + 1) / 2, GlyphFontId::Control,
                 b.IsEnabled() ? Black : Rgb(190, 190, 190), b.Caption());
    Blit(img, face, r.left, r.top, Intersect(clip, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}));
}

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
    const Window::Peer& p = *w.PeerOf();
    const WindowKind kind = KindOf(w);
    if (kind == WindowKind::Popup) {
        const Rect d = DecoratedBox(w);
        Fill(img, Intersect(d, clip), Face);
        Frame(img, d, DarkShadow);
        if (Caption(w)) {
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
    if (kind == WindowKind::Frame && p.menuHeight > 0) {
        Fill(img, {0, 0, outer.right, p.menuHeight}, Face);
        const auto items = BarItems(w);
        for (size_t i = 0; i < items.size(); ++i) {
            const BarItem& it = items[i];
            const bool open = menu.frame == &w && menu.bar == static_cast<int>(i);
            if (open) Fill(img, {it.box.left, it.box.top + 1, it.box.right, it.box.bottom - 1}, Highlight);
            const bool enabled = it.item->items.empty() ? w.MenuItemEnabled(it.item->id) : true;
            MnemonicText(img, it.box.left + 7, (MenuBarHeight - LineHeight(GlyphFontId::Menu) + 1) / 2, GlyphFontId::Menu,
                         open ? White : enabled ? Black : Rgb(190, 190, 190), it.item->text);
        }
    }
    const Rect client = Intersect(ClientBox(w), clip);
    Blit(img, w.Pixels(), ClientOrigin(w).x, ClientOrigin(w).y, client);
    for (const auto& b : Window::Peer::ButtonsOf(w)) DrawButton(img, *b, ClientOrigin(w), client);
    for (const Window* c : w.Children())
        if (KindOf(*c) == WindowKind::Child) DrawWindow(img, *c, client);
    if (Window::Peer::StyleOf(w).scrollBars) DrawScrollBars(img, w);
}

void DrawMenu(Image& img) {
    if (!menu.frame || menu.bar < 0 || !detail::IsLive(menu.frame)) return;
    const auto items = BarItems(*menu.frame);
    if (menu.bar >= static_cast<int>(items.size())) return;
    const BarItem& bar = items[menu.bar];
    if (bar.item->items.empty()) return;
    const Rect box = PopupBox(*menu.frame, bar);
    Fill(img, box, Rgb(250, 250, 250));
    Frame(img, box, Shadow);
    const auto boxes = PopupItemBoxes(box, *bar.item);
    int y = box.top + 2;
    for (size_t i = 0; i < bar.item->items.size(); ++i) {
        const MenuItem& it = bar.item->items[i];
        if (it.separator) {
            Fill(img, {box.left + 4, y + 4, box.right - 4, y + 5}, Rgb(220, 220, 220));
            y += SeparatorHeight;
            continue;
        }
        const bool lit = static_cast<int>(i) == menu.item;
        const bool enabled = menu.frame->MenuItemEnabled(it.id);
        if (lit) Fill(img, boxes[i], Highlight);
        MnemonicText(img, box.left + 24, y + (ItemHeight - LineHeight(GlyphFontId::Menu)) / 2, GlyphFontId::Menu,
                     lit ? White : enabled ? Black : Grayed, it.text);
        y += ItemHeight;
    }
}

// ---- dialogs -------------------------------------------------------------------------

Rect DialogClient(const Dialog& d) {
    const Dialog::Peer& p = *d.PeerOf();
    const DialogTemplate& t = d.Template();
    return {p.x + 1, p.y + 1 + CaptionHeight, p.x + 1 + t.width * DialogUnitX, p.y + 1 + CaptionHeight + t.height * DialogUnitY};
}

Rect ControlBox(const Dialog& d, const ControlTemplate& c) {
    const Rect cl = DialogClient(d);
    return {cl.left + c.x * DialogUnitX, cl.top + c.y * DialogUnitY, cl.left + (c.x + c.width) * DialogUnitX,
            cl.top + (c.y + c.height) * DialogUnitY};
}

bool Focusable(const ControlTemplate& c) {
    return c.kind == ControlKind::Edit || c.kind == ControlKind::CheckBox || c.kind == ControlKind::PushButton ||
           c.kind == ControlKind::DefaultPushButton;
}

bool IsButton(const ControlTemplate& c) { return c.kind == ControlKind::PushButton || c.kind == ControlKind::DefaultPushButton; }

// Words wrapped into lines no wider than width (a word longer than that stands alone).
std::vector<std::string> Wrap(const std::string& text, int width, GlyphFontId font) {
    std::vector<std::string> lines;
    std::string line;
    size_t i = 0;
    auto flush = [&] { lines.push_back(line); line.clear(); };
    while (i <= text.size()) {
        if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
            flush();
            if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
            ++i;
            if (i > text.size()) break;
            continue;
        }
        size_t j = i;
        while (j < text.size() && text[j] != ' ' && text[j] != '\n' && text[j] != '\r') ++j;
        std::string word = text.substr(i, j - i);
        std::string candidate = line.empty() ? word : line + " " + word;
        if (!line.empty() && TextWidth(font, candidate) > width) {
            flush();
            candidate = word;
        }
        line = candidate;
        i = j;
        if (i < text.size() && text[i] == ' ') ++i;
        if (i == text.size()) { flush(); break; }
    }
    return lines;
}

void DrawIconNamed(Image& img, const std::string& name, int x, int y) {
    // The message boxes' own icons.
    auto disc = [&](Colour c) {
        for (int dy = 0; dy < 32; ++dy)
            for (int dx = 0; dx < 32; ++dx) {
                const int ex = 2 * dx - 31, ey = 2 * dy - 31;
                if (ex * ex + ey * ey <= 30 * 30) img.SetPixel(x + dx, y + dy, c);
            }
    };
    auto glyph = [&](const std::string& s, Colour c) {
        const int w = TextWidth(GlyphFontId::System, s);
        Text(img, x + (32 - w) / 2, y + 8, GlyphFontId::System, c, s);
    };
    if (name == "*stop") { disc(Rgb(200, 30, 30)); glyph("X", White); return; }
    if (name == "*question") { disc(Rgb(40, 90, 200)); glyph("?", White); return; }
    if (name == "*information") { disc(Rgb(40, 90, 200)); glyph("i", White); return; }
    if (name == "*exclamation") {
        for (int dy = 0; dy < 30; ++dy)
            for (int dx = 16 - dy / 2 - 1; dx <= 16 + dy / 2; ++dx) img.SetPixel(x + dx, y + dy + 1, Rgb(240, 190, 20));
        glyph("!", Black);
        return;
    }
    const Image* icon = FindIcon(name);
    if (icon && icon->Width() > 0) Blit(img, *icon, x, y, {0, 0, img.Width(), img.Height()});
}

void DrawDialog(Image& img, const Dialog& d) {
    const Dialog::Peer& p = *d.PeerOf();
    const DialogTemplate& t = d.Template();
    const Rect cl = DialogClient(d);
    const Rect outer{p.x, p.y, cl.right + 1, cl.bottom + 1};
    Fill(img, outer, Face);
    Frame(img, outer, DarkShadow);
    Fill(img, {outer.left + 1, outer.top + 1, outer.right - 1, outer.top + 1 + CaptionHeight}, CaptionColour);
    Text(img, outer.left + 6, outer.top + 1 + (CaptionHeight - LineHeight(GlyphFontId::Control)) / 2, GlyphFontId::Control,
         White, t.caption);
    for (size_t i = 0; i < t.controls.size(); ++i) {
        const ControlTemplate& c = t.controls[i];
        const Rect r = ControlBox(d, c);
        const bool focused = p.focus == static_cast<int>(i);
        switch (c.kind) {
            case ControlKind::Static: {
                const std::string text = c.id == -1 ? c.text : d.ControlText(c.id);
                const auto lines = Wrap(detail::WithoutMnemonics(text), r.Width(), GlyphFontId::Control);
                int y = r.top;
                for (const auto& line : lines) {
                    const int w = TextWidth(GlyphFontId::Control, line);
                    const int x = c.align == TextAlign::Right ? r.right - w : c.align == TextAlign::Centre ? r.left + (r.Width() - w) / 2 : r.left;
                    Image cell(r.Width(), LineHeight(GlyphFontId::Control), Face);
                    Text(cell, x - r.left, 0, GlyphFontId::Control, Black, line);
                    Blit(img, cell, r.left, y, r);
                    y += LineHeight(GlyphFontId::Control);
                }
                break;
            }
            case ControlKind::Edit: {
                Image field(r.Width(), r.Height(), White);
                if (c.border) Frame(field, {0, 0, r.Width(), r.Height()}, focused ? Highlight : Shadow);
                std::string text = d.ControlText(c.id);
                if (c.masked) text.assign(text.size(), '*');
                const int th = LineHeight(GlyphFontId::Control);
                const int ty = (r.Height() - th) / 2;
                const int inner = r.Width() - 6;
                int caretX = TextWidth(GlyphFontId::Control, text.substr(0, std::min(p.caret, text.size())));
                int shift = 0;
                const int full = TextWidth(GlyphFontId::Control, text);
                if (focused && caretX > inner) shift = caretX - inner;
                int x = 3 - shift;
                if (c.align == TextAlign::Right && full < inner) x = r.Width() - 3 - full;
                Text(field, x, ty, GlyphFontId::Control, Black, text);
                if (focused) Fill(field, {x + caretX, ty, x + caretX + 1, ty + th}, Black);
                Blit(img, field, r.left, r.top, r);
                break;
            }
            case ControlKind::CheckBox: {
                const int size = 13, by = r.top + (r.Height() - size) / 2;
                Fill(img, {r.left, by, r.left + size, by + size}, White);
                Frame(img, {r.left, by, r.left + size, by + size}, focused ? Highlight : Shadow);
                if (d.IsChecked(c.id))
                    for (int i2 = 0; i2 < 7; ++i2) {
                        const int cx = r.left + 3 + i2, cy = by + (i2 < 3 ? 6 + i2 : 10 - i2);
                        Fill(img, {cx, cy - 1, cx + 1, cy + 1}, Black);
                    }
                Image cell(std::max(r.Width() - size - 5, 1), LineHeight(GlyphFontId::Control), Face);
                MnemonicText(cell, 0, 0, GlyphFontId::Control, Black, c.text);
                Blit(img, cell, r.left + size + 5, r.top + (r.Height() - cell.Height()) / 2, r);
                break;
            }
            case ControlKind::Icon: DrawIconNamed(img, c.text, r.left, r.top); break;
            case ControlKind::PushButton:
            case ControlKind::DefaultPushButton: {
                Image face(r.Width(), r.Height(), Face);
                Raised(face, {0, 0, r.Width(), r.Height()}, p.pressed == static_cast<int>(i));
                if (c.kind == ControlKind::DefaultPushButton || focused) Frame(face, {0, 0, r.Width(), r.Height()}, focused ? Highlight : DarkShadow);
                const std::string text = d.ControlText(c.id).empty() ? c.text : d.ControlText(c.id);
                const int tw = TextWidth(GlyphFontId::Control, detail::WithoutMnemonics(text));
                MnemonicText(face, (r.Width() - tw) / 2, (r.Height() - LineHeight(GlyphFontId::Control)) / 2, GlyphFontId::Control,
                             Black, text);
                Blit(img, face, r.left, r.top, r);
                break;
            }
        }
    }
}

// ---- composing -----------------------------------------------------------------------

Window* TheFrame() {
    for (Window* w : detail::LiveWindows())
        if (KindOf(*w) == WindowKind::Frame && w->PeerOf() && w->IsVisible()) return w;
    return nullptr;
}

void Compose() {
    if (screen.Width() <= 0) return;
    screen.Fill(Rgb(64, 64, 64));
    const Rect all{0, 0, screen.Width(), screen.Height()};
    if (Window* f = TheFrame()) DrawWindow(screen, *f, all);
    for (Window* w : detail::LiveWindows())
        if (KindOf(*w) == WindowKind::Popup) DrawWindow(screen, *w, all);
    DrawMenu(screen);
    for (const Dialog* d : modals)
        if (d->PeerOf()) DrawDialog(screen, *d);
}

// ---- input: menus --------------------------------------------------------------------

void CloseMenu() {
    if (menu.bar >= 0) ScreenDirty();
    menu = {};
}

void Choose(Window* frame, int id) {
    CloseMenu();
    if (detail::IsLive(frame)) frame->ChooseMenuItem(id);
}

// Opens the bar's item i: a command runs at once, a pop-up opens.
void OpenBarItem(Window& frame, int i, bool highlightFirst) {
    const auto items = BarItems(frame);
    if (i < 0 || i >= static_cast<int>(items.size())) return;
    const MenuItem& it = *items[i].item;
    if (it.items.empty()) {
        Choose(&frame, it.id);
        return;
    }
    menu.frame = &frame;
    menu.bar = i;
    menu.item = -1;
    if (highlightFirst)
        for (size_t k = 0; k < it.items.size(); ++k)
            if (Selectable(frame, it.items[k])) { menu.item = static_cast<int>(k); break; }
    ScreenDirty();
}

bool MenuMouse(const Event& e) {
    Window* frame = TheFrame();
    if (!frame || frame->PeerOf()->menuHeight == 0) return false;
    const auto items = BarItems(*frame);
    if (menu.bar >= 0 && menu.frame == frame) {
        const BarItem& bar = items[std::min<size_t>(menu.bar, items.size() - 1)];
        const Rect box = PopupBox(*frame, bar);
        const auto boxes = PopupItemBoxes(box, *bar.item);
        if (Inside(box, e.x, e.y)) {
            for (size_t k = 0; k < boxes.size(); ++k)
                if (Inside(boxes[k], e.x, e.y)) {
                    const MenuItem& it = bar.item->items[k];
                    if (e.kind == Event::MouseMove) {
                        if (menu.item != static_cast<int>(k)) { menu.item = static_cast<int>(k); ScreenDirty(); }
                    } else if (e.kind == Event::MouseUp && Selectable(*frame, it)) {
                        Choose(frame, it.id);
                    }
                }
            return true;
        }
    }
    if (e.y >= 0 && e.y < frame->PeerOf()->menuHeight) {
        for (size_t i = 0; i < items.size(); ++i)
            if (Inside(items[i].box, e.x, e.y)) {
                if (e.kind == Event::MouseDown) {
                    if (menu.bar == static_cast<int>(i)) CloseMenu();
                    else OpenBarItem(*frame, static_cast<int>(i), false);
                } else if (e.kind == Event::MouseMove && menu.bar >= 0 && menu.bar != static_cast<int>(i) &&
                           !items[i].item->items.empty()) {
                    OpenBarItem(*frame, static_cast<int>(i), false);
                }
                return true;
            }
        if (e.kind == Event::MouseDown) CloseMenu();
        return true;
    }
    if (menu.bar >= 0) {
        if (e.kind == Event::MouseDown) CloseMenu();
        return e.kind != Event::MouseMove;
    }
    return false;
}

bool MenuKey(const Event& e) {
    Window* frame = TheFrame();
    if (!frame || frame->Menu().empty()) return false;
    const auto items = BarItems(*frame);
    const char letter = static_cast<char>(std::tolower(e.key < 256 ? e.key : 0));
    if (menu.bar < 0) {
        if (!e.alt || !letter) return false;
        for (size_t i = 0; i < items.size(); ++i)
            if (detail::MnemonicOf(items[i].item->text) == letter) {
                OpenBarItem(*frame, static_cast<int>(i), true);
                return true;
            }
        return false;
    }
    const MenuItem& popup = *items[menu.bar].item;
    const int n = static_cast<int>(popup.items.size());
    auto step = [&](int dir) {
        for (int k = 1; k <= n; ++k) {
            const int at = ((menu.item < 0 ? (dir > 0 ? -1 : 0) : menu.item) + dir * k + n * 2) % n;
            if (Selectable(*frame, popup.items[at])) { menu.item = at; ScreenDirty(); return; }
        }
    };
    switch (e.key) {
        case KeyEscape: CloseMenu(); return true;
        case KeyDown: step(1); return true;
        case KeyUp: step(-1); return true;
        case KeyLeft:
        case KeyRight: {
            const int count = static_cast<int>(items.size());
            int i = menu.bar;
            for (int k = 0; k < count; ++k) {
                i = (i + (e.key == KeyRight ? 1 : -1) + count) % count;
                if (!items[i].item->items.empty()) break;
            }
            OpenBarItem(*frame, i, true);
            return true;
        }
        case KeyEnter:
            if (menu.item >= 0 && Selectable(*frame, popup.items[menu.item])) Choose(frame, popup.items[menu.item].id);
            return true;
        default: break;
    }
    if (letter)
        for (int k = 0; k < n; ++k)
            if (Selectable(*frame, popup.items[k]) && detail::MnemonicOf(popup.items[k].text) == letter) {
                Choose(frame, popup.items[k].id);
                return true;
            }
    return true;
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
        w.SetSize(std::max(e.x - o.left, 120), std::max(e.y - o.top, 60));
        ScreenDirty();
        if (e.kind == Event::MouseUp) capture = {};
        return;
    }
    if (capture.moving) {
        Window& w = *capture.window;
        if (!detail::IsLive(&w)) { capture = {}; return; }
        // The caption stays on the screen.
        const int x = std::clamp(e.x - capture.grab.x, 40 - DecoratedBox(w).Width(), std::max(screen.Width() - 40, 0));
        const int y = std::clamp(e.y - capture.grab.y, 0, std::max(screen.Height() - CaptionHeight, 0));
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

void PopupMouse(const Event& e) {
    const auto& all = detail::LiveWindows();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        Window& w = **it;
        if (KindOf(w) != WindowKind::Popup || !Shown(w)) continue;
        const Rect d = DecoratedBox(w);
        if (!Inside(d, e.x, e.y)) continue;
        if (e.kind == Event::MouseDown && Caption(w) && Window::Peer::StyleOf(w).systemMenu && Inside(CloseBox(w), e.x, e.y)) {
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
        if (e.kind == Event::MouseDown && Caption(w) && e.y < d.top + 1 + CaptionHeight) {
            // The caption moves the pop-up, as a window manager would.
            capture = {};
            capture.window = &w;
            capture.moving = true;
            capture.grab = {e.x - w.Position().x, e.y - w.Position().y};
            return;
        }
        WindowMouse(w, e);
        return;
    }
    if (Window* f = TheFrame()) WindowMouse(*f, e);
}

// A key for the window that answers keys: the one last clicked, or the topmost
// pop-up that answers them.
void WindowKey(const Event& e) {
    if (e.alt || e.ctrl) return;
    int key = 0;
    switch (e.key) {
        case KeyLeft: key = plat::KeyLeft; break;
        case KeyRight: key = plat::KeyRight; break;
        case KeyUp: key = plat::KeyUp; break;
        case KeyDown: key = plat::KeyDown; break;
        case KeyPageUp: key = plat::KeyPageUp; break;
        case KeyPageDown: key = plat::KeyPageDown; break;
        case KeyHome: key = plat::KeyHome; break;
        case KeyEnd: key = plat::KeyEnd; break;
        default: key = e.key > 0 && e.key < 0x80 ? e.key : 0; break;
    }
    if (!key) return;
    Window* target = nullptr;
    for (Window* v = keyWindow; v && detail::IsLive(v); v = v->Parent())
        if (v->WantsKeys() && Shown(*v)) { target = v; break; }
    if (!target) {
        const auto& all = detail::LiveWindows();
        for (auto it = all.rbegin(); it != all.rend() && !target; ++it)
            if (KindOf(**it) == WindowKind::Popup && (*it)->WantsKeys() && Shown(**it)) target = *it;
    }
    if (target) {
        target->PressKey(key);
        ScreenDirty();
    }
}

// ---- input: dialogs -------------------------------------------------------------------

void Focus(Dialog& d, int index) {
    Dialog::Peer& p = *d.PeerOf();
    p.focus = index;
    const ControlTemplate& c = d.Template().controls[index];
    if (c.kind == ControlKind::Edit) p.caret = d.ControlText(c.id).size();
    ScreenDirty();
}

// A check box clicked: the box turns and its dialog is told.
void ClickCheck(Dialog& d, const ControlTemplate& c) {
    Dialog::Peer::Value(d, c.id).checked = !d.IsChecked(c.id);
    ScreenDirty();
    d.OnCommand(c.id);
}

// A control's mnemonic: a label's goes to the next control that takes the focus.
bool DialogMnemonic(Dialog& d, char letter) {
    const auto& cs = d.Template().controls;
    for (size_t i = 0; i < cs.size(); ++i) {
        const ControlTemplate& c = cs[i];
        const std::string text = c.kind == ControlKind::Static && c.id != -1 ? d.ControlText(c.id) : c.text;
        if (c.kind == ControlKind::Edit || c.kind == ControlKind::Icon || detail::MnemonicOf(text) != letter) continue;
        if (c.kind == ControlKind::Static) {
            for (size_t k = i + 1; k < cs.size(); ++k)
                if (Focusable(cs[k])) { Focus(d, static_cast<int>(k)); return true; }
            return true;
        }
        Focus(d, static_cast<int>(i));
        if (c.kind == ControlKind::CheckBox) ClickCheck(d, c);
        else d.Press(c.id);
        return true;
    }
    return false;
}

void DialogKey(Dialog& d, const Event& e) {
    Dialog::Peer& p = *d.PeerOf();
    const auto& cs = d.Template().controls;
    const ControlTemplate* focused = p.focus >= 0 && p.focus < static_cast<int>(cs.size()) ? &cs[p.focus] : nullptr;
    switch (e.key) {
        case KeyEscape: d.PressEscape(); return;
        case KeyTab: {
            const int n = static_cast<int>(cs.size());
            for (int k = 1; k <= n; ++k) {
                const int at = ((p.focus < 0 ? 0 : p.focus) + (e.shift ? -k : k) + n * 2) % n;
                if (Focusable(cs[at])) { Focus(d, at); return; }
            }
            return;
        }
        case KeyEnter:
            // The focused push button, else the default one, else OK.
            if (focused && IsButton(*focused)) { d.Press(focused->id); return; }
            for (const auto& c : cs)
                if (c.kind == ControlKind::DefaultPushButton) { d.Press(c.id); return; }
            d.Press(IdOk);
            return;
        default: break;
    }
    if (e.alt && e.key > 0 && e.key < 256) {
        DialogMnemonic(d, static_cast<char>(std::tolower(e.key)));
        return;
    }
    if (!focused) return;
    if (focused->kind == ControlKind::Edit) {
        std::string text = d.ControlText(focused->id);
        p.caret = std::min(p.caret, text.size());
        const size_t before = text.size();
        switch (e.key) {
            case KeyLeft: if (p.caret > 0) --p.caret; break;
            case KeyRight: if (p.caret < text.size()) ++p.caret; break;
            case KeyHome: p.caret = 0; break;
            case KeyEnd: p.caret = text.size(); break;
            case KeyBackspace: if (p.caret > 0) text.erase(--p.caret, 1); break;
            case KeyDelete: if (p.caret < text.size()) text.erase(p.caret, 1); break;
            default:
                if (e.key >= 32 && e.key < 256 && !e.ctrl) {
                    // Typing beyond the limit is refused.
                    if (static_cast<int>(text.size()) >= d.ControlLimit(focused->id)) { Beep(); break; }
                    text.insert(p.caret++, 1, static_cast<char>(e.key));
                }
                break;
        }
        if (text.size() != before || text != d.ControlText(focused->id)) Dialog::Peer::Value(d, focused->id).text = text;
        ScreenDirty();
        return;
    }
    if (e.key == ' ') {
        if (focused->kind == ControlKind::CheckBox) ClickCheck(d, *focused);
        else if (IsButton(*focused)) d.Press(focused->id);
        return;
    }
    if (e.key > 32 && e.key < 256 && !e.ctrl) DialogMnemonic(d, static_cast<char>(std::tolower(e.key)));
}

void DialogMouse(Dialog& d, const Event& e) {
    Dialog::Peer& p = *d.PeerOf();
    const auto& cs = d.Template().controls;
    if (e.kind == Event::MouseUp && p.pressed >= 0) {
        const int i = p.pressed;
        p.pressed = -1;
        ScreenDirty();
        if (Inside(ControlBox(d, cs[i]), e.x, e.y)) d.Press(cs[i].id);
        return;
    }
    if (e.kind != Event::MouseDown || e.button != 0) return;
    for (size_t i = 0; i < cs.size(); ++i) {
        const ControlTemplate& c = cs[i];
        if (!Focusable(c) || !Inside(ControlBox(d, c), e.x, e.y)) continue;
        Focus(d, static_cast<int>(i));
        if (c.kind == ControlKind::Edit) {
            // The caret goes to the nearest character boundary under the mouse.
            const std::string text = d.ControlText(c.id);
            const int at = e.x - ControlBox(d, c).left - 3;
            size_t best = 0;
            for (size_t k = 0; k <= text.size(); ++k)
                if (TextWidth(GlyphFontId::Control, std::string(c.masked ? k : 0, '*') + (c.masked ? "" : text.substr(0, k))) <= at + 3) best = k;
            p.caret = best;
        } else if (c.kind == ControlKind::CheckBox) {
            ClickCheck(d, c);
        } else {
            p.pressed = static_cast<int>(i);
        }
        ScreenDirty();
        return;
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

void FrameSized(int width, int height) {
    if (screen.Width() == width && screen.Height() == height) return;
    screen.Resize(width, height, Black);
    page::SetCanvasSize(width, height);
    dirty = true;
}

void FrameTitle(const std::string& title) { page::SetTitle(title); }

void Present() {
    if (!dirty) {
        for (Window* w : detail::LiveWindows())
            if (w->PeerOf() && w->PeerOf()->screenDirty) { dirty = true; break; }
    }
    if (!dirty) return;
    dirty = false;
    for (Window* w : detail::LiveWindows())
        if (w->PeerOf()) w->PeerOf()->screenDirty = false;
    Compose();
    page::ShowPicture(screen);
}

void PushModal(Dialog* d) {
    CloseMenu();
    if (capture.button || capture.thumb) ReleaseCapture();
    modals.push_back(d);
    ScreenDirty();
}

void RemoveModal(Dialog* d) {
    modals.erase(std::remove(modals.begin(), modals.end(), d), modals.end());
    if (capture.dialog == d) capture = {};
    ScreenDirty();
}

void Forget(const Window* w) {
    if (keyWindow == w) keyWindow = nullptr;
    if (menu.frame == w) menu = {};
    if (capture.window == w) capture = {};
    ScreenDirty();
}

void HandleEvent(const Event& e) {
    if (!modals.empty()) {
        Dialog* d = modals.back();
        if (!d->PeerOf()) return;
        if (e.kind == Event::KeyDown) DialogKey(*d, e);
        else DialogMouse(*d, e);
        return;
    }
    if (e.kind == Event::KeyDown) {
        if (MenuKey(e)) return;
        WindowKey(e);
        return;
    }
    if (capture.window && (e.kind == Event::MouseMove || e.kind == Event::MouseUp)) {
        CaptureMouse(e);
        return;
    }
    if (MenuMouse(e)) return;
    if (e.kind == Event::MouseMove || e.kind == Event::MouseUp) return;
    PopupMouse(e);
}

const Image& Picture() { return screen; }

namespace {
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') { out += '\\'; out += static_cast<char>(c); }
        else if (c < 32 || c > 126) { char hex[8]; std::snprintf(hex, sizeof hex, "\\u%04x", c); out += hex; }
        else out += static_cast<char>(c);
    }
    return out + "\"";
}
}  // namespace

std::string DialogJson() {
    if (modals.empty() || !modals.back()->PeerOf()) return "null";
    const Dialog& d = *modals.back();
    std::string out = "{\"name\":" + Quoted(d.Template().name) + ",\"caption\":" + Quoted(d.Template().caption) + ",\"controls\":[";
    bool first = true;
    for (const auto& c : d.Template().controls) {
        const Rect r = ControlBox(d, c);
        if (!first) out += ",";
        first = false;
        const std::string text = c.id == -1 || c.kind == ControlKind::Icon ? c.text : d.ControlText(c.id);
        out += "{\"id\":" + std::to_string(c.id) + ",\"x\":" + std::to_string(r.left) + ",\"y\":" + std::to_string(r.top) +
               ",\"w\":" + std::to_string(r.Width()) + ",\"h\":" + std::to_string(r.Height()) + ",\"text\":" + Quoted(text) +
               ",\"checked\":" + (c.id != -1 && d.IsChecked(c.id) ? "1" : "0") + "}";
    }
    return out + "]}";
}

std::string TextsJson() {
    std::string out = "[";
    std::function<void(const Window&)> add = [&](const Window& w) {
        if (!Shown(w)) return;
        const Point o = ClientOrigin(w);
        for (const auto& [at, text] : w.Pixels().Texts()) {
            if (out.size() > 1) out += ",";
            out += "{\"x\":" + std::to_string(o.x + at.first) + ",\"y\":" + std::to_string(o.y + at.second) + ",\"text\":\"";
            for (unsigned char c : text) {
                if (c == '"' || c == '\\') { out += '\\'; out += static_cast<char>(c); }
                else if (c < 32 || c > 126) { char hex[8]; std::snprintf(hex, sizeof hex, "\\u%04x", c); out += hex; }
                else out += static_cast<char>(c);
            }
            out += "\"}";
        }
        for (const Window* c : w.Children())
            if (KindOf(*c) == WindowKind::Child) add(*c);
    };
    if (Window* f = TheFrame()) add(*f);
    for (Window* w : detail::LiveWindows())
        if (KindOf(*w) == WindowKind::Popup) add(*w);
    return out + "]";
}

}  // namespace plat::web
