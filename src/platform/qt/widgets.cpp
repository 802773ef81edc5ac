#include "widgets.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QWheelEvent>
#include <cstdlib>
#include <QMouseEvent>
#include <QPainter>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>

#include "platform/zoom.h"

namespace plat::detail {

OuterWidget::OuterWidget(Window* w, QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags), host(w) {}

void OuterWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    EventScope scope;
    if (host) Window::Peer::Layout(*host, width(), height());
}

void OuterWidget::paintEvent(QPaintEvent*) {
    if (!border) return;
    // The one-pixel border, as thick as one zoomed pixel.
    const int k = Zoom();
    QPainter painter(this);
    painter.fillRect(0, 0, width(), k, Qt::black);
    painter.fillRect(0, height() - k, width(), k, Qt::black);
    painter.fillRect(0, 0, k, height(), Qt::black);
    painter.fillRect(width() - k, 0, k, height(), Qt::black);
}

void OuterWidget::closeEvent(QCloseEvent* event) {
    event->ignore();
    EventScope scope;
    if (host) Window::Peer::CloseRequested(*host);
}

void OuterWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !host) return;
    EventScope scope;
    Window::Peer::Minimized(*host, isMinimized());
}

ClientWidget::ClientWidget(Window* w, QWidget* parent) : QWidget(parent), host(w) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

namespace {

// A ring two pixels wide (times the zoom) in dark navy, its outer edge `inset` pixels
// inside the box: far above 3:1 against white, light grey and the buttons' face.
void DrawRing(QPainter& painter, const QRect& box, int inset, int k) {
    QPen pen(QColor::fromRgb(FocusRingRgb));
    pen.setWidth(2 * k);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const qreal line = inset + k;  // the pen is centred on the line
    painter.drawRect(QRectF(box).adjusted(line, line, -line, -line));
}

// The client area of a window that answers keys (the diagram's drawing, the log), while it
// has the focus: the ring along its very edge.
void DrawClientFocusRing(QPainter& painter, const QRect& box, int k) { DrawRing(painter, box, 0, k); }

}  // namespace

void ClientWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const int k = Zoom();
    if (host && host->Pixels().Width() > 0 && host->Pixels().Height() > 0 && k > 1) {
        // The window's pixels under the damaged part, each made a k x k square.
        const QRect r = event->rect();
        const Rect part = CoveringRect({r.left(), r.top(), r.right() + 1, r.bottom() + 1}, k);
        Image scaled = ScaleNearest(host->Pixels(), part, k);
        if (scaled.Width() > 0) painter.drawImage(QPoint(part.left * k, part.top * k), Wrap(scaled));
        if (host->PeerOf()) host->PeerOf()->screenDirty = false;
    } else if (host && host->Pixels().Width() > 0 && host->Pixels().Height() > 0) {
        painter.drawImage(event->rect().topLeft(), WrapConst(host->Pixels()), event->rect());
        if (host->PeerOf()) host->PeerOf()->screenDirty = false;
    } else {
        painter.fillRect(event->rect(), Qt::white);
    }
    if (hasFocus() && host && host->WantsKeys()) DrawClientFocusRing(painter, rect(), k);
}

// The ring spans the whole edge: a focus gained or lost repaints it all.
void ClientWidget::focusInEvent(QFocusEvent* event) {
    update();
    QWidget::focusInEvent(event);
}

void ClientWidget::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
}

namespace {

// The window's own code for a key, 0 for one it does not get.
int KeyCodeOf(const QKeyEvent& event) {
    switch (event.key()) {
        case Qt::Key_Left: return KeyLeft;
        case Qt::Key_Right: return KeyRight;
        case Qt::Key_Up: return KeyUp;
        case Qt::Key_Down: return KeyDown;
        case Qt::Key_PageUp: return KeyPageUp;
        case Qt::Key_PageDown: return KeyPageDown;
        case Qt::Key_Home: return KeyHome;
        case Qt::Key_End: return KeyEnd;
        default: break;
    }
    const QString text = event.text();
    if (text.size() == 1 && text[0].unicode() >= 0x20 && text[0].unicode() < 0x7F) return text[0].unicode();
    return 0;
}

// Hands a key to a window that answers keys; false when it is not one for it.
bool SendKey(Window* w, const QKeyEvent& event, bool navigationOnly) {
    if (!w || !w->WantsKeys()) return false;
    const int key = KeyCodeOf(event);
    if (key == 0 || (navigationOnly && key < 0x100)) return false;
    EventScope scope;
    w->PressKey(key);
    return true;
}

}  // namespace

