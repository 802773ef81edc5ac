#include "widgets.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>

namespace plat::detail {

OuterWidget::OuterWidget(Window* w, QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags), host(w) {}

void OuterWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    EventScope scope;
    if (host) Window::Peer::Layout(*host, width(), height());
}

void OuterWidget::paintEvent(QPaintEvent*) {
    if (!border) return;
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, width() - 1, height() - 1);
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

void ClientWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (host && host->Pixels().Width() > 0 && host->Pixels().Height() > 0) {
        painter.drawImage(event->rect().topLeft(), WrapConst(host->Pixels()), event->rect());
        if (host->PeerOf()) host->PeerOf()->screenDirty = false;
    } else {
        painter.fillRect(event->rect(), Qt::white);
    }
}

HookedButton::HookedButton(PushButton* b, const QString& text, QWidget* parent) : QPushButton(text, parent), button(b) {}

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

// A hooked button has no keyboard click either: only its hooks work it.
void HookedButton::keyPressEvent(QKeyEvent* event) {
    if (button && button->Hooks()) { event->ignore(); return; }
    QPushButton::keyPressEvent(event);
}

void HookedButton::keyReleaseEvent(QKeyEvent* event) {
    if (button && button->Hooks()) { event->ignore(); return; }
    QPushButton::keyReleaseEvent(event);
}

}  // namespace plat::detail
