#include <gtest/gtest.h>

#include <memory>

#include "platform_fixture.h"

namespace plat_test {
namespace {

class TimerTest : public PlatformTest {
protected:
    void SetUp() override {
        main = std::make_unique<LogWindow>(nullptr, "main", &log);
        main->SetKind(plat::WindowKind::Frame);
        main->SetClientSize(100, 80);
        main->Create();
        pt::PumpPaints();
        log.clear();
    }
    std::unique_ptr<LogWindow> main;
};

TEST_F(TimerTest, DueTimersComeInTheOrderTheyFallDue) {
    main->StartTimer(1, 30);
    main->StartTimer(2, 20);
    main->StartTimer(3, 20);  // due with timer 2: comes after it, being started later
    pt::AdvanceTime(60);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "main: timer 2 at 20", "main: timer 3 at 20", "main: timer 1 at 30",
                       "main: timer 2 at 40", "main: timer 3 at 40", "main: timer 1 at 60",
                       "main: timer 2 at 60", "main: timer 3 at 60"}));
    EXPECT_EQ(pt::Now(), 60u);
}

TEST_F(TimerTest, NothingFiresBeforeItsTime) {
    main->StartTimer(1, 100);
    pt::AdvanceTime(99);
    EXPECT_TRUE(log.empty());
    pt::AdvanceTime(1);
    EXPECT_EQ(log, std::vector<std::string>{"main: timer 1 at 100"});
}

TEST_F(TimerTest, StartingARunningTimerReplacesItsPeriodAndRestartsTheCount) {
    main->StartTimer(1, 100);
    pt::AdvanceTime(70);
    main->StartTimer(1, 50);  // due at 120 now, not at 100
    pt::AdvanceTime(100);
    EXPECT_EQ(log, (std::vector<std::string>{"main: timer 1 at 120", "main: timer 1 at 170"}));
}

TEST_F(TimerTest, AHandlerMayChangeOrStopTimers) {
    int ticks = 0;
    main->onTimer = [&](int id) {
        if (id != 1) return;
        if (++ticks == 2) main->StartTimer(1, 500);  // a slower pace from the second tick on
        if (ticks == 3) main->StopTimer(1);
    };
    main->StartTimer(1, 10);
    pt::AdvanceTime(2000);
    EXPECT_EQ(log, (std::vector<std::string>{"main: timer 1 at 10", "main: timer 1 at 20", "main: timer 1 at 520"}));
    EXPECT_FALSE(main->TimerRunning(1));
}

TEST_F(TimerTest, PaintsComeBeforeTheNextTimerMessage) {
    main->onTimer = [&](int) { main->Invalidate(); };
    main->StartTimer(4, 10);
    pt::AdvanceTime(20);
    EXPECT_EQ(log, (std::vector<std::string>{"main: timer 4 at 10", "main: paint", "main: timer 4 at 20", "main: paint"}));
}

TEST_F(TimerTest, ADestroyedWindowsTimersStop) {
    main->StartTimer(1, 10);
    EXPECT_TRUE(main->TimerRunning(1));
    main->Destroy();
    log.clear();
    pt::AdvanceTime(100);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(main->TimerRunning(1));
}

}  // namespace
}  // namespace plat_test