void ClientWidget::keyPressEvent(QKeyEvent* event) {
    if (SendKey(host, *event, false)) { event->accept(); return; }
    QWidget::keyPressEvent(event);
}

namespace {

// The application's style with the scroll bar's thickness and shortest thumb grown by
// the zoom, so that arrows stay square and every part grows by the factor.
class ZoomedScrollBarStyle : public QProxyStyle {
public:
    ZoomedScrollBarStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        const int value = QProxyStyle::pixelMetric(metric, option, widget);
        if (metric == PM_ScrollBarExtent || metric == PM_ScrollBarSliderMin) return value * Zoom();
        return value;
    }
};

QStyle* ScrollBarStyle() {
    static QPointer<QStyle> style;
    if (!style) {
        style = new ZoomedScrollBarStyle;
        style->setParent(qApp);
    }
    return style;
}

}  // namespace

ZoomedScrollBar::ZoomedScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {
    setStyle(ScrollBarStyle());
}

void ZoomedScrollBar::paintEvent(QPaintEvent* event) {
    const int k = Zoom();
    if (k == 1) return QScrollBar::paintEvent(event);
    const QSize one(width() / k, height() / k);
    if (one.isEmpty()) return;
    QImage image(one, QImage::Format_ARGB32_Premultiplied);
    image.fill(palette().color(QPalette::Window));
    {
        QPainter painter(&image);
        QStyleOptionSlider option;
        initStyleOption(&option);
        option.subControls = QStyle::SC_All;
        // The part under the mouse (pressed or not), found where it lies at the zoom.
        if (isSliderDown()) {
            option.activeSubControls = QStyle::SC_ScrollBarSlider;
            option.state |= QStyle::State_Sunken;
        } else if (underMouse()) {
            option.activeSubControls = style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, mapFromGlobal(QCursor::pos()), this);
            if (QGuiApplication::mouseButtons() & Qt::LeftButton) option.state |= QStyle::State_Sunken;
        }
        option.rect = QRect(QPoint(0, 0), one);
        // The application's own style, whose sizes are those of factor 1.
        QApplication::style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
    }
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), ScaleUp(image, k));
}

// The wheel scrolls a window with scroll bars three lines a notch, as its bar would.
void ClientWidget::wheelEvent(QWheelEvent* event) {
    if (!host || host->Scroll().yRange == 0) return QWidget::wheelEvent(event);
    EventScope scope;
    const int notches = event->angleDelta().y() / 120;
    for (int i = 0; i < 3 * std::abs(notches) && IsLive(host); ++i)
        host->UserScroll(ScrollBar::Vertical, notches > 0 ? ScrollAction::LineUp : ScrollAction::LineDown);
    event->accept();
}

MenuBarStandIn::MenuBarStandIn(QImage picture, std::function<void()> drawn, QWidget* parent)
    : QWidget(parent), picture_(std::move(picture)), drawn_(std::move(drawn)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void MenuBarStandIn::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.drawImage(event->rect().topLeft(), picture_, event->rect());
    if (auto drawn = std::exchange(drawn_, nullptr)) drawn();
}

HookedButton::HookedButton(PushButton* b, const QString& text, QWidget* parent) : QPushButton(text, parent), button(b) {}

namespace {

// The keyboard focus, drawn so that it stands out well beyond 3:1 against the button's
// face: a dark ring two pixels wide (times the zoom) just inside the edge.
void DrawFocusRing(QWidget& button, int k) {
    if (!button.hasFocus()) return;
    QPainter painter(&button);
    DrawRing(painter, button.rect(), 2 * k, k);
}

}  // namespace

