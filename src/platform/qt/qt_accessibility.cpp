// The accessibility model on Qt: interfaces for the layer's own widgets, installed as
// a factory, that give windows their roles and names, expose the read-outs as named
// text children, buttons with their pressed state, the corner of the menu bar, and a
// status object that carries the announcements. Nothing is composed or sent until
// an accessibility client is there.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <limits>
#include <map>

#include "backend_peers.h"
#include "menu_bar_picture.h"
#include "platform/access_events.h"
#include "platform/access_model.h"
#include "platform/value_throttle.h"
#include "platform/window.h"
#include "platform/zoom.h"
#include "widgets.h"

namespace plat::detail {
namespace {

QAccessible::Role RoleOf(ReadOutKind kind) {
    switch (kind) {
        case ReadOutKind::Text: return QAccessible::StaticText;
        case ReadOutKind::Lamp: return QAccessible::CheckBox;  // read-only: its state is what it says
        case ReadOutKind::Row: return QAccessible::ListItem;
        case ReadOutKind::Picture: return QAccessible::Graphic;
    }
    return QAccessible::StaticText;
}

QAccessibleInterface* InterfaceOf(QObject* object) {
    return object ? QAccessible::queryAccessibleInterface(object) : nullptr;
}

// ---- read-outs --------------------------------------------------------------------

// One read-out of a window: it looks its window and values up at every question, so
// a client that asks after the window or the read-out has gone gets nothing.
class ReadOutAccessible : public QAccessibleInterface, public QAccessibleTextInterface {
public:
    ReadOutAccessible(const Window* w, int id) : window_(w), id_(id) {}

    const ReadOut* Item() const {
        if (!IsLive(window_) || window_->IsDestroyed()) return nullptr;
        return window_->ReadOuts().Find(id_);
    }
    QWidget* Client() const {
        if (!IsLive(window_) || !window_->PeerOf()) return nullptr;
        return window_->PeerOf()->client;
    }
    QString Value() const {
        const ReadOut* r = Item();
        return r ? FromText(r->value) : QString();
    }
    QString lastSent;  // the text the last change event carried

