#pragma once
// The Qt widgets behind windows and buttons.
#include <QPushButton>
#include <QScrollBar>
#include <QImage>
#include <QWidget>
#include <functional>

#include "backend_peers.h"
#include "platform/arrow_hold.h"

class QCloseEvent;
class QMouseEvent;

namespace plat::detail {

// The colour of the keyboard focus ring on buttons and on a client area that takes keys.
inline constexpr QRgb FocusRingRgb = 0xFF000080;

// The whole window: places menu bar, client area and scroll bars, draws the border,
// and turns close requests and minimizing into the window's own handling.
class OuterWidget : public QWidget {
public:
    OuterWidget(Window* window, QWidget* parent, Qt::WindowFlags flags);
    Window* host;
    bool border = false;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
};

// The client area: shows the window's backing image, and for a window that answers
// keys a focus ring over its edge while it has the keyboard focus.
class ClientWidget : public QWidget {
public:
    ClientWidget(Window* window, QWidget* parent);
    Window* host;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

// A push button; with mouse hooks its mouse goes to them instead of the standard behaviour.
class HookedButton : public QPushButton {
    Q_OBJECT  // a class name of its own, so that its accessibility interface is ours
public:
    HookedButton(PushButton* button, const QString& text, QWidget* parent);
    PushButton* button;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // A key that holds a button down: Space on this one, or an arrow on the one it drives.
    bool spaceHeld_ = false;
    ArrowHold arrows_;
    void LetGo();
};

// The picture of a menu bar, shown in its place until the real one is made; the first
// time it is drawn it asks for the real one (once).
class MenuBarStandIn : public QWidget {
public:
    MenuBarStandIn(QImage picture, std::function<void()> drawn, QWidget* parent);
    const QImage& Picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
    std::function<void()> drawn_;
};

// A window's scroll bar: at a zoom its parts lie where they would at factor 1 times the
// factor, and it is drawn as at factor 1 and enlarged pixel for pixel, arrows included.
class ZoomedScrollBar : public QScrollBar {
public:
    ZoomedScrollBar(Qt::Orientation orientation, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace plat::detail