void HookedButton::paintEvent(QPaintEvent* event) {
    const int k = Zoom();
    if (k == 1) {
        QPushButton::paintEvent(event);
        DrawFocusRing(*this, k);
        return;
    }
    // Drawn as at factor 1, over what the window shows beneath it, then enlarged
    // pixel for pixel, so that the button looks exactly as it does unzoomed.
    const QSize one(width() / k, height() / k);
    if (one.isEmpty()) return;
    QImage image(one, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    auto* client = dynamic_cast<ClientWidget*>(parentWidget());
    if (client && client->host && button) {
        const Rect box = button->Box();
        QPainter under(&image);
        under.drawImage(QPoint(0, 0), WrapConst(client->host->Pixels()), QRect(box.left, box.top, one.width(), one.height()));
    }
    {
        QPainter painter(&image);
        painter.setFont(font());
        painter.setPen(palette().color(foregroundRole()));
        QStyleOptionButton option;
        initStyleOption(&option);
        option.rect = QRect(QPoint(0, 0), one);
        option.fontMetrics = QFontMetrics(font());
        style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
    }
    {
        QPainter painter(this);
        painter.drawImage(QPoint(0, 0), ScaleUp(image, k));
    }
    DrawFocusRing(*this, k);
}

void HookedButton::mousePressEvent(QMouseEvent* event) {
    if (button && button->Hooks()) {
        EventScope scope;
        if (event->button() == Qt::LeftButton) button->MouseDown();
        event->accept();
        return;
    }
    QPushButton::mousePressEvent(event);
}

void HookedButton::mouseReleaseEvent(QMouseEvent* event) {
    if (button && button->Hooks()) {
        EventScope scope;
        if (event->button() == Qt::LeftButton) button->MouseUp(rect().contains(event->position().toPoint()));
        event->accept();
        return;
    }
    QPushButton::mouseReleaseEvent(event);
}

void HookedButton::mouseDoubleClickEvent(QMouseEvent* event) {
    if (button && button->Hooks()) {
        EventScope scope;
        if (event->button() == Qt::LeftButton) button->DoubleClick();
        event->accept();
        return;
    }
    QPushButton::mouseDoubleClickEvent(event);
}

// A hooked button is worked by its hooks only: held Space is its held mouse button.
// An arrow key holds down the button the window gives it (a direction), the same way.
void HookedButton::keyPressEvent(QKeyEvent* event) {
    const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    if (button && button->Hooks() && event->key() == Qt::Key_Space && plain) {
        if (!event->isAutoRepeat() && !spaceHeld_) {
            EventScope scope;
            spaceHeld_ = true;
            button->MouseDown();
        }
        event->accept();
        return;
    }
    if (button && plain) {
        EventScope scope;
        if (arrows_.Press(*button, KeyCodeOf(*event), event->isAutoRepeat())) {
            event->accept();
            return;
        }
    }
    if (button && button->Hooks()) { event->ignore(); return; }
    // Arrows and page keys belong to a window that answers keys, not to focus moves.
    if (button && SendKey(&button->Owner(), *event, true)) { event->accept(); return; }
    QPushButton::keyPressEvent(event);
}

void HookedButton::keyReleaseEvent(QKeyEvent* event) {
    if (event->isAutoRepeat() && (spaceHeld_ || arrows_.HeldButton() != 0)) { event->accept(); return; }
    if (spaceHeld_ && event->key() == Qt::Key_Space) {
        EventScope scope;
        spaceHeld_ = false;
        if (button) button->MouseUp(true);
        event->accept();
        return;
    }
    if (arrows_.HeldButton() != 0) {
        EventScope scope;
        if (arrows_.Release(KeyCodeOf(*event))) {
            event->accept();
            return;
        }
    }
    if (button && button->Hooks()) { event->ignore(); return; }
    QPushButton::keyReleaseEvent(event);
}

// A key held while the focus leaves is let go: its release would never be seen here.
void HookedButton::focusOutEvent(QFocusEvent* event) {
    LetGo();
    QPushButton::focusOutEvent(event);
}

void HookedButton::LetGo() {
    if (!button) return;
    EventScope scope;
    if (std::exchange(spaceHeld_, false)) button->MouseUp(true);
    arrows_.LetGo();
}

}  // namespace plat::detail
