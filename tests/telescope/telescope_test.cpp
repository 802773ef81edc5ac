// The telescope model on its own: a fake sky view, a fake photometer and a virtual
// clock for the timers it asks for; no window.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "telescope/telescope.h"

namespace zelt {
namespace {

// The order fixes what each digit of Rig::Enabled stands for. The sixth is Tracking, so 111110111
// means that Tracking alone is locked.
constexpr int AllButtons[] = {IdNorth, IdSouth, IdEast, IdWest, IdDome,
                              IdTracking, IdSlewRate, IdMonitor, IdSetCoordinates};
constexpr int MotionIds[] = {IdSlewRate, IdNorth, IdSouth, IdEast, IdWest, IdMonitor, IdSetCoordinates};

// What the model asked of the outside, with a sky view that moves one unit a step.
class World {
public:
    // Replaces the telescope's hooks with lambdas that record the calls or give canned answers.
    // They capture this, so a World must stay at the address where it was built.
    explicit World(Telescope& t) : t_(t) {
        TelescopeHooks& h = t.Hooks;
        // Starting a timer that already runs replaces its entry, so its next tick is a full period
        // from now.
        h.StartTimer = [this](int id, unsigned ms) { timers[id] = Timer{ms, now + ms}; };
        h.StopTimer = [this](int id) { timers.erase(id); };
        h.Redraw = [this] { ++redraws; };
        // Answers with the new value of the coordinate that moves: declination for north and
        // south, right ascension for east, west and drift. South and west subtract the step.
        h.MoveView = [this](MotionKind kind) -> std::optional<Real> {
            moves.push_back(kind);
            const Real sign = kind == MotionSouth || kind == MotionWest ? -1.0L : 1.0L;
            return (kind == MotionNorth || kind == MotionSouth ? t_.State().PointingDec
                                                                : t_.State().PointingRA) +
                   sign * step;
        };
        h.DriftUnseen = [this]() -> std::optional<Real> {
            ++unseenDrifts;
            return t_.State().PointingRA + step;
        };
        // The position is ignored. The canned distance is what the model turns into the length of
        // the slew.
        h.SelectField = [this](Real, Real) { return fieldDistance; };
        h.ShowMessage = [this](const std::string& text) { messages.push_back(text); };
        h.RefreshView = [this] { ++refreshes; };
        h.MoveStep = [this] { return moveStep; };
        h.SetMoveStep = [this](uint8_t s) { moveStep = s; };
        h.EnablePhotometer = [this](bool on) { photometer = on; };
        h.ReadingUnderway = [this] { return reading; };
        h.MoveEnded = [this](MotionKind kind) { released.push_back(kind); };
    }

    // Delivers every tick due within the next ms milliseconds, in time order.
    void Advance(unsigned ms) {
        // Jumps from tick to tick instead of counting milliseconds. Since `at` starts at end + 1,
        // a tick due exactly at the end is still delivered. When two are due together the lower id
        // goes first, because the map is ordered and the comparison is strict. An id of 0 stands
        // for nothing due.
        const unsigned long long end = now + ms;
        for (;;) {
            int due = 0;
            unsigned long long at = end + 1;
            for (const auto& [id, timer] : timers)
                if (timer.next < at) {
                    at = timer.next;
                    due = id;
                }
            if (due == 0) break;
            now = at;
            // The next tick is booked before the call because Tick may stop or restart this timer.
            // Booking it afterwards would bring a stopped timer back or overwrite a new start.
            timers[due].next = now + timers[due].period;
            t_.Tick(due);
        }
        now = end;
    }

    // Empty when the timer is not running, which is how the tests check that it was stopped.
    std::optional<unsigned> Period(int id) const {
        auto it = timers.find(id);
        return it == timers.end() ? std::nullopt : std::optional<unsigned>(it->second.period);
    }

    // The next tick is an absolute time on the virtual clock, not a time left to wait.
    struct Timer {
        unsigned period = 0;
        unsigned long long next = 0;
    };
    std::map<int, Timer> timers;
    unsigned long long now = 0;
    Real step = 1.0L / 1024;  // exact in sums
    Real fieldDistance = 0.0L;
    uint8_t moveStep = 1;
    bool photometer = false;
    bool reading = false;
    int redraws = 0, refreshes = 0, unseenDrifts = 0;
    // `moves` holds the steps asked of the visible sky view, `released` the kinds of motion
    // reported as ended, both in order of arrival.
    std::vector<MotionKind> moves, released;
    std::vector<std::string> messages;

private:
    Telescope& t_;
};

// A telescope with its world, pointing at 8.5 h, +20 degrees.
struct Rig {
    // The start pointing is given in radians, while SlewTo and the state count in hours and
    // degrees.
    Rig() { t.SetStartPointing(CoordPair{8.5L * 2.0L * Pi / 24.0L, DegToRad(20.0L)}); }