    bool isValid() const override { return Item() != nullptr && Client() != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        QWidget* c = Client();
        return c && c->window() ? c->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return InterfaceOf(Client()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        const ReadOut* r = Item();
        if (!r) return {};
        switch (t) {
            case QAccessible::Name: return FromText(r->name);
            case QAccessible::Description:
            case QAccessible::Value: return FromText(r->value);
            default: return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        const ReadOut* r = Item();
        QWidget* c = Client();
        if (!r || !c) return {};
        const int k = Zoom();
        return QRect(c->mapToGlobal(QPoint(r->box.left * k, r->box.top * k)), QSize(r->box.Width() * k, r->box.Height() * k));
    }
    QAccessible::Role role() const override {
        const ReadOut* r = Item();
        return r ? RoleOf(r->kind) : QAccessible::StaticText;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.readOnly = true;
        const ReadOut* r = Item();
        QWidget* c = Client();
        if (!r || !c) {
            s.invisible = true;
            return s;
        }
        s.invisible = !c->isVisible();
        if (r->kind == ReadOutKind::Lamp) {
            s.checkable = true;
            s.checked = r->on;
        }
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this) : nullptr;
    }

    // The value as read-only text.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override { return Value().mid(start, end < 0 ? -1 : end - start); }
    int characterCount() const override { return static_cast<int>(Value().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

    const Window* window_;
    int id_;
};

// The read-out interfaces made so far, each registered with Qt (which owns it) and
// kept until its read-out or its window goes.
std::map<std::pair<const Window*, int>, QAccessible::Id>& ReadOutIds() {
    static std::map<std::pair<const Window*, int>, QAccessible::Id> ids;
    return ids;
}

ReadOutAccessible* ReadOutInterface(const Window* w, int id, bool make) {
    auto& ids = ReadOutIds();
    auto it = ids.find({w, id});
    if (it != ids.end()) return static_cast<ReadOutAccessible*>(QAccessible::accessibleInterface(it->second));
    if (!make) return nullptr;
    auto* iface = new ReadOutAccessible(w, id);
    iface->lastSent = iface->Value();
    ids[{w, id}] = QAccessible::registerAccessibleInterface(iface);
    return iface;
}

// Drops the interfaces of a window (all of them, or those whose read-out is gone).
void ForgetReadOuts(const Window* w, bool all) {
    auto& ids = ReadOutIds();
    for (auto it = ids.lower_bound({w, std::numeric_limits<int>::min()}); it != ids.end() && it->first.first == w;) {
        if (all || !w->ReadOuts().Find(it->first.second)) {
            QAccessible::deleteAccessibleInterface(it->second);
            it = ids.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- the status object -----------------------------------------------------------

// Where announcements go: a notification that shows the last one said. Qt 6.4 sends
// no announcement event; a notification that becomes showing with a new name is
// what a screen reader speaks without moving the focus.
class StatusAccessible : public QAccessibleInterface {
public:
    QString said;
    bool isValid() const override { return MainFrame() != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        QWidget* f = MainFrame();
        return f ? f->windowHandle() : nullptr;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return InterfaceOf(MainFrame()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name || t == QAccessible::Description ? said : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.readOnly = true;
        s.invisible = said.isEmpty();
        return s;
    }
    static QWidget* MainFrame() {
        Window* w = MainWindowRef();
        return w && IsLive(w) && w->PeerOf() ? w->PeerOf()->outer.data() : nullptr;
    }
};

StatusAccessible* Status() {
    static QAccessible::Id id = 0;
    if (id == 0) id = QAccessible::registerAccessibleInterface(new StatusAccessible);
    return static_cast<StatusAccessible*>(QAccessible::accessibleInterface(id));
}

// ---- widgets ------------------------------------------------------------------------

Window* HostOf(QWidget* widget) {
    Window* w = nullptr;
    if (auto* o = dynamic_cast<OuterWidget*>(widget)) w = o->host;
    else if (auto* c = dynamic_cast<ClientWidget*>(widget)) w = c->host;
    return w && IsLive(w) ? w : nullptr;
}

// A whole window: a frame, a pop-up or a panel, named; the menu bar's right end and
// (for the main window) the status object are children of its own.
class WindowAccessible : public QAccessibleWidget {
public:
    explicit WindowAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Window) {}

    Window* Host() const { return HostOf(widget()); }
    QWidget* Corner() const {
        Window* w = Host();
        return w && w->PeerOf() ? w->PeerOf()->corner.data() : nullptr;
    }
    bool HasStatus() const { return Host() != nullptr && Host() == MainWindowRef(); }

    QAccessible::Role role() const override {
        Window* w = Host();
        return w && w->EffectiveKind() == WindowKind::Child ? QAccessible::Pane : QAccessible::Window;
    }
    QString text(QAccessible::Text t) const override {
        Window* w = Host();
        if (t == QAccessible::Name && w) return FromText(w->AccessName());
        return QAccessibleWidget::text(t);
    }
    int childCount() const override {
        return QAccessibleWidget::childCount() + (Corner() ? 1 : 0) + (HasStatus() ? 1 : 0);
    }
    QAccessibleInterface* child(int index) const override {
        const int own = QAccessibleWidget::childCount();
        if (index < own) return QAccessibleWidget::child(index);
        int extra = index - own;
        if (QWidget* corner = Corner()) {
            if (extra == 0) return InterfaceOf(corner);
            --extra;
        }
        return extra == 0 && HasStatus() ? Status() : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        const int own = QAccessibleWidget::childCount();
        const int extra = Corner() ? 1 : 0;
        if (child == Status()) return HasStatus() ? own + extra : -1;
        if (extra && child->object() == Corner()) return own;
        return QAccessibleWidget::indexOfChild(child);
    }
};

// A window's client area: its controls and child windows, then its read-outs.
class ClientAccessible : public QAccessibleWidget {
public:
    explicit ClientAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Client) {}
    Window* Host() const { return HostOf(widget()); }
    int ReadOutCount() const {
        Window* w = Host();
        return w ? static_cast<int>(w->ReadOuts().All().size()) : 0;
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        Window* w = Host();
        if (w && w->WantsKeys()) s.focusable = true;
        return s;
    }
    int childCount() const override { return QAccessibleWidget::childCount() + ReadOutCount(); }
    QAccessibleInterface* child(int index) const override {
        const int own = QAccessibleWidget::childCount();
        if (index < own) return QAccessibleWidget::child(index);
        Window* w = Host();
        const size_t i = static_cast<size_t>(index - own);
        if (!w || index < 0 || i >= w->ReadOuts().All().size()) return nullptr;
        return ReadOutInterface(w, w->ReadOuts().All()[i].id, true);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        if (child->object()) return QAccessibleWidget::indexOfChild(child);
        Window* w = Host();
        auto* r = dynamic_cast<const ReadOutAccessible*>(child);
        if (!w || !r || r->window_ != w) return -1;
        const int at = w->ReadOuts().IndexOf(r->id_);
        return at < 0 ? -1 : QAccessibleWidget::childCount() + at;
    }
};

// A push button of a window, pressed while its repeat hooks hold it down.
class ButtonAccessible : public QAccessibleWidget {
public:
    explicit ButtonAccessible(HookedButton* widget) : QAccessibleWidget(widget, QAccessible::Button) {}
    PushButton* Button() const {
        auto* b = static_cast<HookedButton*>(widget());
        return b->button;
    }
    QString text(QAccessible::Text t) const override {
        PushButton* b = Button();
        if (t == QAccessible::Name && b) return FromText(WithoutMnemonics(b->Caption()));
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        PushButton* b = Button();
        if (b && b->IsPressed()) s.pressed = true;
        return s;
    }
    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
    void doAction(const QString& name) override {
        PushButton* b = Button();
        if (name == pressAction() && b) {
            EventScope scope;
            b->Click();
            return;
        }
        QAccessibleWidget::doAction(name);
    }
};

QAccessibleInterface* Factory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return nullptr;
    if (auto* b = dynamic_cast<HookedButton*>(widget)) return new ButtonAccessible(b);
    if (dynamic_cast<OuterWidget*>(widget)) return new WindowAccessible(widget);
    if (dynamic_cast<ClientWidget*>(widget)) return new ClientAccessible(widget);
    return nullptr;
}

// ---- change events -----------------------------------------------------------------

// Forwards the model's changes to the accessibility bridge while a client is there.
class Forwarder : public AccessObserver, public QAccessible::ActivationObserver {
public:
    Forwarder() {
        clock_.start();
        flush_.setSingleShot(true);
        QObject::connect(&flush_, &QTimer::timeout, [this] { Flush(); });
    }

    void accessibilityActiveChanged(bool active) override {
        if (active) AddAccessObserver(this);
        else RemoveAccessObserver(this);
    }

    void OnStructureChanged(Window& w) override {
        ForgetReadOuts(&w, false);
        if (!w.PeerOf() || !w.PeerOf()->client) return;
        QAccessibleEvent e(w.PeerOf()->client.data(), QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&e);
    }
    void OnReadOutChanged(Window& w, int id) override {
        const auto now = static_cast<std::uint64_t>(clock_.elapsed());
        if (throttle_.Changed({&w, id}, now)) Send(&w, id);
        Schedule(now);
    }
    void OnControlChanged(Window& w, int id) override {
        PushButton* b = w.Button(id);
        if (!b || !b->PeerOf() || !b->PeerOf()->widget) return;
        QAccessible::State changed;
        changed.pressed = true;
        QAccessibleStateChangeEvent e(b->PeerOf()->widget.data(), changed);
        QAccessible::updateAccessibility(&e);
    }
    void OnWindowGone(Window& w) override {
        throttle_.Forget(&w);
        ForgetReadOuts(&w, true);
    }
    void OnAnnounce(const std::string& text) override {
        StatusAccessible* status = Status();
        if (!status || !status->isValid()) return;
        // Shown afresh with the new words: hidden, named, then showing again. The bridge
        // turns ObjectHide/ObjectShow into "showing" state changes (it drops a state
        // change of "invisible"); a notification that becomes showing is what a screen
        // reader speaks without moving the focus.
        status->said.clear();
        QAccessibleEvent hidden(status, QAccessible::ObjectHide);
        QAccessible::updateAccessibility(&hidden);
        status->said = FromText(text);
        QAccessibleEvent named(status, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
        QAccessibleEvent shown(status, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
    }

private:
    void Send(const Window* w, int id) {
        if (!IsLive(w)) return;
        // The value a focused button sets is said as it changes ("Tracking ON"): a
        // screen reader speaks no change of a text that does not have the focus.
        const std::string told = FocusedButtonValue(*w, id);
        if (!told.empty() && told != toldLast_) OnAnnounce(told);
        toldLast_ = told;
        ReadOutAccessible* iface = ReadOutInterface(w, id, false);
        if (!iface || !iface->isValid()) return;  // nobody has asked for it: nothing to tell
        const QString now = iface->Value();
        if (now == iface->lastSent) return;
        QAccessibleTextUpdateEvent text(iface, 0, iface->lastSent, now);
        QAccessible::updateAccessibility(&text);
        QAccessibleEvent description(iface, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&description);
        if (iface->role() == QAccessible::CheckBox) {
            QAccessible::State changed;
            changed.checked = true;
            QAccessibleStateChangeEvent state(iface, changed);
            QAccessible::updateAccessibility(&state);
        }
        iface->lastSent = now;
    }
    void Flush() {
        const auto now = static_cast<std::uint64_t>(clock_.elapsed());
        for (const ThrottleKey& k : throttle_.Due(now)) Send(static_cast<const Window*>(k.owner), k.id);
        Schedule(now);
    }
    void Schedule(std::uint64_t now) {
        const auto next = throttle_.NextDue();
        if (!next) return;
        const int wait = static_cast<int>(*next > now ? *next - now : 0);
        if (!flush_.isActive() || flush_.remainingTime() > wait) flush_.start(wait);
    }

    ValueThrottle throttle_{250};
    std::string toldLast_;
    QElapsedTimer clock_;
    QTimer flush_;
};

// Keyboard focus as the model knows it: a dialog's control, a window's button, or
// the window itself.
void FollowFocus(QWidget*, QWidget* now) {
    int control = -1;
    if (const Dialog* d = Dialog::Peer::Holding(now, control)) {
        NoteFocus(d, control);
    } else if (auto* b = dynamic_cast<HookedButton*>(now); b && b->button) {
        NoteFocus(&b->button->Owner(), b->button->Id());
    } else if (Window* w = now ? HostOf(now) : nullptr) {
        NoteFocus(w, -1);
    } else {
        NoteFocus(static_cast<const Window*>(nullptr), -1);
    }
}

Forwarder* TheForwarder() {
    static Forwarder* forwarder = new Forwarder;
    return forwarder;
}

}  // namespace

void InstallAccessibility() {
    static bool installed = false;
    if (installed || !QApplication::instance()) return;
    installed = true;
    QAccessible::installFactory(Factory);
    QAccessible::installActivationObserver(TheForwarder());
    QObject::connect(qApp, &QApplication::focusChanged, qApp, FollowFocus);
    // A main window that shows its menu bar's picture first starts it with the real bar.
    if (MenuBarPictureFile().empty()) StartAccessibility();
}

void StartAccessibility() {
    static bool started = false;
    if (started || !QApplication::instance()) return;
    started = true;
    if (QAccessible::isActive()) AddAccessObserver(TheForwarder());
}

}  // namespace plat::detail
