// The Qt peers of windows and push buttons: widgets, the menu bar, scroll bars and timers.
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionMenuItem>
#include <algorithm>
#include <optional>
#include <vector>

#include "backend_peers.h"
#include "platform/application.h"
#include "platform/window.h"
#include "platform/zoom.h"
#include "widgets.h"

namespace plat {
namespace {

WindowKind KindOf(const Window& w) { return w.EffectiveKind(); }

bool HasBorder(const Window& w, const WindowStyle& style) { return KindOf(w) == WindowKind::Child && style.border; }

// Scroll bars are Qt's own widgets: at a zoom they are made that much thicker.
int ScrollBarExtent() { return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent) * Zoom(); }

// The menu bar's item padding and spacing at factor k: what the style adds around an
// item's text at factor 1, times k.
QString MenuBarSheet(const QMenuBar& bar, const QFont& base, int k) {
    QStyleOptionMenuItem option;
    option.initFrom(&bar);
    option.menuItemType = QStyleOptionMenuItem::Normal;
    option.text = QStringLiteral("View");
    option.font = base;
    const QSize text = QFontMetrics(base).size(Qt::TextShowMnemonic, option.text);
    const QSize item = bar.style()->sizeFromContents(QStyle::CT_MenuBarItem, &option, text, &bar);
    const int padX = std::max(item.width() - text.width(), 0) * k / 2;
    const int padY = std::max(item.height() - text.height(), 0) * k / 2;
    const int spacing = bar.style()->pixelMetric(QStyle::PM_MenuBarItemSpacing, nullptr, &bar) * k;
    return QStringLiteral("QMenuBar { spacing: %1px; } QMenuBar::item { padding: %2px %3px; }")
        .arg(spacing).arg(padY).arg(padX);
}

// The zoom keys: one step larger or smaller in whichever window of the program is
// active. They hang on the first frame and are made again if it goes; one set only,
// since two shortcuts for the same keys in one application would cancel each other.
void AddZoomKeys(QWidget* frame) {
    static QPointer<QWidget> owner;
    if (owner) return;
    owner = frame;
    const std::pair<QKeySequence, int> keys[] = {{QKeySequence(QKeySequence::ZoomIn), 1},
                                                 {QKeySequence(QKeySequence::ZoomOut), -1},
                                                 {QKeySequence(Qt::CTRL | Qt::Key_Equal), 1}};
    for (const auto& [sequence, step] : keys) {
        auto* shortcut = new QShortcut(sequence, frame);
        shortcut->setContext(Qt::ApplicationShortcut);
        QObject::connect(shortcut, &QShortcut::activated, shortcut, [step = step] {
            detail::EventScope scope;
            ChooseZoom(ZoomStep(Zoom(), step));
        });
    }
}

// The first control a panel offers the keyboard: its first enabled button.
QWidget* FirstStop(Window& w) {
    for (const PushButton* b : w.PushButtons())
        if (b->IsEnabled() && b->PeerOf() && b->PeerOf()->widget) return b->PeerOf()->widget;
    if (w.WantsKeys() && w.PeerOf() && w.PeerOf()->client) return w.PeerOf()->client;
    return nullptr;
}

// Where F6 goes: the panels of the main window (its children with controls) and the
// pop-ups shown, in the order made.
std::vector<Window*> KeyboardStops() {
    std::vector<Window*> stops;
    for (Window* w : detail::LiveWindows()) {
        if (!w->IsVisible() || !w->PeerOf() || !w->PeerOf()->outer || !w->PeerOf()->outer->isVisible()) continue;
        const bool panel = w->EffectiveKind() == WindowKind::Child && FirstStop(*w) != nullptr;
        if (panel || w->EffectiveKind() == WindowKind::Popup) stops.push_back(w);
    }
    return stops;
}

Window* StopHolding(QWidget* focus) {
    for (QWidget* at = focus; at; at = at->parentWidget()) {
        if (auto* outer = dynamic_cast<detail::OuterWidget*>(at); outer && outer->host) {
            for (Window* w = outer->host; w; w = w->Parent()) {
                const auto stops = KeyboardStops();
                if (std::find(stops.begin(), stops.end(), w) != stops.end()) return w;
            }
        }
    }
    return nullptr;
}

void FocusStop(Window& w) {
    QWidget* outer = w.PeerOf()->outer;
    if (w.EffectiveKind() != WindowKind::Child) {
        outer->raise();
        outer->activateWindow();
    } else {
        outer->window()->activateWindow();
    }
    QWidget* first = FirstStop(w);
    if (!first) first = w.PeerOf()->client;
    if (first) first->setFocus(Qt::TabFocusReason);
}

// F6 and Shift+F6: to the next (previous) panel or pop-up, round. They hang on the
// first frame, as the zoom keys do.
void AddPanelKeys(QWidget* frame) {
    static QPointer<QWidget> owner;
    if (owner) return;
    owner = frame;
    for (const auto& [sequence, step] : {std::pair{QKeySequence(Qt::Key_F6), 1}, std::pair{QKeySequence(Qt::SHIFT | Qt::Key_F6), -1}}) {
        auto* shortcut = new QShortcut(sequence, frame);
        shortcut->setContext(Qt::ApplicationShortcut);
        QObject::connect(shortcut, &QShortcut::activated, shortcut, [step = step] {
            detail::EventScope scope;
            const std::vector<Window*> stops = KeyboardStops();
            if (stops.empty()) return;
            auto at = std::find(stops.begin(), stops.end(), StopHolding(QApplication::focusWidget()));
            const int n = static_cast<int>(stops.size());
            const int from = at == stops.end() ? (step > 0 ? -1 : 0) : static_cast<int>(at - stops.begin());
            FocusStop(*stops[static_cast<size_t>(((from + step) % n + n) % n)]);
        });
    }
}

void MakeButtonPeer(Window& owner, PushButton& button) {
    Window::Peer* p = owner.PeerOf();
    if (!p || !p->client) return;
    auto* widget = new detail::HookedButton(&button, detail::FromText(button.Caption()), p->client);
    const Rect box = ToScreen(button.Box(), Zoom());
    widget->setGeometry(box.left, box.top, box.Width(), box.Height());
    widget->setFont(detail::ControlFont());
    widget->setAutoDefault(false);
    widget->setEnabled(button.IsEnabled());
    QObject::connect(widget, &QPushButton::clicked, widget, [widget] {
        detail::EventScope scope;
        if (widget->button && !widget->button->Hooks()) widget->button->Click();
    });
    widget->show();
    auto peer = std::make_unique<PushButton::Peer>();
    peer->widget = widget;
    button.AttachPeer(std::move(peer));
}

// A window on the display is mapped before its parts are shown. Qt tells the
// accessibility bridge of every part it shows, and the first such word starts the
// bridge (a wait on the session bus): shown with the window, the parts would hold its
// map back by that wait. The parts are shown in the same turn, before anything is drawn,
// so the first frame is the same.
void ShowFrameFirst(QWidget* outer) {
    std::vector<QPointer<QWidget>> parts;
    for (QWidget* part : outer->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (part->isWindow() || part->isHidden()) continue;
        parts.emplace_back(part);
        part->setVisible(false);
    }
    outer->setVisible(true);
    for (const QPointer<QWidget>& part : parts)
        if (part) part->setVisible(true);
}

}  // namespace