    // Expects a closed dome. A failed ASSERT leaves this helper but not the test that called it,
    // so later checks may fail as a consequence.
    void OpenDome() {
        t.DomeCommand();
        w.Advance(101 * DomeTimerPeriod);
        ASSERT_EQ(t.State().DomeState, DomeOpen);
    }
    void OpenAndTrack() {
        OpenDome();
        t.TrackingCommand();
        ASSERT_TRUE(t.State().Tracking);
    }
    std::string Enabled() const {
        std::string s;
        for (int id : AllButtons) s += t.IsButtonEnabled(id) ? "1" : "0";
        return s;
    }

    // Must be declared before the world, whose constructor takes a reference to it and sets its
    // hooks.
    Telescope t;
    World w{t};
};

// Deriving from Rig gives each test its own telescope and clock, reachable as t and w.
class TelescopeModel : public ::testing::Test, protected Rig {};

// Buttons in the order N S E W, Dome, Tracking, Slew Rate, Monitor, Set Coordinates.
TEST_F(TelescopeModel, TheButtonsEnabledAfterEachRoad) {
    struct Case {
        const char* road;
        void (*go)(Rig&);
        const char* enabled;
    } cases[] = {
        {"fresh", [](Rig&) {}, "000010000"},
        {"dome opening", [](Rig& m) { m.t.DomeCommand(); }, "000010000"},
        {"dome open", [](Rig& m) { m.OpenDome(); }, "000011000"},
        {"tracking on", [](Rig& m) { m.OpenAndTrack(); }, "111111111"},
        {"tracking on and off",
         [](Rig& m) {
             m.OpenAndTrack();
             m.t.TrackingCommand();
         },
         "000011000"},
        {"holding east",
         [](Rig& m) {
             // A running move locks Tracking alone. The direction buttons stay enabled, so another
             // one can take over.
             m.OpenAndTrack();
             m.t.BeginMove(MotionEast);
         },
         "111110111"},
        {"east released",
         [](Rig& m) {
             m.OpenAndTrack();
             m.t.BeginMove(MotionEast);
             m.t.EndMove();
         },
         "111111111"},
        {"slewing",
         [](Rig& m) {
             m.OpenAndTrack();
             m.t.SlewTo(2.0L, 38.0L);
         },
         "111110111"},
        {"slew over",
         [](Rig& m) {
             m.OpenAndTrack();
             m.t.SlewTo(2.0L, 38.0L);
             // The canned field distance is 0 here, so the slew lasts its bare 2000 ms.
             m.w.Advance(2000);
         },
         "111111111"},
        {"closing",
         [](Rig& m) {
             m.OpenAndTrack();
             m.t.DomeCommand();
         },
         "000010000"},
        {"closed with tracking on, as the view shows it",
         [](Rig& m) {
             m.OpenAndTrack();
             m.t.DomeCommand();
             m.w.Advance(101 * DomeTimerPeriod);
             // In the program this call comes when the sky view shows the closed dome. There is no
             // view here, so the test makes it. It gives the Tracking button back while tracking
             // is on.
             m.t.ClosedDomeShown();
         },
         "000011000"},
        {"closed, tracking then off",
         [](Rig& m) {
             m.OpenAndTrack();
             m.t.DomeCommand();
             m.w.Advance(101 * DomeTimerPeriod);
             m.t.ClosedDomeShown();
             m.t.TrackingCommand();
         },
         "000010000"},
        {"locked by a reading",
         [](Rig& m) {
             m.OpenAndTrack();
             m.t.LockButtons(true);
         },
         "000000000"},
        {"unlocked during a slew",
         [](Rig& m) {
             m.OpenAndTrack();
             m.t.SlewTo(2.0L, 38.0L);
             m.t.LockButtons(true);
             // Unlocking works the buttons out again from the state rather than enabling them all,
             // so Tracking stays locked until the slew ends.
             m.t.LockButtons(false);
         },
         "111110111"},
        {"a slew ending during a reading",
         [](Rig& m) {
             m.OpenAndTrack();
             m.t.SlewTo(2.0L, 38.0L);
             m.t.LockButtons(true);
             // The flag has to be up before the clock reaches the slew's last tick: the model asks
             // it then, and leaves the buttons locked.
             m.w.reading = true;
             m.w.Advance(2000);
         },
         "000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        // Every road starts from a fresh telescope, so no row depends on the one before it.
        Rig rig;
        c.go(rig);
        EXPECT_EQ(rig.Enabled(), c.enabled);
    }
}

// Thirty ticks move the dome by 0.30, so a tick is worth 0.01. After 100 of them the dome still
// counts as opening, and the next tick sets it open with a fraction of exactly 1.
TEST_F(TelescopeModel, DomeOpensOnTheHundredAndFirstTickAndReversesFromWhereItStood) {
    t.DomeCommand();
    EXPECT_EQ(w.Period(DomeTimerId), DomeTimerPeriod);
    w.Advance(100 * DomeTimerPeriod);
    EXPECT_EQ(t.State().DomeState, DomeOpening);
    w.Advance(DomeTimerPeriod);
    EXPECT_EQ(t.State().DomeState, DomeOpen);
    EXPECT_EQ(t.State().DomeFraction, 1.0L);
    EXPECT_FALSE(w.Period(DomeTimerId));
    EXPECT_EQ(w.Period(MotionTimerId), t.State().DriftPeriod);  // the drift begins
    EXPECT_TRUE(t.IsMonitorLampLit());

    t.DomeCommand();
    w.Advance(30 * DomeTimerPeriod);
    t.DomeCommand();  // back to opening, from 0.70
    EXPECT_EQ(t.State().DomeState, DomeOpening);
    EXPECT_NEAR(static_cast<double>(t.State().DomeFraction), 0.70, 1e-9);
    // From 0.70 the way back is 30 ticks of 0.01, and one more is allowed for the rounding of the
    // sums.
    w.Advance(31 * DomeTimerPeriod);
    EXPECT_EQ(t.State().DomeState, DomeOpen);
}

// Up to rate 4 the period shrinks: 500 / 4 = 125 ms. Beyond that it stays at 125 ms and the step
// grows, so rate 16 is a step of 4. The rows follow the cycle of SlewRateCommand, called at the
// end of each pass, and must keep that order.
TEST_F(TelescopeModel, MovesStepOncePerTickAtTheSlewRatesPeriod) {
    OpenAndTrack();
    struct Case {
        uint8_t shownBefore;
        unsigned period;
        uint8_t moveStep;
    } cases[] = {{4, 125, 1}, {8, 125, 2}, {16, 125, 4}, {1, 500, 1}, {2, 250, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shownBefore));
        ASSERT_EQ(t.SlewRateShown(), c.shownBefore);
        EXPECT_EQ(w.moveStep, c.moveStep);
        const Real dec = t.State().PointingDec;
        w.moves.clear();
        t.BeginMove(MotionNorth);
        EXPECT_TRUE(t.IsMotionLampLit(MotionNorth));
        EXPECT_EQ(w.Period(MotionTimerId), c.period);
        w.Advance(c.period - 1);
        EXPECT_TRUE(w.moves.empty());  // the first step comes one period after the press
        // Together with the wait above this makes three whole periods, at 125 ms 124 + 1 + 250 =
        // 375, hence three steps.
        w.Advance(1 + 2 * c.period);
        EXPECT_EQ(w.moves, (std::vector<MotionKind>{MotionNorth, MotionNorth, MotionNorth}));
        EXPECT_EQ(t.State().PointingDec, dec + 3 * w.step);
        t.EndMove();
        EXPECT_FALSE(t.IsMotionLampLit(MotionNorth));
        EXPECT_EQ(w.released.back(), MotionNorth);
        EXPECT_FALSE(w.Period(MotionTimerId));
        EXPECT_EQ(t.State().Motion, MotionNone);
        t.SlewRateCommand();
    }
}

TEST_F(TelescopeModel, AnotherDirectionEndsTheRunningMoveAndAClosingDomeEndsAHeldOne) {
    OpenAndTrack();
    t.BeginMove(MotionEast);
    // No EndMove comes between the two presses. The model itself must end the first move and
    // report it, or the East lamp would stay lit.
    t.BeginMove(MotionSouth);
    EXPECT_EQ(w.released, std::vector<MotionKind>{MotionEast});
    EXPECT_FALSE(t.IsMotionLampLit(MotionEast));
    EXPECT_TRUE(t.IsMotionLampLit(MotionSouth));
    t.DomeCommand();
    EXPECT_EQ(w.released, (std::vector<MotionKind>{MotionEast, MotionSouth}));
    EXPECT_FALSE(t.State().Moving);
    EXPECT_FALSE(w.photometer);
}

// The length is 2000 ms plus 30 ms a degree, rounded: 0.766 degrees gives 22.98, so 2023 ms. A
// negative distance counts as 0, and one too long for an unsigned stops at its largest value
// instead of wrapping round.
TEST_F(TelescopeModel, SlewTimesAreTwoSecondsAndThirtyMillisecondsADegree) {
    struct Case {
        Real distance;
        unsigned period;
    } cases[] = {{0.0L, 2000}, {0.766L, 2023}, {10.0L, 2300}, {-1.0L, 2000}, {2e8L, 4294967295u}};
    for (const Case& c : cases) EXPECT_EQ(SlewPeriod(c.distance), c.period) << static_cast<double>(c.distance);

    OpenAndTrack();
    t.MonitorCommand();  // the photometer view: its controls come back after the slew
    // Has to be set before SlewTo, which asks for the distance when it starts the timer.
    w.fieldDistance = 0.766L;
    t.SlewTo(2.0L, 38.0L);
    EXPECT_EQ(t.State().PointingRA, 2.0L);
    EXPECT_EQ(t.State().PointingDec, 38.0L);
    EXPECT_EQ(t.State().Motion, MotionSlew);
    EXPECT_TRUE(t.IsMotionLampLit(MotionSlew));
    EXPECT_EQ(w.messages.back(), "Telescope is Slewing");
    // Cleared by hand, so that finding it true at the end proves that the end of the slew switched
    // the photometer on.
    w.photometer = false;
    w.Advance(2022);
    EXPECT_EQ(t.State().Motion, MotionSlew);
    w.Advance(1);
    EXPECT_EQ(t.State().Motion, MotionNone);
    EXPECT_FALSE(t.State().Moving);
    EXPECT_FALSE(w.Period(MotionTimerId));
    EXPECT_FALSE(t.IsMotionLampLit(MotionSlew));
    EXPECT_TRUE(w.photometer);
}

// With no view to hold there is no timer and no message, and the motion stays the drift the
// telescope began with.
TEST_F(TelescopeModel, ASlewBehindAClosedDomeOnlyMovesThePointing) {
    t.SlewTo(2.0L, 38.0L);
    EXPECT_EQ(t.State().PointingRA, 2.0L);
    EXPECT_EQ(t.State().Motion, MotionDrift);
    EXPECT_FALSE(w.Period(MotionTimerId));
    EXPECT_TRUE(w.messages.empty());
}

TEST_F(TelescopeModel, TheSkyDriftsWithTrackingOffAlsoBehindAClosedDome) {
    t.SetDriftPeriod(2085);
    OpenDome();
    const Real ra = t.State().PointingRA;
    w.Advance(3 * 2085);
    EXPECT_EQ(w.moves, (std::vector<MotionKind>{MotionDrift, MotionDrift, MotionDrift}));
    EXPECT_EQ(t.State().PointingRA, ra + 3 * w.step);

    t.DomeCommand();
    // Closing takes 101 ticks of 20 ms, 2020 ms in all. That is shorter than one drift period of
    // 2085 ms, so no drift step falls into it and the count of visible moves stays at three.
    w.Advance(101 * DomeTimerPeriod);
    ASSERT_EQ(t.State().DomeState, DomeClosed);
    const Real closed = t.State().PointingRA;
    const int drifts = w.unseenDrifts;
    w.Advance(2 * 2085);
    EXPECT_EQ(w.unseenDrifts, drifts + 2);
    EXPECT_EQ(w.moves.size(), 3u);  // unseen: the view is not repainted
    EXPECT_EQ(t.State().PointingRA, closed + 2 * w.step);

    // A direction step needs tracking; tracking holds the sky still.
    OpenDome();
    w.moves.clear();
    t.BeginMove(MotionEast);
    // At the starting rate this would be eight steps of 125 ms. With tracking off neither a step
    // nor a drift may come while the button is held.
    w.Advance(1000);
    EXPECT_TRUE(w.moves.empty());
    t.EndMove();
    t.TrackingCommand();
    EXPECT_FALSE(w.Period(MotionTimerId));
}

}  // namespace
}  // namespace zelt
