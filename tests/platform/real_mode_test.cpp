// The layer outside a test session, as the program runs it: real timers, paints
// delivered by the event loop, modal Qt dialogs and message boxes (offscreen).
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "platform/qt/backend_peers.h"
#include "platform/message_box.h"
#include "platform/qt/widgets.h"
#include "platform_fixture.h"

namespace plat_test {
namespace {

// Runs the event loop until done() holds or a second has passed.
bool LoopUntil(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

void SendKey(QWidget* w, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
}

std::unique_ptr<LogWindow> RealFrame(std::vector<std::string>* log) {
    auto w = std::make_unique<LogWindow>(nullptr, "main", log);
    w->SetKind(plat::WindowKind::Frame);
    w->SetClientSize(200, 100);
    w->Create();
    return w;
}

TEST(RealMode, TheLoopDeliversPaintsAndTimers) {
    std::vector<std::string> log;
    auto main = RealFrame(&log);
    EXPECT_TRUE(LoopUntil([&] { return main->paints == 1; }));
    int ticks = 0;
    main->onTimer = [&](int) {
        if (++ticks == 3) main->StopTimer(9);
    };
    main->StartTimer(9, 5);
    EXPECT_TRUE(main->TimerRunning(9));
    EXPECT_TRUE(LoopUntil([&] { return !main->TimerRunning(9); }));
    EXPECT_EQ(ticks, 3);
    main->Invalidate();
    EXPECT_TRUE(LoopUntil([&] { return main->paints == 2; }));
    main->Destroy();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

plat::DialogTemplate EditTemplate() {
    using plat::ControlKind;
    plat::DialogTemplate t;
    t.name = "EDITS";
    t.caption = "Edits";
    t.x = 10;
    t.y = 20;
    t.width = 120;
    t.height = 60;
    t.controls = {
        {ControlKind::Edit, 101, "", 5, 5, 60, 12},
        {ControlKind::Edit, 102, "", 5, 20, 60, 12, plat::TextAlign::Right, true},
        {ControlKind::DefaultPushButton, plat::IdOk, "OK", 5, 40, 40, 14},
        {ControlKind::PushButton, plat::IdCancel, "Cancel", 60, 40, 40, 14},
    };
    return t;
}

class EditDialog : public plat::Dialog {
public:
    explicit EditDialog(plat::Window* owner) : plat::Dialog(owner, EditTemplate()) {}
    void SetupWindow() override {
        SetControlText(101, "ABCDEF");  // longer than the limit: kept whole
        LimitControlText(101, 4);
        LimitControlText(102, 3);
    }
};

TEST(RealMode, AnEditRefusesTypingBeyondItsLimit) {
    std::vector<std::string> log;
    auto main = RealFrame(&log);
    EditDialog d(main.get());
    std::string before, afterTyping, afterDeleting, masked;
    QTimer::singleShot(0, [&] {
        auto* dlg = d.PeerOf()->dialog.data();
        auto* a = qobject_cast<QLineEdit*>(d.PeerOf()->controls[101].data());
        auto* b = qobject_cast<QLineEdit*>(d.PeerOf()->controls[102].data());
        EXPECT_EQ(dlg->size(), QSize(240, 120));
        EXPECT_EQ(a->geometry(), QRect(10, 10, 120, 24));
        EXPECT_EQ(b->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(b->alignment() & Qt::AlignRight);
        before = d.ControlText(101);
        a->setCursorPosition(6);
        SendKey(a, Qt::Key_X, "X");  // six characters, limit four: refused
        afterTyping = d.ControlText(101);
        for (int i = 0; i < 3; ++i) SendKey(a, Qt::Key_Backspace);
        SendKey(a, Qt::Key_Y, "Y");
        SendKey(a, Qt::Key_Z, "Z");  // "ABCY" is full
        afterDeleting = d.ControlText(101);
        b->insert("secret");
        masked = d.ControlText(102);
        SendKey(dlg, Qt::Key_Return);  // the default button
    });
    EXPECT_EQ(d.Execute(), plat::IdOk);
    EXPECT_EQ(before, "ABCDEF");
    EXPECT_EQ(afterTyping, "ABCDEF");
    EXPECT_EQ(afterDeleting, "ABCY");
    EXPECT_EQ(masked, "sec");
    EXPECT_EQ(d.PeerOf(), nullptr);
    main->Destroy();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(RealMode, EscapeIsCancelInADialog) {
    EditDialog d(nullptr);
    QTimer::singleShot(0, [&] { SendKey(d.PeerOf()->dialog, Qt::Key_Escape); });
    EXPECT_EQ(d.Execute(), plat::IdCancel);
}

TEST(RealMode, AMessageBoxReturnsTheButtonPressedAndAYesNoBoxIgnoresEscape) {
    bool stillShown = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "Line one\nline two");
        EXPECT_EQ(box->windowTitle(), "Caption");
        EXPECT_EQ(box->icon(), QMessageBox::Question);
        SendKey(box, Qt::Key_Escape);
        stillShown = box->isVisible();
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(plat::MessageBox(nullptr, "Line one\r\nline two", "Caption", plat::MbYesNo | plat::MbIconQuestion),
              plat::IdNo);
    EXPECT_TRUE(stillShown);
    QTimer::singleShot(0, [] { SendKey(QApplication::activeModalWidget(), Qt::Key_Escape); });
    EXPECT_EQ(plat::MessageBox(nullptr, "Sure?", "Caption", plat::MbYesNoCancel), plat::IdCancel);
}

}  // namespace
}  // namespace plat_test