// ---- the peer -------------------------------------------------------------------

// Outer sizes are the screen's (zoomed) pixels; client sizes are the window's own.
Size Window::Peer::OuterFromClient(const Window& w, int cw, int ch) {
    const int k = Zoom();
    const int b = HasBorder(w, w.style_) ? k : 0;
    const int sb = w.style_.scrollBars ? ScrollBarExtent() : 0;
    const int top = w.peer_ ? w.peer_->menuHeight : 0;
    return {cw * k + 2 * b + sb, ch * k + 2 * b + top + sb};
}

Size Window::Peer::ClientFromOuter(const Window& w, int ow, int oh) {
    const int k = Zoom();
    const int b = HasBorder(w, w.style_) ? k : 0;
    const int sb = w.style_.scrollBars ? ScrollBarExtent() : 0;
    const int top = w.peer_ ? w.peer_->menuHeight : 0;
    return {std::max(0, ow - 2 * b - sb) / k, std::max(0, oh - 2 * b - top - sb) / k};
}

// The outer widget: a child inside its parent's client area, or a top-level window
// (an owned pop-up stays above its owner) with its caption's buttons and icon.
void Window::Peer::BuildOuter(Window& w) {
    Peer& p = *w.peer_;
    const WindowKind kind = KindOf(w);
    QWidget* parentWidget = nullptr;
    Qt::WindowFlags flags;
    if (kind == WindowKind::Child) {
        if (w.parent_ && w.parent_->peer_) parentWidget = w.parent_->peer_->client;
    } else {
        flags = Qt::Window | Qt::CustomizeWindowHint;
        if (w.style_.caption) flags |= Qt::WindowTitleHint;
        if (w.style_.systemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (w.style_.minimizeBox) flags |= Qt::WindowMinimizeButtonHint;
        if (w.style_.maximizeBox) flags |= Qt::WindowMaximizeButtonHint;
        if (kind == WindowKind::Popup && w.parent_ && w.parent_->peer_) parentWidget = w.parent_->peer_->outer;
    }
    auto* outer = new detail::OuterWidget(&w, parentWidget, flags);
    p.outer = outer;
    outer->border = HasBorder(w, w.style_);
    outer->setWindowTitle(detail::FromText(w.title_));
    if (!w.icon_.empty()) {
        const Image* icon = FindIcon(w.icon_);
        if (icon && icon->Width() > 0) outer->setWindowIcon(QIcon(QPixmap::fromImage(detail::ToQImage(*icon))));
    }
}

// The menu bar of a top-level window, or for the main window its picture from the
// last start while that still fits.
void Window::Peer::BuildMenuBar(Window& w) {
    if (KindOf(w) == WindowKind::Child || w.menu_.empty()) return;
    if (BuildMenuBarStandIn(w)) return;
    detail::StartAccessibility();
    MakeMenuBar(w);
}

// Everything from a right-justified pop-up on sits in a second bar at its right end.
void Window::Peer::MakeMenuBar(Window& w) {
    detail::ReadFontsNow();
    detail::FontConfigReady();
    Peer& p = *w.peer_;
    auto* bar = new QMenuBar(p.outer);
    bar->setNativeMenuBar(false);
    p.menuBar = bar;
    QMenuBar* target = bar;
    auto addCommand = [&w, &p](auto* menu, const MenuItem& item) {
        QAction* action = menu->addAction(detail::FromText(item.text));
        action->setEnabled(w.MenuItemEnabled(item.id));
        const int id = item.id;
        Window* self = &w;
        QObject::connect(action, &QAction::triggered, action, [self, id] {
            detail::EventScope scope;
            if (detail::IsLive(self)) self->ChooseMenuItem(id);
        });
        p.actions[id] = action;
    };
    std::function<void(QMenu*, const std::vector<MenuItem>&)> fill = [&](QMenu* menu, const std::vector<MenuItem>& items) {
        for (const auto& item : items) {
            if (item.separator) menu->addSeparator();
            else if (!item.items.empty()) fill(menu->addMenu(detail::FromText(item.text)), item.items);
            else addCommand(menu, item);
        }
    };
    for (const auto& item : w.menu_) {
        if (item.rightJustified && target == bar) {
            p.corner = new QMenuBar(bar);
            p.corner->setNativeMenuBar(false);
            target = p.corner;
        }
        if (item.separator) target->addSeparator();
        else if (!item.items.empty()) fill(target->addMenu(detail::FromText(item.text)), item.items);
        else addCommand(target, item);
    }
    if (p.corner) bar->setCornerWidget(p.corner, Qt::TopRightCorner);
    p.menuHeightAtOne = bar->sizeHint().height();
    ZoomMenus(p);
    p.menuHeight = bar->sizeHint().height();
}

// The keys every frame or pop-up answers besides its own: zoom and F6 on the first
// frame, Escape on a pop-up the user may close.
void Window::Peer::BuildKeys(Window& w) {
    Peer& p = *w.peer_;
    const WindowKind kind = KindOf(w);
    if (kind == WindowKind::Frame) {
        AddZoomKeys(p.outer);
        AddPanelKeys(p.outer);
    }
    if (kind == WindowKind::Popup && w.style_.systemMenu) {
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), p.outer);
        escape->setContext(Qt::WindowShortcut);
        Window* self = &w;
        QObject::connect(escape, &QShortcut::activated, escape, [self] {
            detail::EventScope scope;
            if (detail::IsLive(self)) CloseRequested(*self);
        });
    }
}

