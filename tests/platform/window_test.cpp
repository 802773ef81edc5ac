#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <memory>

#include "platform/qt/backend_peers.h"
#include "platform/qt/widgets.h"
#include "platform_fixture.h"

namespace plat_test {
namespace {

plat::MenuResource TestMenu() {
    using plat::MenuItem;
    MenuItem help{.text = "&Help", .rightJustified = true,
                  .items = {{.id = 901, .text = "On &Help"}, {.separator = true}, {.id = 999, .text = "&About"}}};
    return {{.id = 101, .text = "&Log In..."}, {.id = 102, .text = "&Start", .grayed = true}, {.id = 120, .text = "&Quit"}, help};
}

class WindowTest : public PlatformTest {
protected:
    std::unique_ptr<LogWindow> MakeFrame(bool create = true) {
        auto w = std::make_unique<LogWindow>(nullptr, "main", &log);
        w->SetKind(plat::WindowKind::Frame);
        w->SetClientSize(633, 435);
        w->SetMenu(TestMenu());
        w->SetBackground(plat::LightGrey);
        if (create) w->Create();
        return w;
    }
    LogWindow* MakeChild(plat::Window* parent, const std::string& name, plat::Rect box, bool border, bool create = true) {
        auto* w = new LogWindow(parent, name, &log);
        w->SetKind(plat::WindowKind::Child);
        plat::WindowStyle style;
        style.border = border;
        w->SetStyle(style);
        w->SetPosition(box.left, box.top);
        w->SetSize(box.Width(), box.Height());
        if (create) w->Create();
        return w;
    }
};

TEST_F(WindowTest, AFramesClientAreaBelowItsMenuBarHasTheWantedSize) {
    auto main = MakeFrame();
    EXPECT_EQ(main->ClientWidth(), 633);
    EXPECT_EQ(main->ClientHeight(), 435);
    EXPECT_EQ(main->Pixels().Width(), 633);
    EXPECT_EQ(main->Pixels().Height(), 435);
    plat::Window::Peer* p = main->PeerOf();
    ASSERT_TRUE(p && p->menuBar && p->client && p->outer);
    EXPECT_GT(p->menuHeight, 10);
    EXPECT_EQ(p->client->geometry(), QRect(0, p->menuHeight, 633, 435));
    EXPECT_EQ(p->outer->size(), QSize(633, 435 + p->menuHeight));
    // The Help pop-up sits at the right end of the bar, the commands at the left.
    ASSERT_TRUE(p->corner);
    EXPECT_EQ(p->menuBar->cornerWidget(Qt::TopRightCorner), p->corner.data());
    ASSERT_EQ(p->corner->actions().size(), 1);
    EXPECT_EQ(p->corner->actions()[0]->text(), "&Help");
    EXPECT_EQ(p->menuBar->actions().size(), 3);
    EXPECT_EQ(log.front(), "main: size 633x435");
}

TEST_F(WindowTest, MenuCommandsFollowTheirEnabledState) {
    auto main = MakeFrame();
    log.clear();
    EXPECT_FALSE(main->MenuItemEnabled(102));
    EXPECT_FALSE(main->ChooseMenuItem(102));
    EXPECT_TRUE(main->ChooseMenuItem(999));
    main->EnableMenuItem(102, true);
    main->EnableMenuItem(101, false);
    main->DrawMenuBar();
    EXPECT_TRUE(main->ChooseMenuItem(102));
    EXPECT_FALSE(main->ChooseMenuItem(101));
    EXPECT_FALSE(main->ChooseMenuItem(555));  // not in the menu
    EXPECT_EQ(log, (std::vector<std::string>{"main: command 999", "main: command 102"}));
    EXPECT_FALSE(main->PeerOf()->actions.at(101)->isEnabled());
    EXPECT_TRUE(main->PeerOf()->actions.at(102)->isEnabled());
    main->PeerOf()->actions.at(120)->trigger();  // the user's choice reaches the window too
    EXPECT_EQ(log.back(), "main: command 120");
}

TEST_F(WindowTest, AChildWithABorderHasAClientAreaTwoPixelsSmaller) {
    auto main = MakeFrame();
    LogWindow* sky = MakeChild(main.get(), "sky", {160, 20, 475, 335}, true);
    LogWindow* panel = MakeChild(main.get(), "panel", {0, 0, 160, 435}, false);
    EXPECT_EQ(sky->ClientWidth(), 313);
    EXPECT_EQ(sky->ClientHeight(), 313);
    EXPECT_EQ(panel->ClientWidth(), 160);
    EXPECT_EQ(panel->ClientHeight(), 435);
    EXPECT_EQ(sky->PeerOf()->outer->geometry(), QRect(160, 20, 315, 315));
    EXPECT_EQ(sky->PeerOf()->client->geometry(), QRect(1, 1, 313, 313));
    EXPECT_EQ(sky->PeerOf()->outer->parentWidget(), main->PeerOf()->client.data());
    EXPECT_EQ(main->Children(), (std::vector<plat::Window*>{sky, panel}));
}

TEST_F(WindowTest, PaintComesOnlyWhenAsked) {
    auto main = MakeFrame();
    EXPECT_TRUE(main->NeedsPaint());
    EXPECT_EQ(main->paints, 0);  // delivered by the loop, not by Create
    pt::PumpPaints();
    EXPECT_EQ(main->paints, 1);
    pt::PumpPaints();
    EXPECT_EQ(main->paints, 1);
    // Immediate drawing shows at once and asks for no paint.
    main->Dc().FillRect({0, 0, 10, 10}, plat::Red);
    EXPECT_FALSE(main->NeedsPaint());
    EXPECT_EQ(main->Pixels().Pixel(5, 5), plat::Red);
    main->Invalidate(false);  // no erase: the backing image keeps the drawing
    main->UpdateNow();
    EXPECT_EQ(main->paints, 2);
    EXPECT_EQ(main->Pixels().Pixel(5, 5), plat::Red);
    main->Invalidate(true);
    pt::PumpPaints();
    EXPECT_EQ(main->paints, 3);
    EXPECT_EQ(main->Pixels().Pixel(5, 5), plat::LightGrey);
}

TEST_F(WindowTest, AHiddenWindowIsPaintedWhenShown) {
    auto main = MakeFrame();
    auto* viewer = new LogWindow(main.get(), "viewer", &log);
    viewer->SetKind(plat::WindowKind::Popup);
    plat::WindowStyle style;
    style.visible = false;
    viewer->SetStyle(style);
    viewer->SetSize(200, 100);
    viewer->Create();
    pt::PumpPaints();
    EXPECT_EQ(viewer->paints, 0);
    EXPECT_FALSE(viewer->IsVisible());
    viewer->Show(true);
    pt::PumpPaints();
    EXPECT_EQ(viewer->paints, 1);
}

TEST_F(WindowTest, DestroyTellsTheParentAboutEachChildThenEndsTheLoop) {
    auto main = MakeFrame();
    LogWindow* a = MakeChild(main.get(), "a", {0, 0, 100, 100}, false);
    MakeChild(a, "a1", {0, 0, 50, 50}, false);
    LogWindow* b = MakeChild(main.get(), "b", {100, 0, 200, 100}, true);
    auto* popup = new LogWindow(main.get(), "popup", &log);
    popup->SetKind(plat::WindowKind::Popup);
    popup->SetSize(100, 100);
    popup->Create();
    b->StartTimer(7, 10);
    log.clear();
    main->Destroy();
    EXPECT_EQ(log, (std::vector<std::string>{
                       "popup: destroy",
                       "main: child destroyed a", "a: child destroyed a1", "a1: destroy", "a: destroy",
                       "main: child destroyed b", "b: destroy",
                       "main: destroy"}));
    EXPECT_TRUE(pt::MessageLoopEnded());
    EXPECT_TRUE(a->IsDestroyed());
    EXPECT_TRUE(popup->IsDestroyed());
    EXPECT_EQ(a->PeerOf(), nullptr);
    log.clear();
    pt::AdvanceTime(100);
    EXPECT_TRUE(log.empty());
    main->Destroy();  // once only
    EXPECT_TRUE(log.empty());
}

TEST_F(WindowTest, DestroyingOneChildTellsItsParent) {
    auto main = MakeFrame();
    LogWindow* sky = MakeChild(main.get(), "sky", {160, 20, 475, 335}, true);
    log.clear();
    sky->Destroy();
    EXPECT_EQ(log, (std::vector<std::string>{"main: child destroyed sky", "sky: destroy"}));
    EXPECT_FALSE(pt::MessageLoopEnded());
    EXPECT_FALSE(main->IsDestroyed());
}

TEST_F(WindowTest, AFrameWithoutSystemMenuIgnoresCloseRequests) {
    auto main = MakeFrame();
    auto* viewer = new LogWindow(main.get(), "viewer", &log);
    viewer->SetKind(plat::WindowKind::Popup);
    plat::WindowStyle style;
    style.systemMenu = true;
    viewer->SetStyle(style);
    viewer->SetSize(200, 100);
    viewer->Create();
    EXPECT_FALSE(main->PeerOf()->outer->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(viewer->PeerOf()->outer->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    log.clear();
    QCloseEvent close;
    QCoreApplication::sendEvent(main->PeerOf()->outer, &close);
    EXPECT_FALSE(main->IsDestroyed());
    QCloseEvent close2;
    QCoreApplication::sendEvent(viewer->PeerOf()->outer, &close2);
    EXPECT_TRUE(viewer->IsDestroyed());
    EXPECT_EQ(log, std::vector<std::string>{"viewer: destroy"});  // a pop-up is no child
}

// A pop-up that asks for it is deleted, object and images, at the next turn of the
// loop after it was destroyed: closed by the user, or with its owner.
TEST_F(WindowTest, APopupDeletedWhenDestroyedGoesAtTheNextTurnOfTheLoop) {
    auto main = MakeFrame();
    struct Viewer : LogWindow {
        using LogWindow::LogWindow;
        ~Viewer() override { ++*deleted; }
        int* deleted = nullptr;
    };
    int deleted = 0;
    auto open = [&](const char* name) {
        auto* v = new Viewer(main.get(), name, &log);
        v->deleted = &deleted;
        v->SetKind(plat::WindowKind::Popup);
        plat::WindowStyle style;
        style.systemMenu = true;
        v->SetStyle(style);
        v->SetSize(550, 400);
        v->DeleteWhenDestroyed();
        v->Create();
        return v;
    };
    pt::PumpPaints();
    const std::size_t windows = pt::LiveWindowCount(), pixels = pt::LiveBackingPixels();
    Viewer* a = open("a");
    EXPECT_EQ(pt::LiveWindowCount(), windows + 1);
    EXPECT_GT(pt::LiveBackingPixels(), pixels);
    QCloseEvent close;
    QCoreApplication::sendEvent(a->PeerOf()->outer, &close);  // the close button
    EXPECT_TRUE(a->IsDestroyed());
    EXPECT_EQ(deleted, 0);  // still there while the handler that closed it runs
    pt::PumpPaints();
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(pt::LiveWindowCount(), windows);
    EXPECT_EQ(pt::LiveBackingPixels(), pixels);
    EXPECT_TRUE(main->Children().empty());

    open("b");
    log.clear();
    main->Destroy();
    EXPECT_EQ(log, (std::vector<std::string>{"b: destroy", "main: destroy"}));
    pt::PumpPaints();
    EXPECT_EQ(deleted, 2);
    open("c")->Destroy();
    main.reset();  // deleted with its owner before the loop came round: once only
    EXPECT_EQ(deleted, 3);
    pt::PumpPaints();
    EXPECT_EQ(deleted, 3);
}

TEST_F(WindowTest, ResizingGivesASizeNoticeAndPaintsOnlyWhatItUncovered) {
    auto main = MakeFrame();
    pt::PumpPaints();
    main->Dc().FillRect({0, 0, 633, 435}, plat::Red);
    log.clear();
    main->SetClientSize(700, 500);
    EXPECT_EQ(main->ClientWidth(), 700);
    EXPECT_EQ(main->Pixels().Height(), 500);
    pt::PumpPaints();
    EXPECT_EQ(log, (std::vector<std::string>{"main: size 700x500", "main: paint"}));
    EXPECT_EQ(main->Pixels().Pixel(10, 10), plat::Red);        // drawn before, kept
    EXPECT_EQ(main->Pixels().Pixel(650, 450), plat::LightGrey);  // uncovered, painted
    EXPECT_EQ(main->Pixels().Pixel(650, 10), plat::LightGrey);
    main->Invalidate(true);  // a whole-window request still repaints everything
    pt::PumpPaints();
    EXPECT_EQ(main->Pixels().Pixel(10, 10), plat::LightGrey);
}

class ScrollTest : public WindowTest {
protected:
    void SetUp() override {
        main = MakeFrame();
        viewer = new LogWindow(main.get(), "viewer", &log);
        viewer->SetKind(plat::WindowKind::Popup);
        plat::WindowStyle style;
        style.scrollBars = true;
        viewer->SetStyle(style);
        viewer->SetSize(550, 400);
        viewer->Create();
        viewer->SetScrollUnits(8, 10);
        viewer->SetScrollRange(30, 50);
        viewer->SetScrollPage(5, 12);
        pt::PumpPaints();
    }
    std::unique_ptr<LogWindow> main;
    LogWindow* viewer = nullptr;
};

TEST_F(ScrollTest, TheScrollBarsTakeTheirShareOfTheWindow) {
    const int extent = viewer->PeerOf()->vbar->width();
    EXPECT_GT(extent, 0);
    EXPECT_EQ(viewer->ClientWidth(), 550 - extent);
    EXPECT_EQ(viewer->ClientHeight(), 400 - extent);
}

TEST_F(ScrollTest, ClicksMoveByUnitsAndPagesWithinTheRange) {
    using plat::ScrollAction;
    using plat::ScrollBar;
    viewer->UserScroll(ScrollBar::Vertical, ScrollAction::LineDown);
    viewer->UserScroll(ScrollBar::Vertical, ScrollAction::PageDown);
    EXPECT_EQ(viewer->Scroll().yPos, 13);
    viewer->UserScroll(ScrollBar::Vertical, ScrollAction::PageUp);
    viewer->UserScroll(ScrollBar::Vertical, ScrollAction::PageUp);
    EXPECT_EQ(viewer->Scroll().yPos, 0);
    viewer->UserScroll(ScrollBar::Horizontal, ScrollAction::Thumb, 99);
    EXPECT_EQ(viewer->Scroll().xPos, 30);
    viewer->UserScroll(ScrollBar::Horizontal, ScrollAction::LineUp);
    EXPECT_EQ(viewer->Scroll().xPos, 29);
    EXPECT_EQ(viewer->PeerOf()->hbar->value(), 29);
    pt::PumpPaints();
    EXPECT_EQ(viewer->paintOrigin, (plat::Point{-29 * 8, 0}));
    viewer->SetScrollRange(10, 0);  // the position comes back within the range
    EXPECT_EQ(viewer->Scroll().xPos, 10);
}

TEST_F(ScrollTest, TheThumbCountsWhenReleased) {
    QScrollBar* bar = viewer->PeerOf()->vbar;
    bar->setSliderDown(true);
    bar->setSliderPosition(20);  // dragging: nothing moves yet
    EXPECT_EQ(viewer->Scroll().yPos, 0);
    bar->setSliderDown(false);
    EXPECT_EQ(viewer->Scroll().yPos, 20);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(viewer->Scroll().yPos, 21);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(viewer->Scroll().yPos, 33);
    EXPECT_EQ(bar->value(), 33);
}

}  // namespace
}  // namespace plat_test
