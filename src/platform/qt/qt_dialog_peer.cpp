// The Qt peer of a modal dialog: a QDialog with absolutely placed controls.
#include <QKeyEvent>
#include <QValidator>
#include <algorithm>

#include "backend_peers.h"
#include "platform/access_model.h"
#include "platform/application.h"
#include "platform/dialog.h"
#include "platform/zoom.h"
#include "widgets.h"

namespace plat {
namespace {


// The dialog window: Escape and Enter become the dialog's commands, and without a
// system menu nothing else closes it.
class DialogWidget : public QDialog {
public:
    DialogWidget(Dialog* d, QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), dialog(d) {}
    Dialog* dialog;

    void reject() override {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        detail::EventScope scope;
        if (!dialog) return QDialog::keyPressEvent(event);
        if (event->key() == Qt::Key_Escape) {
            dialog->PressEscape();
            return;
        }
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // The focused push button, else the default one, else OK.
            if (auto* b = qobject_cast<QPushButton*>(focusWidget())) { b->click(); return; }
            for (const auto& c : dialog->Template().controls)
                if (c.kind == ControlKind::DefaultPushButton) { dialog->Press(c.id); return; }
            dialog->Press(IdOk);
            return;
        }
        QDialog::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

// Typing beyond the limit is refused; a longer text set by the program stays as it is
// and may only get shorter.
class LimitValidator : public QValidator {
public:
    LimitValidator(Dialog* d, int id, QObject* parent) : QValidator(parent), dialog(d), id(id) {}
    Dialog* dialog;
    int id;
    State validate(QString& input, int& pos) const override {
        const int before = static_cast<int>(zelt::CharacterCount(dialog->ControlText(id)));
        const int allowed = std::max(dialog->ControlLimit(id), before);
        const int excess = static_cast<int>(input.size()) - allowed;
        if (excess > 0) {
            const int at = std::clamp(pos - excess, 0, static_cast<int>(input.size()) - excess);
            input.remove(at, excess);
            pos = at;
        }
        return Acceptable;
    }
};

}  // namespace

void Dialog::Peer::Build(Dialog& d) {
    detail::StartAccessibility();
    QWidget* parent = nullptr;
    QWidget* ownerClient = nullptr;
    if (d.owner_ && d.owner_->PeerOf()) {
        if (d.owner_->PeerOf()->outer) parent = d.owner_->PeerOf()->outer->window();
        ownerClient = d.owner_->PeerOf()->client;
    }
    auto* dlg = new DialogWidget(&d, parent);
    d.peer_->dialog = dlg;
    const DialogTemplate& t = d.template_;
    dlg->setWindowTitle(detail::FromText(t.caption));
    // At a zoom every box of the template and the font grow by the factor.
    const int k = Zoom(), ux = DialogUnitX * k, uy = DialogUnitY * k;
    dlg->setFont(detail::Zoomed(detail::ControlFont(), k));
    dlg->setFixedSize(t.width * ux, t.height * uy);
    const QPoint at(t.x * ux, t.y * uy);
    dlg->move(ownerClient ? ownerClient->mapToGlobal(at) : at);

    QWidget* firstStop = nullptr;
    Dialog* self = &d;
    std::vector<QWidget*> made;  // by template index
    for (const auto& c : t.controls) {
        QWidget* widget = nullptr;
        const int id = c.id;
        switch (c.kind) {
            case ControlKind::Static: {
                const std::string text = id == -1 ? c.text : d.ControlText(id);
                auto* label = new QLabel(detail::FromText(detail::WithoutMnemonics(text)), dlg);
                Qt::Alignment h = c.align == TextAlign::Right ? Qt::AlignRight : c.align == TextAlign::Centre ? Qt::AlignHCenter : Qt::AlignLeft;
                label->setAlignment(h | Qt::AlignTop);
                label->setWordWrap(true);
                label->setTextFormat(Qt::PlainText);
                widget = label;
                break;
            }
            case ControlKind::Edit: {
                auto* edit = new QLineEdit(dlg);
                edit->setText(detail::FromText(d.ControlText(id)));
                edit->setFrame(c.border);
                if (c.masked) edit->setEchoMode(QLineEdit::Password);
                if (c.align == TextAlign::Right) edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                edit->setValidator(new LimitValidator(self, id, edit));
                QObject::connect(edit, &QLineEdit::textChanged, edit, [self, id](const QString& text) {
                    if (self->peer_ && !self->peer_->updating) Value(*self, id).text = detail::ToText(text);
                });
                widget = edit;
                if (!firstStop) firstStop = edit;
                break;
            }
            case ControlKind::CheckBox: {
                auto* box = new QCheckBox(detail::FromText(c.text), dlg);
                box->setChecked(d.IsChecked(id));
                QObject::connect(box, &QCheckBox::clicked, box, [self, id](bool checked) {
                    detail::EventScope scope;
                    Value(*self, id).checked = checked;
                    self->OnCommand(id);
                });
                widget = box;
                if (!firstStop) firstStop = box;
                break;
            }
            case ControlKind::Icon: {
                auto* label = new QLabel(dlg);
                const Image* icon = FindIcon(c.text);
                if (icon && icon->Width() > 0) label->setPixmap(QPixmap::fromImage(detail::ScaleUp(detail::ToQImage(*icon), k)));
                widget = label;
                break;
            }
            case ControlKind::PushButton:
            case ControlKind::DefaultPushButton: {
                auto* button = new QPushButton(detail::FromText(c.text), dlg);
                button->setDefault(c.kind == ControlKind::DefaultPushButton);
                QObject::connect(button, &QPushButton::clicked, button, [self, id] {
                    detail::EventScope scope;
                    self->Press(id);
                });
                widget = button;
                if (!firstStop) firstStop = button;
                break;
            }
        }
        // An icon keeps its own size; everything else gets its box from the template.
        if (c.kind == ControlKind::Icon) widget->move(c.x * ux, c.y * uy);
        else widget->setGeometry(c.x * ux, c.y * uy, c.width * ux, c.height * uy);
        if (c.kind == ControlKind::Icon) widget->adjustSize();
        if (id != -1) d.peer_->controls[id] = widget;
        made.push_back(widget);
    }
    // Each edit is named by its label and tied to it, so a screen reader says what to type.
    for (size_t i = 0; i < t.controls.size(); ++i) {
        if (t.controls[i].kind != ControlKind::Edit) continue;
        made[i]->setAccessibleName(detail::FromText(EditName(t, i, &d)));
        const int label = LabelIndexOf(t, i);
        if (label >= 0)
            if (auto* text = qobject_cast<QLabel*>(made[static_cast<size_t>(label)])) text->setBuddy(made[i]);
    }
    if (firstStop) firstStop->setFocus();
}

void Dialog::Peer::Run(Dialog& d) {
    if (d.peer_->dialog) d.peer_->dialog->exec();
}

void Dialog::Peer::Done(Dialog& d, int result) {
    if (d.peer_->dialog) d.peer_->dialog->done(result);
}

void Dialog::Peer::ShowText(Dialog& d, int id) {
    QWidget* w = d.peer_->controls[id];
    if (!w) return;
    const std::string& text = d.values_[id].text;
    d.peer_->updating = true;
    if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->setText(detail::FromText(text));
    else if (auto* label = qobject_cast<QLabel*>(w)) label->setText(detail::FromText(detail::WithoutMnemonics(text)));
    else if (auto* button = qobject_cast<QAbstractButton*>(w)) button->setText(detail::FromText(text));
    d.peer_->updating = false;
}

void Dialog::Peer::ShowChecked(Dialog& d, int id) {
    if (auto* box = qobject_cast<QCheckBox*>(d.peer_->controls[id].data())) box->setChecked(d.values_[id].checked);
}

void Dialog::Peer::ShowFocus(Dialog& d, int id) {
    if (QWidget* w = d.peer_->controls[id]) w->setFocus(Qt::OtherFocusReason);
}

Dialog* Dialog::Peer::Holding(QWidget* widget, int& id) {
    auto* dlg = widget ? dynamic_cast<DialogWidget*>(widget->window()) : nullptr;
    if (!dlg || !dlg->dialog || !dlg->dialog->peer_) return nullptr;
    for (const auto& [control, w] : dlg->dialog->peer_->controls)
        if (w == widget) { id = control; return dlg->dialog; }
    id = -1;
    return dlg->dialog;
}

void Dialog::Peer::Dispose(Dialog& d) {
    if (!d.peer_->dialog) return;
    static_cast<DialogWidget*>(d.peer_->dialog.data())->dialog = nullptr;
    d.peer_->dialog->hide();
    detail::DisposeWidget(d.peer_->dialog);
}

}  // namespace plat