// The client area that shows the backing image.
void Window::Peer::BuildClient(Window& w) {
    Peer& p = *w.peer_;
    auto* client = new detail::ClientWidget(&w, p.outer);
    p.client = client;
    if (w.WantsKeys()) client->setFocusPolicy(Qt::StrongFocus);
    // On a real desktop the frame's client area is a window of its own, so that tools
    // outside the program can measure it.
    if (KindOf(w) == WindowKind::Frame && detail::Presenter().OnDesktop()) {
        client->setAttribute(Qt::WA_NativeWindow);
        // Qt makes the client's siblings windows too. The bar's picture is only drawn
        // until the real bar comes (a window of its own again), so it is spared one.
        if (p.standIn) p.standIn->setAttribute(Qt::WA_NativeWindow, false);
    }
}

// Both scroll bars, their clicks turned into the window's own scrolling.
void Window::Peer::BuildScrollBars(Window& w) {
    Peer& p = *w.peer_;
    if (!w.style_.scrollBars) return;
    for (ScrollBar which : {ScrollBar::Horizontal, ScrollBar::Vertical}) {
        auto* bar = new detail::ZoomedScrollBar(which == ScrollBar::Horizontal ? Qt::Horizontal : Qt::Vertical, p.outer);
        bar->setTracking(false);
        (which == ScrollBar::Horizontal ? p.hbar : p.vbar) = bar;
        Window* self = &w;
        QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [self, bar, which](int action) {
            detail::EventScope scope;
            if (!detail::IsLive(self) || !self->peer_) return;
            ScrollAction a;
            switch (action) {
                case QAbstractSlider::SliderSingleStepSub: a = ScrollAction::LineUp; break;
                case QAbstractSlider::SliderSingleStepAdd: a = ScrollAction::LineDown; break;
                case QAbstractSlider::SliderPageStepSub: a = ScrollAction::PageUp; break;
                case QAbstractSlider::SliderPageStepAdd: a = ScrollAction::PageDown; break;
                default: return;  // a dragged thumb counts only when released
            }
            self->UserScroll(which, a);
            const ScrollState& s = self->Scroll();
            bar->setSliderPosition(which == ScrollBar::Horizontal ? s.xPos : s.yPos);
        });
        QObject::connect(bar, &QAbstractSlider::sliderReleased, bar, [self, bar, which] {
            detail::EventScope scope;
            if (!detail::IsLive(self) || !self->peer_) return;
            self->UserScroll(which, ScrollAction::Thumb, bar->sliderPosition());
            SyncScrollBars(*self);
        });
    }
    SyncScrollBars(w);
}

