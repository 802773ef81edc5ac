// The telescope panel driven as a student would: buttons, held direction buttons and
// virtual time, read back from the panel's and the sky view's pixels and texts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "astro/angle_text.h"
#include "observatory_fixture.h"
#include "sky/star_catalog.h"

namespace zelt::testing {
namespace {

using plat::testing::AdvanceTime;

// One pixel inside each lamp is enough to read its state from the panel.
constexpr plat::Point NorthLampAt{77, 120}, SouthLampAt{77, 215}, EastLampAt{20, 167},
    WestLampAt{135, 167}, MonitorLampAt{120, 311}, SlewLampAt{77, 405};

// Adds to the observatory the reading of lamps and an independent reckoning of how long a slew
// should take.
class TelescopePanel : public Observatory {
protected:
    // Lit and Unlit each ask for an exact colour and are not opposites: a pixel that is neither
    // red nor white fails both.
    bool Lit(plat::Point p) { return PanelPixel(p.x, p.y) == plat::Red; }
    bool Unlit(plat::Point p) { return PanelPixel(p.x, p.y) == plat::White; }

    // The shortest distance from a position to a field centre, as the slew measures it.
    Real NearestFieldDistance(Real ra, Real dec) {
        // Needs the field list of a living sky view, so StartObserving has to come first. With an
        // empty list the result would stay at the largest Real.
        Real best = std::numeric_limits<Real>::max();
        for (const StarFieldEntry& e : Sky().FieldList) best = std::min(best, SkyDistance(ra, dec, e));
        return best;
    }
    unsigned SlewTime(Real ra, Real dec) {
        // The same rule as in the model: for 0.766 degrees 30 * 0.766 = 22.98 rounds to 23, giving
        // 2023 ms.
        return 2000u + static_cast<unsigned>(Round64(30.0L * NearestFieldDistance(ra, dec)));
    }
};

// The texts are compared with their padding and at the exact point where they are drawn, so a
// change in layout or width fails here too.
TEST_F(TelescopePanel, StartsClosedWithThePointingAtTheStartField) {
    StartObserving();
    EXPECT_EQ(PanelText(32, 10), "TELESCOPE");
    EXPECT_EQ(PanelText(10, 225), "Right Ascension ");
    EXPECT_EQ(PanelText(10, 260), "Declination ");
    EXPECT_EQ(PanelText(130, 305), "On");
    EXPECT_EQ(PanelText(67, 40), "  Closed ");
    EXPECT_EQ(PanelText(91, 65), " OFF ");
    EXPECT_EQ(PanelText(99, 90), "  4 ");
    // The start field lies at 8.673333 h: 0.673333 h is 40.4 minutes, and 0.4 minutes is 24
    // seconds. Likewise 0.66667 degrees is 40 arcminutes.
    EXPECT_EQ(PanelText(25, 240), "   8h 40m 24s ");
    EXPECT_EQ(PanelText(25, 275), "  19d 40' 00\" ");
    EXPECT_EQ(PanelText(20, 325), "    Monitor   ");
    EXPECT_EQ(PanelText(20, 345), "    is Off    ");
    for (plat::Point p : {NorthLampAt, SouthLampAt, EastLampAt, WestLampAt, MonitorLampAt, SlewLampAt})
        EXPECT_TRUE(Unlit(p)) << p.x << "," << p.y;
    EXPECT_EQ(PanelPixel(2, 2), plat::LightGrey);

    EXPECT_NEAR(static_cast<double>(Tel().State().PointingRA), 8.673333, 1e-12);
    EXPECT_NEAR(static_cast<double>(Tel().State().PointingDec), 19.66667, 1e-12);
    EXPECT_EQ(Sky().CurrentFieldName, "N2632.DAT");
    EXPECT_EQ(Tel().State().DriftPeriod, Sky().DriftPeriod);
    EXPECT_TRUE(Tel().DomeButton->IsEnabled());
    EXPECT_FALSE(Tel().TrackingButton->IsEnabled());
    EXPECT_TRUE(MotionButtonsEnabled(false));
    // The motion already reads as drift, but its timer waits for the dome to open for the first
    // time.
    EXPECT_FALSE(Tel().TimerRunning(MotionTimerId));
    EXPECT_EQ(Tel().State().Motion, MotionDrift);
}

TEST_F(TelescopePanel, DomeOpensOnTheHundredAndFirstTick) {
    StartObserving();
    ClickButton(IdDome);
    EXPECT_EQ(PanelText(67, 40), " Opening ");
    EXPECT_FALSE(Tel().TrackingButton->IsEnabled());
    AdvanceTime(100 * DomeTimerPeriod);
    EXPECT_EQ(Tel().State().DomeState, DomeOpening);
    // A hundred sums of the tick's share still fall short of 1, which is why one more tick is
    // needed.
    EXPECT_LT(Tel().State().DomeFraction, 1.0L);
    AdvanceTime(DomeTimerPeriod);
    EXPECT_EQ(Tel().State().DomeState, DomeOpen);
    EXPECT_EQ(Tel().State().DomeFraction, 1.0L);
    EXPECT_FALSE(Tel().TimerRunning(DomeTimerId));

    EXPECT_EQ(PanelText(67, 40), "   Open  ");
    EXPECT_EQ(PanelText(20, 325), "    Finder    ");
    EXPECT_EQ(PanelText(20, 345), "   2d 30' 00\" ");
    EXPECT_TRUE(Lit(MonitorLampAt));
    EXPECT_TRUE(Tel().TrackingButton->IsEnabled());
    // An open dome gives back Tracking alone; the motion buttons wait until tracking is on.
    EXPECT_TRUE(MotionButtonsEnabled(false));
    // Tracking is off: the drift runs from now on.
    EXPECT_EQ(Tel().State().Motion, MotionDrift);
    EXPECT_TRUE(Tel().TimerRunning(MotionTimerId));
}

// Reversing must carry on from the fraction reached. Were it to start from a full opening, closing
// would take 101 ticks instead of about 30.
TEST_F(TelescopePanel, DomeReversesHalfWayAndClosesFromWhereItStood) {
    StartObserving();
    ClickButton(IdDome);
    AdvanceTime(30 * DomeTimerPeriod);
    ClickButton(IdDome);
    EXPECT_EQ(PanelText(67, 40), " Closing ");
    EXPECT_EQ(Tel().State().DomeState, DomeClosing);
    const Real stood = Tel().State().DomeFraction;
    EXPECT_NEAR(static_cast<double>(stood), 0.30, 1e-9);
    AdvanceTime(29 * DomeTimerPeriod);
    EXPECT_EQ(Tel().State().DomeState, DomeClosing);
    // Thirty ticks would do on paper. The extra one absorbs rounding, and the fraction must end at
    // exactly 0, not slightly below.
    AdvanceTime(2 * DomeTimerPeriod);
    EXPECT_EQ(Tel().State().DomeState, DomeClosed);
    EXPECT_EQ(Tel().State().DomeFraction, 0.0L);
    EXPECT_EQ(PanelText(67, 40), "  Closed ");
}

TEST_F(TelescopePanel, HoldingEastStepsTheRightAscensionOncePerTick) {
    StartObserving();
    OpenDomeAndTrack();
    EXPECT_TRUE(MotionButtonsEnabled(true));
    const Real start = Tel().State().PointingRA;
    // One step is one pixel of the finder view, which is 315 pixels wide, at the lowest move step.
    const Real perStep = Sky().Projection.RAWidth / 315.0L;

    Tel().EastButton->MouseDown();
    EXPECT_TRUE(Lit(EastLampAt));
    EXPECT_FALSE(Tel().TrackingButton->IsEnabled());
    AdvanceTime(124);
    EXPECT_EQ(Tel().State().PointingRA, start);  // the first step comes one period after the press
    AdvanceTime(1);
    EXPECT_NEAR(static_cast<double>(Tel().State().PointingRA - start), static_cast<double>(perStep), 1e-12);
    AdvanceTime(9 * 125);
    // Ten steps have been added up by now, so the tolerance is ten times wider than for the first.
    EXPECT_NEAR(static_cast<double>(Tel().State().PointingRA - start), static_cast<double>(10 * perStep), 1e-11);
    EXPECT_EQ(PanelText(25, 240), TelescopeWindow::RAText(Tel().State().PointingRA));
    EXPECT_TRUE(Lit(MonitorLampAt));

    Tel().EastButton->MouseUp();
    const Real held = Tel().State().PointingRA;
    EXPECT_TRUE(Unlit(EastLampAt));
    EXPECT_TRUE(Tel().TrackingButton->IsEnabled());
    EXPECT_FALSE(Tel().TimerRunning(MotionTimerId));
    // With tracking on and no button held the pointing must stand still, so eight periods' worth
    // of waiting changes nothing.
    AdvanceTime(1000);
    EXPECT_EQ(Tel().State().PointingRA, held);
    EXPECT_EQ(Tel().State().Motion, MotionNone);
}

TEST_F(TelescopePanel, NorthRaisesTheDeclinationAndLightsItsLamp) {
    StartObserving();
    OpenDomeAndTrack();
    const Real start = Tel().State().PointingDec;
    Tel().NorthButton->MouseDown();
    EXPECT_TRUE(Lit(NorthLampAt));
    EXPECT_TRUE(Lit(MonitorLampAt));
    AdvanceTime(3 * 125);
    // The finder covers 2.5 degrees over 315 pixels, so three steps are 3 * 2.5 / 315, about
    // 0.0238 degrees.
    EXPECT_NEAR(static_cast<double>(Tel().State().PointingDec - start), 3 * 2.5 / 315, 1e-12);
    EXPECT_EQ(PanelText(25, 275), TelescopeWindow::DecText(Tel().State().PointingDec));
    Tel().NorthButton->MouseUp();
    EXPECT_TRUE(Unlit(NorthLampAt));
}

TEST_F(TelescopePanel, APressReleasedBeforeOneTickMovesNothing) {
    StartObserving();
    OpenDomeAndTrack();
    const Real ra = Tel().State().PointingRA;
    Tel().WestButton->MouseDown();
    // Shorter than the 125 ms period, so the release stops the timer before its first tick. The
    // long wait afterwards would show a tick left behind.
    AdvanceTime(100);
    Tel().WestButton->MouseUp();
    AdvanceTime(1000);
    EXPECT_EQ(Tel().State().PointingRA, ra);
}

TEST_F(TelescopePanel, DoubleClicksNeverLeaveAMoveRunning) {
    StartObserving();
    OpenDomeAndTrack();
    // The direction buttons are numbered from 0, and 2 is East.
    RepeatButton& east = Tel().DirectionButton(2);
    // down, up, double-click, up: the double-click acts as a release.
    Tel().EastButton->MouseDown();
    Tel().EastButton->MouseUp();
    // The move has already ended here, so this release, and the one after it, must be harmless
    // with nothing running.
    Tel().EastButton->DoubleClick();
    Tel().EastButton->MouseUp();
    EXPECT_FALSE(Tel().State().Moving);
    EXPECT_FALSE(east.Pressed);
    EXPECT_FALSE(Tel().TimerRunning(MotionTimerId));
    // down, double-click with no release between.
    Tel().EastButton->MouseDown();
    EXPECT_TRUE(Tel().State().Moving);
    Tel().EastButton->DoubleClick();
    EXPECT_FALSE(Tel().State().Moving);
    EXPECT_FALSE(Tel().TimerRunning(MotionTimerId));
    EXPECT_TRUE(Unlit(EastLampAt));
}

// The false marks a release outside the button. The button does not report it, so the move goes on
// until something else ends it.
TEST_F(TelescopePanel, AReleaseAwayFromTheButtonIsNotSeen) {
    StartObserving();
    OpenDomeAndTrack();
    Tel().EastButton->MouseDown();
    Tel().EastButton->MouseUp(false);
    EXPECT_TRUE(Tel().State().Moving);
    const Real ra = Tel().State().PointingRA;
    AdvanceTime(125);
    EXPECT_GT(Tel().State().PointingRA, ra);
    // Another direction ends the running move first.
    Tel().NorthButton->MouseDown();
    EXPECT_EQ(Tel().State().Motion, MotionNorth);
    EXPECT_TRUE(Unlit(EastLampAt));
    EXPECT_TRUE(Lit(NorthLampAt));
    // The forced end must also clear the button's own pressed mark, or the next press of East
    // would go unanswered.
    EXPECT_FALSE(Tel().DirectionButton(2).Pressed);
    Tel().NorthButton->MouseUp();
    Tel().EastButton->MouseDown();  // East answers again
    EXPECT_EQ(Tel().State().Motion, MotionEast);
    Tel().EastButton->MouseUp();
}

TEST_F(TelescopePanel, SlewRateCyclesAndSetsTheTickPeriod) {
    StartObserving();
    OpenDomeAndTrack();
    // The rate shown is the product of the two numbers: 8 is 4 * 2, 16 is 4 * 4. The panel starts
    // at 4, so the fifth click closes the circle.
    struct Step { const char* shown; uint8_t slewRate, moveStep; };
    const Step cycle[] = {{"  8 ", 4, 2}, {" 16 ", 4, 4}, {"  1 ", 1, 1}, {"  2 ", 2, 1}, {"  4 ", 4, 1}};
    for (const Step& s : cycle) {
        ClickButton(IdSlewRate);
        EXPECT_EQ(PanelText(99, 90), s.shown);
        EXPECT_EQ(Tel().State().SlewRate, s.slewRate);
        EXPECT_EQ(Sky().MoveStep, s.moveStep);
    }
    // Rate 1: one step every 500 ms.
    ClickButton(IdSlewRate);
    ClickButton(IdSlewRate);
    ClickButton(IdSlewRate);
    // Three clicks from 4 pass 8 and 16 and arrive at 1. The timing below rests on that, hence the
    // ASSERT.
    ASSERT_EQ(PanelText(99, 90), "  1 ");
    const Real dec = Tel().State().PointingDec;
    Tel().SouthButton->MouseDown();
    AdvanceTime(499);
    EXPECT_EQ(Tel().State().PointingDec, dec);
    AdvanceTime(1);
    EXPECT_LT(Tel().State().PointingDec, dec);
    Tel().SouthButton->MouseUp();
}

TEST_F(TelescopePanel, DriftAdvancesOneFinderPixelPerPeriodAlsoBehindAClosedDome) {
    StartObserving();
    OpenDome();
    const Real perStep = Sky().Projection.RAWidth / 315.0L;
    const unsigned period = Tel().State().DriftPeriod;
    const Real ra = Tel().State().PointingRA;
    // The drift timer starts on the tick that opens the dome, so one whole period from here brings
    // exactly one step.
    AdvanceTime(period);
    EXPECT_NEAR(static_cast<double>(Tel().State().PointingRA - ra), static_cast<double>(perStep), 1e-12);

    ClickButton(IdDome);
    AdvanceTime(101 * DomeTimerPeriod);
    ASSERT_EQ(Tel().State().DomeState, DomeClosed);
    // A copy of the pixels, not a reference, as the comparison below needs the picture from before
    // the drift.
    const plat::Image closed = Sky().Pixels();
    const Real before = Tel().State().PointingRA;
    AdvanceTime(3 * period);
    // Three periods bring three steps; asking for more than two leaves room for rounding in the
    // sums.
    EXPECT_GT(Tel().State().PointingRA, before + 2 * perStep);
    EXPECT_EQ(PanelText(25, 240), TelescopeWindow::RAText(Tel().State().PointingRA));
    EXPECT_TRUE(std::equal(closed.Data(), closed.Data() + closed.Width() * closed.Height(),
                           Sky().Pixels().Data()))
        << "the sky view is not repainted while the dome is closed";
}

TEST_F(TelescopePanel, TrackingOffBehindAClosedDomeDisablesTheTrackingButton) {
    StartObserving();
    OpenDomeAndTrack();
    EXPECT_EQ(PanelText(91, 65), "  ON ");
    EXPECT_FALSE(Tel().TimerRunning(MotionTimerId));
    // Tracking itself stays on while the dome closes. Just its button is locked, until the closed
    // dome has been painted.
    ClickButton(IdDome);
    EXPECT_FALSE(Tel().TrackingButton->IsEnabled());
    EXPECT_TRUE(MotionButtonsEnabled(false));
    AdvanceTime(101 * DomeTimerPeriod);
    ASSERT_EQ(Tel().State().DomeState, DomeClosed);
    // The closed dome's repaint hands the Tracking button back while tracking is on.
    EXPECT_TRUE(Tel().TrackingButton->IsEnabled());
    ClickButton(IdTracking);
    EXPECT_EQ(PanelText(91, 65), " OFF ");
    // Switching tracking off here locks its own button: behind a closed dome it is usable just
    // while tracking is on, and it comes back when the dome opens.
    EXPECT_FALSE(Tel().TrackingButton->IsEnabled());
    EXPECT_TRUE(Tel().TimerRunning(MotionTimerId));
    EXPECT_EQ(Tel().State().Motion, MotionDrift);
    OpenDome();
    EXPECT_TRUE(Tel().TrackingButton->IsEnabled());
}

// The photometer's controls follow the view: locked while the finder is shown, usable in the
// photometer view.
TEST_F(TelescopePanel, MonitorSwitchesViewsAndThePhotometerControls) {
    StartObserving();
    OpenDomeAndTrack();
    ASSERT_NE(Photo(), nullptr);
    EXPECT_FALSE(Photo()->FilterButton->IsEnabled());
    ClickButton(IdMonitor);
    EXPECT_FALSE(Tel().State().FinderView);
    EXPECT_EQ(PanelText(20, 325), "  Photometer  ");
    EXPECT_EQ(PanelText(20, 345), "   0d 15' 00\" ");
    EXPECT_TRUE(Photo()->FilterButton->IsEnabled());
    ClickButton(IdMonitor);
    EXPECT_TRUE(Tel().State().FinderView);
    EXPECT_EQ(PanelText(20, 325), "    Finder    ");
    EXPECT_FALSE(Photo()->FilterButton->IsEnabled());
}

TEST_F(TelescopePanel, ReopeningTheDomeInThePhotometerViewLeavesThePhotometerLocked) {
    StartObserving();
    OpenDomeAndTrack();
    ClickButton(IdMonitor);
    ASSERT_TRUE(Photo()->FilterButton->IsEnabled());
    ClickButton(IdDome);
    EXPECT_FALSE(Photo()->FilterButton->IsEnabled());
    AdvanceTime(101 * DomeTimerPeriod);
    OpenDome();
    // Tracking was never switched off, so opening the dome is enough to give the motion buttons
    // back. The photometer's controls are not part of that, although its view is still chosen.
    EXPECT_TRUE(MotionButtonsEnabled(true));
    EXPECT_FALSE(Photo()->FilterButton->IsEnabled());
}

TEST_F(TelescopePanel, ASlewShowsItsMessageForItsComputedTime) {
    StartObserving();
    OpenDomeAndTrack();
    const Real ra = 2.0L, dec = 38.0L;
    // Worked out before the slew starts, from the same field list the sky view searches.
    const unsigned time = SlewTime(ra, dec);
    EXPECT_EQ(time, 2023u);  // 0.766 degrees from the centre of NGC 752

    Tel().SlewTo(ra, dec);
    EXPECT_EQ(Sky().Pixels().TextAt(10, 10), "Telescope is Slewing");
    EXPECT_EQ(SkyPixel(200, 200), plat::Black);
    EXPECT_EQ(Tel().State().Motion, MotionSlew);
    EXPECT_TRUE(Lit(SlewLampAt));
    EXPECT_FALSE(Tel().TrackingButton->IsEnabled());
    EXPECT_TRUE(MotionButtonsEnabled(true));  // only Tracking is locked during a slew
    // The pointing, the field and the panel's texts change when the slew starts. The timer merely
    // holds the message on the screen.
    EXPECT_EQ(Sky().CurrentFieldName, "N752.DAT");
    EXPECT_EQ(PanelText(25, 240), TelescopeWindow::RAText(ra));
    EXPECT_EQ(PanelText(25, 275), TelescopeWindow::DecText(dec));

    // A repaint of the panel while the slew runs keeps its lamp lit.
    Tel().Redraw();
    EXPECT_TRUE(Lit(SlewLampAt));

    // One millisecond short of the end the message must still stand; the next one ends the slew,
    // so the period is checked from both sides.
    AdvanceTime(time - 1);
    EXPECT_EQ(Tel().State().Motion, MotionSlew);
    EXPECT_EQ(Sky().Pixels().TextAt(10, 10), "Telescope is Slewing");
    AdvanceTime(1);
    EXPECT_EQ(Tel().State().Motion, MotionNone);
    EXPECT_FALSE(Tel().State().Moving);
    EXPECT_FALSE(Tel().TimerRunning(MotionTimerId));
    EXPECT_TRUE(Unlit(SlewLampAt));
    EXPECT_TRUE(Tel().TrackingButton->IsEnabled());
    EXPECT_EQ(Sky().Pixels().TextAt(10, 10), "");
    EXPECT_EQ(Tel().State().PointingRA, ra);
    EXPECT_EQ(Tel().State().PointingDec, dec);
}

TEST_F(TelescopePanel, AReadingDuringASlewKeepsTheButtonsLockedUntilItEnds) {
    StartObserving();
    OpenDomeAndTrack();
    ClickButton(IdMonitor);  // the photometer view: its controls are usable
    Tel().SlewTo(2.0L, 38.0L);
    // The reading has to start while the slew runs, so that the slew's last tick finds it under
    // way.
    Photo()->TakeReadingButton->Click();  // 3 x 10 s, far longer than the slew
    ASSERT_TRUE(Photo()->Model().InProgress);
    AdvanceTime(SlewTime(2.0L, 38.0L));
    ASSERT_EQ(Tel().State().Motion, MotionNone);
    EXPECT_FALSE(Tel().TrackingButton->IsEnabled());  // the slew's end leaves them locked
    EXPECT_TRUE(MotionButtonsEnabled(false));
    EXPECT_FALSE(Photo()->FilterButton->IsEnabled());
    // The reading takes 30 s in all and has already run for the length of the slew, so this wait
    // is sure to pass its end.
    AdvanceTime(31000);
    ASSERT_FALSE(Photo()->Model().InProgress);
    EXPECT_TRUE(Tel().DomeButton->IsEnabled());
    EXPECT_TRUE(Tel().TrackingButton->IsEnabled());
    EXPECT_TRUE(MotionButtonsEnabled(true));
}

TEST_F(TelescopePanel, AReadingEndingDuringASlewLeavesTrackingLocked) {
    StartObserving();
    OpenDomeAndTrack();
    Tel().SlewTo(2.0L, 38.0L);
    Tel().EnableAllButtons(false);  // what a reading does while it runs
    Tel().EnableAllButtons(true);   // and at its end, the slew still under way
    // Unlocking goes by the state at that moment, and a slew in progress still claims the Tracking
    // button.
    EXPECT_TRUE(Tel().DomeButton->IsEnabled());
    EXPECT_TRUE(MotionButtonsEnabled(true));
    EXPECT_FALSE(Tel().TrackingButton->IsEnabled());
    // The end of the slew, not the end of the reading, is what gives Tracking back.
    AdvanceTime(SlewTime(2.0L, 38.0L));
    EXPECT_TRUE(Tel().TrackingButton->IsEnabled());
}

TEST_F(TelescopePanel, ASlewLongerThanSixteenBitsStillEnds) {
    StartObserving();
    OpenDomeAndTrack();
    const Real ra = 14.0L, dec = -89.0L;
    const unsigned time = SlewTime(ra, dec);
    // Without this the test would prove nothing. Since the time is 2000 + 30 * distance, the
    // distance has to be above about 2118, which this far southern position gives.
    ASSERT_GT(time, 65535u);
    Tel().SlewTo(ra, dec);
    AdvanceTime(time % 65536u);  // where a period cut to 16 bits would end it
    EXPECT_EQ(Tel().State().Motion, MotionSlew);
    // The three waits add up to exactly the slew time. For a time of 70000 they would be 4464,
    // 65535 and 1.
    AdvanceTime(time - 1 - time % 65536u);
    EXPECT_EQ(Tel().State().Motion, MotionSlew);
    AdvanceTime(1);
    EXPECT_EQ(Tel().State().Motion, MotionNone);
    EXPECT_TRUE(Tel().TrackingButton->IsEnabled());
}

TEST_F(TelescopePanel, ASlewWithTheDomeClosedOnlyMovesThePointing) {
    StartObserving();
    Tel().SlewTo(2.0L, 38.0L);
    EXPECT_EQ(Tel().State().PointingRA, 2.0L);
    EXPECT_EQ(Tel().State().Motion, MotionDrift);
    EXPECT_FALSE(Tel().TimerRunning(MotionTimerId));
    // The field is not chosen anew behind a closed dome, so the sky view keeps the start field
    // while the panel shows the new position.
    EXPECT_EQ(Sky().CurrentFieldName, "N2632.DAT");
    EXPECT_EQ(PanelText(25, 240), TelescopeWindow::RAText(2.0L));
}

TEST_F(TelescopePanel, ADirectionPressDuringASlewEndsIt) {
    StartObserving();
    OpenDomeAndTrack();
    Tel().SlewTo(2.0L, 38.0L);
    Tel().NorthButton->MouseDown();
    EXPECT_EQ(Tel().State().Motion, MotionNorth);
    EXPECT_TRUE(Lit(NorthLampAt));
    EXPECT_TRUE(Unlit(SlewLampAt));
    // Read after the press: the slew has already put the pointing at 38 degrees, and the step must
    // start from there.
    const Real dec = Tel().State().PointingDec;
    AdvanceTime(125);
    EXPECT_GT(Tel().State().PointingDec, dec);
    Tel().NorthButton->MouseUp();
    // Longer than the 2023 ms the slew would have taken, so an end left over from it would show
    // itself here.
    AdvanceTime(3000);
    EXPECT_EQ(Tel().State().Motion, MotionNone);
}

TEST_F(TelescopePanel, ATapDuringASlewShowsTheNewFieldAtOnce) {
    StartObserving();
    OpenDomeAndTrack();
    Tel().SlewTo(2.0L, 38.0L);
    ASSERT_EQ(Sky().Pixels().TextAt(10, 10), "Telescope is Slewing");
    // Released before the first step: no step repaints the view.
    Tel().EastButton->MouseDown();
    // The press ended the slew, and the release comes before a tick. The view must therefore be
    // repainted by the release itself, or the slewing message would stay on the screen.
    Tel().EastButton->MouseUp();
    EXPECT_EQ(Tel().State().Motion, MotionNone);
    EXPECT_FALSE(Tel().TimerRunning(MotionTimerId));
    EXPECT_EQ(Sky().Pixels().TextAt(10, 10), "");
    EXPECT_EQ(SkyPixel(142, 142), plat::Red);  // the finder square over the new field
    // The exact value proves that the tap added no step to where the slew had put the telescope.
    EXPECT_EQ(Tel().State().PointingRA, 2.0L);
}

TEST_F(TelescopePanel, ClosingTheDomeEndsAHeldMove) {
    StartObserving();
    OpenDomeAndTrack();
    Tel().EastButton->MouseDown();
    // Two periods, so the move is well under way when the dome starts to close.
    AdvanceTime(250);
    ASSERT_TRUE(Tel().EastLamp.On);
    // No release follows: closing has to do all that a release does, stopping the timer, putting
    // out the lamp and clearing the button.
    ClickButton(IdDome);
    EXPECT_FALSE(Tel().State().Moving);
    EXPECT_FALSE(Tel().EastLamp.On);
    EXPECT_FALSE(Tel().TimerRunning(MotionTimerId));
    EXPECT_FALSE(Tel().TrackingButton->IsEnabled());
    OpenDome();
    const Real ra = Tel().State().PointingRA;
    Tel().EastButton->MouseDown();  // a fresh press is seen again
    AdvanceTime(125);
    EXPECT_GT(Tel().State().PointingRA, ra);
    Tel().EastButton->MouseUp();
}

// Closing takes 2020 ms and this slew 2023 ms, so the dome is shut 3 ms before the slew would be
// over.
TEST_F(TelescopePanel, ClosingTheDomeHoldsASlewAndReopeningDropsIt) {
    StartObserving();
    OpenDomeAndTrack();
    Tel().SlewTo(2.0L, 38.0L);
    ClickButton(IdDome);
    AdvanceTime(101 * DomeTimerPeriod);
    ASSERT_EQ(Tel().State().DomeState, DomeClosed);
    EXPECT_EQ(Tel().State().Motion, MotionSlew);
    // The moment at which the slew would have ended passes in this wait, yet behind the closed
    // dome it stays under way.
    AdvanceTime(5000);
    EXPECT_EQ(Tel().State().Motion, MotionSlew);
    OpenDome();
    // Opening the dome ends the held slew. With tracking on nothing replaces it, so the pointing
    // stays where the slew put it.
    EXPECT_EQ(Tel().State().Motion, MotionNone);
    AdvanceTime(5000);
    EXPECT_EQ(Tel().State().PointingRA, 2.0L);
    EXPECT_EQ(Tel().State().PointingDec, 38.0L);
}

TEST_F(TelescopePanel, SetCoordinatesShowsThePointingAndSlewsToWhatWasTyped) {
    StartObserving();
    OpenDomeAndTrack();
    using namespace plat::testing;
    // The whole conversation is scripted first, because the click below returns only after the
    // dialog and its question have been answered. The opening texts are the start field's 8.673333
    // h and 19.66667 degrees.
    ExpectDialog("COORDIN", {Inspect([](plat::Dialog& d) {
                                 EXPECT_EQ(d.ControlText(101), "8");
                                 EXPECT_EQ(d.ControlText(102), "40");
                                 EXPECT_EQ(d.ControlText(103), "24.00");
                                 EXPECT_EQ(d.ControlText(104), "19");
                                 EXPECT_EQ(d.ControlText(105), "40");
                                 EXPECT_EQ(d.ControlText(106), "0.0");
                             }),
                             Type(101, "1"), Type(102, "57"), Type(103, "41"), Type(104, "37"),
                             Type(105, "47"), Type(106, "0"), Press(1)});
    ExpectBox("Have You Finished Entering Coordinates?", "Input Finished", plat::IdYes);
    ClickButton(IdSetCoordinates);
    EXPECT_TRUE(ScriptUsedUp());
    // The dialog works in radians and the telescope in hours and degrees. The typed 1 57 41 must
    // come back as 1 + 57/60 + 41/3600, about 1.961389 h.
    EXPECT_NEAR(static_cast<double>(Tel().State().PointingRA), 1.0 + 57.0 / 60 + 41.0 / 3600, 1e-9);
    EXPECT_NEAR(static_cast<double>(Tel().State().PointingDec), 37.0 + 47.0 / 60, 1e-12);
    EXPECT_EQ(Tel().State().Motion, MotionSlew);
    EXPECT_EQ(Sky().CurrentFieldName, "N752.DAT");
    // The bare 2000 ms suffice because the typed position lies at the centre of its field: 30
    // times the distance must round to 0, so it is under a sixtieth of a degree.
    AdvanceTime(2000);
    EXPECT_EQ(Tel().State().Motion, MotionNone);
}

// One click opens the dialog as often as needed, so both rounds are queued before it. Hours of 24
// are out of range and fail the first round.
TEST_F(TelescopePanel, SetCoordinatesComesBackUntilTheInputIsValid) {
    StartObserving();
    OpenDomeAndTrack();
    using namespace plat::testing;
    ExpectDialog("COORDIN", {Type(101, "24"), Press(1)});
    ExpectBox("Have You Finished Entering Coordinates?", "Input Finished", plat::IdYes);
    ExpectBox("Right Ascension is Invalid", "Input Error", plat::IdOk);
    ExpectDialog("COORDIN", {Inspect([](plat::Dialog& d) { EXPECT_EQ(d.ControlText(101), "24"); }),
                             Type(101, "2"), Press(1)});
    ExpectBox("Have You Finished Entering Coordinates?", "Input Finished", plat::IdYes);
    ClickButton(IdSetCoordinates);
    EXPECT_TRUE(ScriptUsedUp());
    // Only the hours were typed again. The minutes and seconds are still those of the opening, 40
    // and 24.
    EXPECT_NEAR(static_cast<double>(Tel().State().PointingRA), 2.0 + 40.0 / 60 + 24.0 / 3600, 1e-6);
    EXPECT_EQ(Tel().State().Motion, MotionSlew);
}

// The typed hour must be dropped by Escape, and no slew may start, not even one to the old
// position.
TEST_F(TelescopePanel, CancelledCoordinatesChangeNothing) {
    StartObserving();
    OpenDomeAndTrack();
    const Real ra = Tel().State().PointingRA, dec = Tel().State().PointingDec;
    plat::testing::ExpectDialog("COORDIN", {plat::testing::Type(101, "3"), plat::testing::Escape()});
    ClickButton(IdSetCoordinates);
    EXPECT_EQ(Tel().State().PointingRA, ra);
    EXPECT_EQ(Tel().State().PointingDec, dec);
    EXPECT_EQ(Tel().State().Motion, MotionNone);
}

TEST_F(TelescopePanel, TheStarFoundByAReadingOutlivesTheFieldItCameFrom) {
    StartObserving();
    OpenDomeAndTrack();
    ClickButton(IdMonitor);
    // Onto the first star of the Praesepe field, then a reading.
    Tel().SlewTo(8.586032L, 19.14980L);
    // Longer than the slew to a star within a known field, so the reading starts with the
    // telescope at rest.
    AdvanceTime(5000);
    ASSERT_EQ(Tel().State().Motion, MotionNone);
    ASSERT_NE(Photo(), nullptr);
    Photo()->TakeReadingButton->Click();
    // Moves on by 100 ms until the reading is over. The limit of 2000 rounds, 200 s of virtual
    // time, keeps a reading that never ends from hanging the test.
    for (int i = 0; i < 2000 && Photo()->Model().InProgress; ++i) AdvanceTime(100);
    ASSERT_FALSE(Photo()->Model().InProgress);
    ASSERT_TRUE(Photo()->Model().Star.has_value());
    EXPECT_EQ(Photo()->Model().Star->Id, "J083509+190859");

    // Another field replaces every star of the catalogue.
    Tel().SlewTo(2.0L, 38.0L);
    AdvanceTime(5000);
    ASSERT_EQ(Sky().CurrentFieldName, "N752.DAT");
    // The catalogue entry behind the star has been replaced, so the reading must own what it found
    // rather than point into the catalogue.
    EXPECT_EQ(Photo()->Model().Star->Id, "J083509+190859");
    // Drawing uses the star once more, both directly and in a repaint, and must work without the
    // old field.
    Photo()->DrawStarId();
    Main().Invalidate();
    plat::testing::PumpPaints();
}

TEST_F(TelescopePanel, KeepsWorkingWhenTheSkyViewIsGone) {
    StartObserving();
    // Sky() must not be called from here on: it dereferences the main window's pointer, which
    // becomes null.
    Sky().Destroy();
    ASSERT_EQ(Main().SkyView, nullptr);
    // The rest runs through dome, tracking, rate, monitor, move, slew and drift, since each of
    // these would normally ask something of the sky view.
    OpenDome();
    ClickButton(IdTracking);
    ClickButton(IdSlewRate);
    ClickButton(IdMonitor);
    Tel().EastButton->MouseDown();
    AdvanceTime(1000);
    Tel().EastButton->MouseUp();
    Tel().SlewTo(2.0L, 38.0L);
    // Without a view to measure the distance the slew must still have ended after 2000 ms.
    AdvanceTime(2000);
    EXPECT_EQ(Tel().State().Motion, MotionNone);
    ClickButton(IdTracking);
    // Tracking is off again, so these ten seconds let the drift timer run with no view to move.
    AdvanceTime(10000);
    ClickButton(IdDome);
    // More than the 2020 ms that closing takes, with the drift still running beside it.
    AdvanceTime(3000);
    EXPECT_EQ(Tel().State().DomeState, DomeClosed);
}

}  // namespace
}  // namespace zelt::testing
