#include "platform/dialog.h"

#include <QKeyEvent>
#include <QValidator>
#include <algorithm>

#include "platform/application.h"
#include "platform/backend.h"
#include "platform/testing.h"
#include "platform/widgets.h"

namespace plat {
namespace {


const ControlTemplate* FindControl(const DialogTemplate& t, int id) {
    for (const auto& c : t.controls)
        if (c.id == id && id != -1) return &c;
    return nullptr;
}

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
        const int before = static_cast<int>(dialog->ControlText(id).size());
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

void Dialog::Peer::Reset(Dialog& d) {
    d.values_.clear();
    for (const auto& c : d.template_.controls) {
        if (c.id == -1) continue;
        ControlValue v;
        if (c.kind != ControlKind::Icon) v.text = c.text;
        d.values_[c.id] = v;
    }
}

void Dialog::Peer::Build(Dialog& d) {
    QWidget* parent = nullptr;
    QWidget* ownerClient = nullptr;
    if (d.owner_ && d.owner_->PeerOf()) {
        if (d.owner_->PeerOf()->outer) parent = d.owner_->PeerOf()->outer->window();
        ownerClient = d.owner_->PeerOf()->client;
    }
    auto* dlg = new DialogWidget(&d, parent);
    d.peer_->dialog = dlg;
    const DialogTemplate& t = d.template_;
    dlg->setWindowTitle(detail::FromAnsi(t.caption));
    dlg->setFont(detail::ControlFont());
    dlg->setFixedSize(t.width * DialogUnitX, t.height * DialogUnitY);
    const QPoint at(t.x * DialogUnitX, t.y * DialogUnitY);
    dlg->move(ownerClient ? ownerClient->mapToGlobal(at) : at);

    QWidget* firstStop = nullptr;
    Dialog* self = &d;
    for (const auto& c : t.controls) {
        QWidget* widget = nullptr;
        const int id = c.id;
        switch (c.kind) {
            case ControlKind::Static: {
                const std::string text = id == -1 ? c.text : d.ControlText(id);
                auto* label = new QLabel(detail::FromAnsi(detail::WithoutMnemonics(text)), dlg);
                Qt::Alignment h = c.align == TextAlign::Right ? Qt::AlignRight : c.align == TextAlign::Centre ? Qt::AlignHCenter : Qt::AlignLeft;
                label->setAlignment(h | Qt::AlignTop);
                label->setWordWrap(true);
                label->setTextFormat(Qt::PlainText);
                widget = label;
                break;
            }
            case ControlKind::Edit: {
                auto* edit = new QLineEdit(dlg);
                edit->setText(detail::FromAnsi(d.ControlText(id)));
                edit->setFrame(c.border);
                if (c.masked) edit->setEchoMode(QLineEdit::Password);
                if (c.align == TextAlign::Right) edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                edit->setValidator(new LimitValidator(self, id, edit));
                QObject::connect(edit, &QLineEdit::textChanged, edit, [self, id](const QString& text) {
                    if (self->peer_ && !self->peer_->updating) Value(*self, id).text = detail::ToAnsi(text);
                });
                widget = edit;
                if (!firstStop) firstStop = edit;
                break;
            }
            case ControlKind::CheckBox: {
                auto* box = new QCheckBox(detail::FromAnsi(c.text), dlg);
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
                if (icon && icon->Width() > 0) label->setPixmap(QPixmap::fromImage(detail::ToQImage(*icon)));
                widget = label;
                break;
            }
            case ControlKind::PushButton:
            case ControlKind::DefaultPushButton: {
                auto* button = new QPushButton(detail::FromAnsi(c.text), dlg);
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
        if (c.kind == ControlKind::Icon) widget->move(c.x * DialogUnitX, c.y * DialogUnitY);
        else widget->setGeometry(c.x * DialogUnitX, c.y * DialogUnitY, c.width * DialogUnitX, c.height * DialogUnitY);
        if (c.kind == ControlKind::Icon) widget->adjustSize();
        if (id != -1) d.peer_->controls[id] = widget;
    }
    if (firstStop) firstStop->setFocus();
}

Dialog::Dialog(Window* owner, const DialogTemplate& tpl) : owner_(owner), template_(tpl) {}

Dialog::~Dialog() {
    if (peer_ && peer_->dialog) {
        static_cast<DialogWidget*>(peer_->dialog.data())->dialog = nullptr;
        detail::DisposeWidget(peer_->dialog);
    }
}

int Dialog::Execute() {
    if (showing_) return IdCancel;
    Peer::Reset(*this);
    result_ = IdCancel;
    if (detail::InSession()) {
        std::vector<testing::DialogAction> actions = detail::TakeDialogScript(template_.name);
        showing_ = true;
        struct Ended {
            bool& showing;
            ~Ended() { showing = false; }
        } ended{showing_};
        SetupWindow();
        int n = 0;
        for (const auto& a : actions) {
            ++n;
            const std::string where = "dialog " + template_.name + ", action " + std::to_string(n);
            if (!showing_) detail::Fail(where + ": the dialog has already ended");
            if (a.kind != testing::DialogAction::Escape && a.kind != testing::DialogAction::Inspect &&
                !FindControl(template_, a.id))
                detail::Fail(where + ": no control " + std::to_string(a.id));
            switch (a.kind) {
                case testing::DialogAction::Type: TypeText(a.id, a.text); break;
                case testing::DialogAction::Check:
                    if (IsChecked(a.id) != a.checked) ToggleCheck(a.id);
                    break;
                case testing::DialogAction::Press: Press(a.id); break;
                case testing::DialogAction::Escape: PressEscape(); break;
                case testing::DialogAction::Inspect:
                    if (a.inspect) a.inspect(*this);
                    break;
            }
        }
        if (showing_) detail::Fail("dialog " + template_.name + " did not end by its last action");
        return result_;
    }

    detail::EnsureApplication();
    peer_ = std::make_unique<Peer>();
    Peer::Build(*this);
    showing_ = true;
    SetupWindow();
    if (showing_ && peer_->dialog) peer_->dialog->exec();
    showing_ = false;
    if (peer_->dialog) {
        static_cast<DialogWidget*>(peer_->dialog.data())->dialog = nullptr;
        peer_->dialog->hide();
        detail::DisposeWidget(peer_->dialog);
    }
    peer_.reset();
    return result_;
}

void Dialog::EndDialog(int result) {
    if (!showing_) return;
    result_ = result;
    showing_ = false;
    if (peer_ && peer_->dialog) peer_->dialog->done(result);
}

void Dialog::OnCommand(int id) {
    if (id == IdOk || id == IdCancel) EndDialog(id);
}

void Dialog::SetControlText(int id, const std::string& text) {
    const ControlTemplate* c = FindControl(template_, id);
    if (!c) return;
    values_[id].text = text;
    if (!peer_) return;
    QWidget* w = peer_->controls[id];
    if (!w) return;
    peer_->updating = true;
    if (auto* edit = qobject_cast<QLineEdit*>(w)) edit->setText(detail::FromAnsi(text));
    else if (auto* label = qobject_cast<QLabel*>(w)) label->setText(detail::FromAnsi(detail::WithoutMnemonics(text)));
    else if (auto* button = qobject_cast<QAbstractButton*>(w)) button->setText(detail::FromAnsi(text));
    peer_->updating = false;
}

std::string Dialog::ControlText(int id) const {
    auto it = values_.find(id);
    return it == values_.end() ? std::string() : it->second.text;
}

void Dialog::LimitControlText(int id, int limit) {
    if (!FindControl(template_, id)) return;
    values_[id].limit = limit > 0 ? limit : DefaultEditLimit;
}

int Dialog::ControlLimit(int id) const {
    auto it = values_.find(id);
    return it == values_.end() ? DefaultEditLimit : it->second.limit;
}

void Dialog::SetChecked(int id, bool checked) {
    if (!FindControl(template_, id)) return;
    values_[id].checked = checked;
    if (!peer_) return;
    if (auto* box = qobject_cast<QCheckBox*>(peer_->controls[id].data())) box->setChecked(checked);
}

bool Dialog::IsChecked(int id) const {
    auto it = values_.find(id);
    return it != values_.end() && it->second.checked;
}

void Dialog::TypeText(int id, const std::string& text) {
    const ControlTemplate* c = FindControl(template_, id);
    if (!c || c->kind != ControlKind::Edit) return;
    ControlValue& v = values_[id];
    // Typing into the emptied control: whatever goes beyond the limit is refused.
    v.text = text.substr(0, static_cast<size_t>(std::max(v.limit, 0)));
    if (!peer_) return;
    if (auto* edit = qobject_cast<QLineEdit*>(peer_->controls[id].data())) {
        peer_->updating = true;
        edit->setText(detail::FromAnsi(v.text));
        peer_->updating = false;
    }
}

void Dialog::ToggleCheck(int id) {
    const ControlTemplate* c = FindControl(template_, id);
    if (!c || c->kind != ControlKind::CheckBox) return;
    SetChecked(id, !IsChecked(id));
    OnCommand(id);  // a check box tells its dialog when it is clicked
}

void Dialog::Press(int id) { OnCommand(id); }

void Dialog::PressEscape() { OnCommand(IdCancel); }

}  // namespace plat