// Place and size at the zoom in force (places grow with it too, in the parent or on
// the screen, so that the windows lie as they would at factor 1).
void Window::Peer::PlaceAtZoom(Window& w) {
    Peer& p = *w.peer_;
    const int k = Zoom();
    const Size outerSize = w.clientSized_ ? OuterFromClient(w, w.width_, w.height_) : Size{w.width_ * k, w.height_ * k};
    QPoint at(w.x_ * k, w.y_ * k);
    Size size = outerSize;
    KeepOnScreen(w, at, size);
    p.outer->move(at);
    const Size asked{w.width_, w.height_};
    Resize(w, size.cx, size.cy);
    if (size.cx != outerSize.cx || size.cy != outerSize.cy) {
        p.fittedFrom = asked;
        p.fittedTo = {w.width_, w.height_};
    }
}

void Window::Peer::Build(Window& w) {
    // The menu bar and the buttons lay out their texts. The picture of a bar needs no
    // font: the list of fonts is filled meanwhile, and the real bar waits for it.
    if (!detail::MenuBarMayWait(w)) {
        detail::FontConfigReady();
        detail::StartAccessibility();
    }
    BuildOuter(w);
    BuildMenuBar(w);
    BuildKeys(w);
    BuildClient(w);
    BuildScrollBars(w);
    PlaceAtZoom(w);
    for (auto& b : w.buttons_)
        if (!b->PeerOf()) MakeButtonPeer(w, *b);
    // The first panel that comes with controls takes the focus when nothing has it.
    QWidget* top = w.peer_->outer->window();
    if (KindOf(w) == WindowKind::Child && top && !top->focusWidget())
        if (QWidget* first = FirstStop(w)) first->setFocus(Qt::OtherFocusReason);
}

