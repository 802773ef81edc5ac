#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <memory>

#include "platform/qt/backend_peers.h"
#include "platform_fixture.h"

namespace plat_test {
namespace {

class Hooks : public plat::MouseHooks {
public:
    void OnMouseDown() override { seen += "D"; }
    void OnMouseUp() override { seen += "U"; }
    void OnDoubleClick() override { seen += "2"; }
    std::string seen;
};

class ButtonTest : public PlatformTest {
protected:
    void SetUp() override {
        panel = std::make_unique<LogWindow>(nullptr, "panel", &log);
        panel->SetKind(plat::WindowKind::Frame);
        panel->SetClientSize(160, 435);
        panel->Create();
        north = &panel->AddButton(101, "N", 60, 100, 40, 25);
        dome = &panel->AddButton(105, "Dome", 10, 10, 70, 25);
        north->SetMouseHooks(&hooks);
        log.clear();
    }
    // A real mouse event on the button's widget.
    void Mouse(plat::PushButton* b, QEvent::Type type, QPoint at) {
        QWidget* w = b->PeerOf()->widget;
        QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }
    std::unique_ptr<LogWindow> panel;
    plat::PushButton* north = nullptr;
    plat::PushButton* dome = nullptr;
    Hooks hooks;
};

TEST_F(ButtonTest, AHookedButtonGivesItsMouseToTheHooksOnly) {
    north->MouseDown();
    north->MouseUp(false);  // released away from the button: not seen
    north->MouseUp(true);
    north->DoubleClick();
    north->Click();
    EXPECT_EQ(hooks.seen, "DU2DU");
    EXPECT_TRUE(log.empty());  // never a click command
}

TEST_F(ButtonTest, ADisabledButtonSeesNothing) {
    north->Enable(false);
    dome->Enable(false);
    north->MouseDown();
    north->MouseUp();
    north->DoubleClick();
    north->Click();
    dome->Click();
    EXPECT_EQ(hooks.seen, "");
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(north->PeerOf()->widget->isEnabled());
    north->Enable(true);
    north->MouseDown();
    EXPECT_EQ(hooks.seen, "D");
}

TEST_F(ButtonTest, APlainButtonSendsItsCommandOnAClickOverIt) {
    dome->Click();
    dome->MouseDown();
    dome->MouseUp(false);  // dragged off before release: no command
    dome->MouseDown();
    dome->MouseUp(true);
    EXPECT_EQ(log, (std::vector<std::string>{"panel: command 105", "panel: command 105"}));
    EXPECT_EQ(panel->Button(105), dome);
    EXPECT_EQ(panel->Button(999), nullptr);
}

TEST_F(ButtonTest, TheWidgetOfAHookedButtonShowsNoPressedLook) {
    QPushButton* w = north->PeerOf()->widget;
    EXPECT_EQ(w->geometry(), QRect(60, 100, 40, 25));
    Mouse(north, QEvent::MouseButtonPress, {5, 5});
    EXPECT_FALSE(w->isDown());
    Mouse(north, QEvent::MouseButtonRelease, {200, 5});  // away from the button
    Mouse(north, QEvent::MouseButtonPress, {5, 5});
    Mouse(north, QEvent::MouseButtonRelease, {5, 5});
    Mouse(north, QEvent::MouseButtonDblClick, {5, 5});
    EXPECT_EQ(hooks.seen, "DDU2");
    EXPECT_TRUE(log.empty());
    Mouse(dome, QEvent::MouseButtonPress, {5, 5});
    EXPECT_TRUE(dome->PeerOf()->widget->isDown());
    Mouse(dome, QEvent::MouseButtonRelease, {5, 5});
    EXPECT_EQ(log, std::vector<std::string>{"panel: command 105"});
}

}  // namespace
}  // namespace plat_test
