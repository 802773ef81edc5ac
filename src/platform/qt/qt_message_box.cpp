#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <algorithm>
#include <QMessageBox>
#include <QPushButton>

#include "backend_peers.h"
#include "platform/layer.h"
#include "platform/message_box.h"
#include "platform/zoom.h"
#include "widgets.h"

namespace plat::detail {
namespace {

// A Yes/No box has no Cancel: the Escape key does nothing there.
class NoEscape : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) return true;
        return QObject::eventFilter(watched, event);
    }
};

QString BoxText(const std::string& text) {
    QString s = FromText(text);
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QChar('\r'), QChar('\n'));
    return s;
}

// The font alone makes the text larger, not the room around it: margins, spacing and
// the buttons grow by the factor too, from their sizes at factor 1.
void ZoomBoxGeometry(QMessageBox& box, int k, const QFont& base) {
    if (k == 1) return;
    auto grow = [k](QLayout* layout) {
        if (!layout) return;
        const QMargins m = layout->contentsMargins();
        layout->setContentsMargins(m.left() * k, m.top() * k, m.right() * k, m.bottom() * k);
        if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
            grid->setHorizontalSpacing(std::max(grid->horizontalSpacing(), 0) * k);
            grid->setVerticalSpacing(std::max(grid->verticalSpacing(), 0) * k);
        } else {
            layout->setSpacing(std::max(layout->spacing(), 0) * k);
        }
    };
    grow(box.layout());
    if (auto* buttons = box.findChild<QDialogButtonBox*>()) grow(buttons->layout());
    // A button's size at factor 1 is its size hint in the unzoomed font, with its icon
    // at its own size.
    // (The size is set explicitly, or the button would take the box's zoomed one.)
    QFont one = base;
    if (base.pixelSize() > 0) one.setPixelSize(base.pixelSize());
    else one.setPointSizeF(base.pointSizeF());
    for (QAbstractButton* b : box.buttons()) {
        b->setFont(one);
        const QSize atOne = b->sizeHint().expandedTo(b->minimumSizeHint());
        b->setFont(QFont());  // the box's again
        b->setIconSize(b->iconSize() * k);
        b->setFixedSize(atOne * k);
    }
}

}  // namespace

int ShowMessageBox(Window* owner, const std::string& text, const std::string& caption, unsigned style) {
    detail::StartAccessibility();
    QWidget* parent = nullptr;
    if (owner && owner->PeerOf() && owner->PeerOf()->outer) parent = owner->PeerOf()->outer->window();

    QMessageBox box(parent);
    const QFont baseFont = box.font();
    box.setWindowTitle(FromText(caption));
    box.setTextFormat(Qt::PlainText);
    box.setText(BoxText(text));
    switch (style & 0xF0) {
        case MbIconStop: box.setIcon(QMessageBox::Critical); break;
        case MbIconQuestion: box.setIcon(QMessageBox::Question); break;
        case MbIconExclamation: box.setIcon(QMessageBox::Warning); break;
        case MbIconInformation: box.setIcon(QMessageBox::Information); break;
        default: break;
    }
    // At a zoom the text grows with the font, the icon pixel for pixel.
    if (const int k = Zoom(); k > 1) {
        box.setFont(Zoomed(box.font(), k));
        // The box would wrap the larger text at its usual width: keep the lines as they
        // are at factor 1 as long as the screen is wide enough.
        if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            const QFontMetrics metrics(box.font());
            int widest = 0;
            for (const QString& line : BoxText(text).split(QChar('\n'))) widest = std::max(widest, metrics.horizontalAdvance(line));
            const Size screen = AvailableScreenSize();
            label->setMinimumWidth(screen.cx > 0 ? std::min(widest + k, screen.cx * 3 / 4) : widest + k);
        }
        if (!box.iconPixmap().isNull()) box.setIconPixmap(QPixmap::fromImage(ScaleUp(box.iconPixmap().toImage(), k)));
    }
    struct Choice {
        QMessageBox::StandardButton button;
        int result;
    };
    std::vector<Choice> choices;
    switch (style & 0xF) {
        case MbOkCancel: choices = {{QMessageBox::Ok, IdOk}, {QMessageBox::Cancel, IdCancel}}; break;
        case MbYesNoCancel: choices = {{QMessageBox::Yes, IdYes}, {QMessageBox::No, IdNo}, {QMessageBox::Cancel, IdCancel}}; break;
        case MbYesNo: choices = {{QMessageBox::Yes, IdYes}, {QMessageBox::No, IdNo}}; break;
        default: choices = {{QMessageBox::Ok, IdOk}}; break;
    }
    for (const auto& c : choices) box.addButton(c.button);
    ZoomBoxGeometry(box, Zoom(), baseFont);
    const bool second = (style & MbDefButton2) != 0 && choices.size() > 1;
    box.setDefaultButton((second ? choices[1] : choices.front()).button);
    int escape = IdCancel;
    NoEscape filter;
    if ((style & 0xF) == MbOk) {
        box.setEscapeButton(QMessageBox::Ok);
        escape = IdOk;
    } else if ((style & 0xF) == MbYesNo) {
        box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        box.installEventFilter(&filter);
        escape = IdNo;
    } else {
        box.setEscapeButton(QMessageBox::Cancel);
    }
    box.exec();
    for (const auto& c : choices)
        if (box.clickedButton() == box.button(c.button)) return c.result;
    return escape;
}

void SystemBeep() { QApplication::beep(); }

}  // namespace plat::detail