void Window::Peer::Resize(Window& w, int ow, int oh) {
    if (!w.peer_ || !w.peer_->outer) return;
    // Without a sizing border the user cannot drag the size.
    if (!w.style_.sizingBorder && KindOf(w) != WindowKind::Child) w.peer_->outer->setFixedSize(ow, oh);
    else w.peer_->outer->resize(ow, oh);
    Layout(w, ow, oh);
}

void Window::Peer::Layout(Window& w, int ow, int oh) {
    Peer* p = w.peer_.get();
    if (!p || !p->client) return;
    const int k = Zoom();
    const int b = HasBorder(w, w.style_) ? k : 0;
    const int top = p->menuHeight;
    const Size c = ClientFromOuter(w, ow, oh);
    const int cw = c.cx * k, ch = c.cy * k;
    if (p->menuBar) p->menuBar->setGeometry(0, 0, ow, top);
    if (p->standIn) p->standIn->setGeometry(0, 0, ow, top);
    p->client->setGeometry(b, b + top, cw, ch);
    if (p->vbar) p->vbar->setGeometry(b + cw, b + top, ScrollBarExtent(), ch);
    if (p->hbar) p->hbar->setGeometry(b, b + top + ch, cw, ScrollBarExtent());
    if (w.clientSized_) { w.width_ = c.cx; w.height_ = c.cy; }
    else { w.width_ = ow / k; w.height_ = oh / k; }
    ResizeBacking(w, c);
}

void Window::Peer::SyncScrollBars(Window& w) {
    Peer* p = w.peer_.get();
    if (!p) return;
    const ScrollState& s = w.scroll_;
    auto sync = [](QScrollBar* bar, int range, int page, int pos) {
        if (!bar) return;
        QSignalBlocker block(bar);
        bar->setRange(0, range);
        bar->setSingleStep(1);
        bar->setPageStep(std::max(page, 1));
        bar->setValue(pos);
        bar->setSliderPosition(pos);
    };
    sync(p->hbar, s.xRange, s.xPage, s.xPos);
    sync(p->vbar, s.yRange, s.yPage, s.yPos);
}

void Window::Peer::Teardown(Window& w) {
    if (!w.peer_) return;
    Peer& p = *w.peer_;
    detail::StopWaiting(w);
    for (auto& [id, timer] : p.timers) {
        if (!timer) continue;
        timer->stop();
        timer->disconnect();
        detail::DisposeWidget(timer);
    }
    p.timers.clear();
    for (auto& b : w.buttons_) {
        if (b->PeerOf() && b->PeerOf()->widget) {
            if (auto* hooked = dynamic_cast<detail::HookedButton*>(b->PeerOf()->widget.data())) hooked->button = nullptr;
        }
    }
    for (auto& [id, action] : p.actions)
        if (action) action->disconnect();
    p.window = nullptr;
    if (p.client) p.client->host = nullptr;
    if (p.outer) {
        p.outer->host = nullptr;
        p.outer->hide();
        detail::DisposeWidget(p.outer);
    }
    w.peer_.reset();
}

void Window::Peer::Show(Window& w, bool visible) {
    QWidget* outer = w.peer_->outer;
    if (!outer) return;
    const bool appearing = visible && !outer->isVisible();
    if (appearing && QGuiApplication::platformName() != QLatin1String("offscreen")) ShowFrameFirst(outer);
    else outer->setVisible(visible);
    // A pop-up takes the focus when it appears, so that its keys work at once.
    if (appearing && KindOf(w) == WindowKind::Popup && QGuiApplication::platformName() != QLatin1String("offscreen")) {
        outer->activateWindow();
        if (QWidget* first = FirstStop(w)) first->setFocus(Qt::ActiveWindowFocusReason);
    }
}

void Window::Peer::BringToFront(Window& w) {
    QWidget* outer = w.peer_->outer;
    if (!outer) return;
    if (outer->isMinimized()) outer->showNormal();
    else outer->show();
    // A headless display has no stacking order to change.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) return;
    outer->raise();
    outer->activateWindow();
}

void Window::Peer::ScreenChanged(Window& w) {
    Peer& p = *w.peer_;
    if (!p.client) return;
    // Only the part that changed is drawn again (Qt gathers the parts until the paint).
    p.screenDirty = true;
    const int k = Zoom();
    const Rect& r = w.changed_;
    p.client->update(QRect(r.left * k, r.top * k, r.Width() * k, r.Height() * k));
}

void Window::Peer::StartTimer(Window& w, int id, unsigned milliseconds) {
    QPointer<QTimer>& timer = w.peer_->timers[id];
    if (!timer) {
        timer = new QTimer(w.peer_->outer);
        timer->setTimerType(Qt::PreciseTimer);
        Window* self = &w;
        QObject::connect(timer, &QTimer::timeout, timer, [self, id] {
            detail::EventScope scope;
            if (detail::IsLive(self)) Peer::TimerFired(*self, id);
        });
    }
    timer->start(static_cast<int>(std::max(milliseconds, 1u)));
}

void Window::Peer::StopTimer(Window& w, int id) {
    auto it = w.peer_->timers.find(id);
    if (it != w.peer_->timers.end() && it->second) it->second->stop();
}

bool Window::Peer::TimerRunning(const Window& w, int id) {
    auto it = w.peer_->timers.find(id);
    return it != w.peer_->timers.end() && it->second && it->second->isActive();
}

void Window::Peer::AddButton(Window& w, PushButton& button) { MakeButtonPeer(w, button); }

void Window::Peer::MenuItemChanged(Window& w, int id, bool enabled) {
    if (w.peer_->standIn) FinishMenuBar(w);  // the picture shows the items as they were
    auto a = w.peer_->actions.find(id);
    if (a != w.peer_->actions.end() && a->second) a->second->setEnabled(enabled);
}

void Window::Peer::MenuBarChanged(Window& w) {
    if (w.peer_->standIn) FinishMenuBar(w);
    if (w.peer_->menuBar) w.peer_->menuBar->update();
}

void Window::Peer::ZoomMenus(Peer& p) {
    if (!p.menuBar) return;
    const int k = Zoom();
    static const QFont base = p.menuBar->font();
    p.menuBar->setFont(detail::Zoomed(base, k));
    if (p.corner) p.corner->setFont(detail::Zoomed(base, k));
    // The room around and between the bar's items grows with the text.
    const QString sheet = k == 1 ? QString() : MenuBarSheet(*p.menuBar, base, k);
    p.menuBar->setStyleSheet(sheet);
    if (p.corner) p.corner->setStyleSheet(sheet);
    // Pop-up menus are windows of their own: the font does not reach them by itself.
    for (QMenu* menu : p.menuBar->findChildren<QMenu*>()) menu->setFont(detail::Zoomed(base, k));
}

void Window::Peer::ApplyZoom(Window& w) {
    Peer* p = w.peer_.get();
    if (!p || !p->outer || !p->client) return;
    const int k = Zoom();
    if (p->standIn) FinishMenuBar(w);
    if (p->menuBar) {
        ZoomMenus(*p);
        p->menuHeight = p->menuBar->sizeHint().height();
    }
    if (KindOf(w) == WindowKind::Child) p->outer->move(w.x_ * k, w.y_ * k);
    // Shrunk to fit at the last factor and not resized since: start again from the size asked for.
    Size base{w.width_, w.height_};
    if (p->fittedTo.cx > 0 && base.cx == p->fittedTo.cx && base.cy == p->fittedTo.cy) base = p->fittedFrom;
    p->fittedFrom = p->fittedTo = {};
    const Size outer = w.clientSized_ ? OuterFromClient(w, base.cx, base.cy) : Size{base.cx * k, base.cy * k};
    QPoint at = p->outer->pos();
    Size size = outer;
    KeepOnScreen(w, at, size);
    if (KindOf(w) != WindowKind::Child && at != p->outer->pos()) p->outer->move(at);
    Resize(w, size.cx, size.cy);
    if (size.cx != outer.cx || size.cy != outer.cy) {
        p->fittedFrom = base;
        p->fittedTo = {w.width_, w.height_};
    }
    for (auto& b : w.buttons_) PlaceButton(*b);
    p->outer->update();
    p->client->update();
}

void Window::Peer::KeepOnScreen(Window& w, QPoint& at, Size& outer) {
    if (KindOf(w) != WindowKind::Popup || Zoom() == 1 || !w.peer_ || !w.peer_->outer) return;
    QWidget* widget = w.peer_->outer;
    const QScreen* screen = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // The window manager's frame is not zoomed: the owner's shows how large it is; before
    // any window is shown, room for a title bar is left.
    QMargins frame(0, 30, 0, 0);
    const QWidget* framed = widget->isVisible() ? widget : widget->parentWidget() ? widget->parentWidget()->window() : nullptr;
    if (framed && framed->isVisible() && framed->frameGeometry().height() > framed->height()) {
        const QRect f = framed->frameGeometry(), g = framed->geometry();
        frame = QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    }
    const int roomX = area.width() - frame.left() - frame.right();
    const int roomY = area.height() - frame.top() - frame.bottom();
    if (roomX <= 0 || roomY <= 0) return;
    // Moved first, as far as it takes; shrunk only when the whole area is too small.
    outer.cx = std::min(outer.cx, roomX);
    outer.cy = std::min(outer.cy, roomY);
    at.setX(std::clamp(at.x(), area.left(), area.left() + roomX - outer.cx));
    at.setY(std::clamp(at.y(), area.top(), area.top() + roomY - outer.cy));
}

void Window::Peer::PlaceButton(PushButton& b) {
    if (!b.PeerOf() || !b.PeerOf()->widget) return;
    const Rect box = ToScreen(b.Box(), Zoom());
    b.PeerOf()->widget->setGeometry(box.left, box.top, box.Width(), box.Height());
}

// ---- PushButton ---------------------------------------------------------------------

void PushButton::Peer::Enable(PushButton& b, bool enabled) {
    if (b.peer_->widget) b.peer_->widget->setEnabled(enabled);
}

void PushButton::Peer::Release(PushButton& b) {
    if (!b.peer_->widget) return;
    if (auto* hooked = dynamic_cast<detail::HookedButton*>(b.peer_->widget.data())) hooked->button = nullptr;
    detail::DisposeWidget(b.peer_->widget);
}

}  // namespace plat
