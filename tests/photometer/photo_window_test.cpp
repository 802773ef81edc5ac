// The photometer panel: its controls, what it draws where, the reading driven by
// its timer, the stop question, and the readouts it writes into the main window.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "astro/angle_text.h"
#include "lab_session.h"
#include "photometer/photo_window.h"
#include "platform/message_box.h"
#include "telescope/telescope_window.h"

namespace zelt {
namespace {

namespace pt = plat::testing;

std::string PadLeft(const std::string& s, std::size_t n) {
    return s.size() >= n ? s : std::string(n - s.size(), ' ') + s;
}

const std::string Blank10(10, ' ');

// A panel on a main window that has not started: no telescope panel, no sky view.
class PanelTest : public lab::Laboratory {
protected:
    void SetUp() override {
        Laboratory::SetUp();
        MainWindow& main = OpenMain();
        panel_ = new PhotoWindow(main, main.Options, main.Clock);
        panel_->Create();
        main.PhotoPanel = panel_;
        pt::PumpPaints();
    }

    PhotoWindow& Panel() { return *panel_; }
    Photometer& Model() { return panel_->Model(); }
    std::string At(int x, int y) const { return panel_->Pixels().TextAt(x, y); }
    std::string MainAt(int x, int y) { return Main().Pixels().TextAt(x, y); }
    void Press(int id, int times = 1) {
        for (int i = 0; i < times; ++i) panel_->Button(id)->Click();
    }
    // The panel with 0.1-second integrations, ready to read.
    void Ready(int secondsPresses = 2) {
        Panel().EnableControls();
        Press(IdSeconds, secondsPresses);
    }
    void Repaint() {
        panel_->Invalidate();
        pt::PumpPaints();
    }
    void PutStar(Real v, const std::string& id = "HIP 1", const std::string& comment = "member") {
        StarRecord star;
        star.Id = id;
        star.Comment = comment;
        star.V = v;
        Model().PlaceStar(&star, 0.0L);  // no sky view: the reading keeps this star
    }
    void PutNoStar() { Model().PlaceStar(nullptr, 0.0L); }
    // A reading of `ticks` timer periods, started with the button.
    void Read(unsigned ticks) {
        Press(IdTakeReading);
        pt::AdvanceTime(ticks * ReadingTimerPeriod);
    }

private:
    PhotoWindow* panel_ = nullptr;
};

TEST_F(PanelTest, StartsWithItsWindowButtonsAndSettingsBlock) {
    EXPECT_EQ(Panel().ClassName(), "PhotoWindow");
    EXPECT_EQ(Panel().Position(), (plat::Point{475, 0}));
    EXPECT_EQ(Panel().ClientWidth(), 160);
    EXPECT_EQ(Panel().ClientHeight(), 435);

    struct ButtonPlace { int id; const char* caption; plat::Rect box; };
    const ButtonPlace buttons[] = {{201, "Filter", {5, 36, 58, 59}},
                                   {202, "Seconds", {5, 61, 90, 84}},
                                   {203, "Integrations", {5, 111, 110, 134}},
                                   {210, "Take Reading", {5, 161, 120, 184}}};
    for (const auto& b : buttons) {
        ASSERT_NE(Panel().Button(b.id), nullptr) << b.id;
        EXPECT_EQ(Panel().Button(b.id)->Caption(), b.caption);
        EXPECT_EQ(Panel().Button(b.id)->Box(), b.box);
        EXPECT_FALSE(Panel().Button(b.id)->IsEnabled()) << b.caption;  // until the telescope allows
    }

    const struct { int x, y; const char* text; } texts[] = {
        {30, 10, "PHOTOMETER"}, {68, 40, " V "}, {100, 65, " 10.0 "}, {120, 115, " 3 "},
        {10, 87, "Elapsed"}, {80, 87, "  0.0 "}, {10, 137, "Completed"}, {100, 137, " 0 "},
        {30, 187, "Raw Counts"}, {30, 277, "Mean/Sec"}, {30, 292, "          "},
        {30, 307, "SN Ratio"}, {30, 322, "          "}, {30, 340, "Mean Sky"},
        {30, 355, "Counts/Sec"}, {30, 370, " V: NO SKY! "}, {30, 400, "Magnitude"},
        {30, 415, "           "},
    };
    for (const auto& t : texts) EXPECT_EQ(At(t.x, t.y), t.text) << t.x << "," << t.y;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(At(30, 202 + 15 * i), Blank10);

    const plat::Image& px = Panel().Pixels();
    EXPECT_EQ(px.Pixel(2, 2), plat::LightGrey);
    EXPECT_EQ(px.Pixel(30 + 4 * 8 + 4, 347), plat::LightGrey);  // labels are transparent
    EXPECT_EQ(px.Pixel(68 + 4, 47), plat::White);              // values sit in white boxes
    EXPECT_EQ(px.Pixel(130, 172), plat::White);  // the lamp, unlit
    EXPECT_EQ(px.Pixel(125, 172), plat::Black);  // its outline
    EXPECT_FALSE(Panel().TimerRunning(ReadingTimerId));
}

TEST_F(PanelTest, SettingButtonsCycleAndRedrawTheSettings) {
    Panel().EnableControls();
    const struct { int id; int x, y; std::vector<std::string> shown; } cycles[] = {
        {IdFilter, 68, 40, {" U ", " B ", " V "}},
        {IdSeconds, 100, 65, {"100.0 ", "  0.1 ", "  1.0 ", " 10.0 "}},
        {IdIntegrations, 120, 115, {" 4 ", " 5 ", " 1 ", " 2 ", " 3 "}},
    };
    for (const auto& c : cycles)
        for (const auto& text : c.shown) {
            Press(c.id);
            EXPECT_EQ(At(c.x, c.y), text);
        }
    // The mean sky block follows the filter.
    Press(IdFilter);
    EXPECT_EQ(At(30, 370), " U: NO SKY! ");
    Press(IdFilter);
    EXPECT_EQ(At(30, 370), " B: NO SKY! ");
}

// The panel reaches the telescope and the stars only through the hooks the main
// window wires.
TEST_F(PanelTest, AReadingAsksTheObservatoryThroughItsHooks) {
    StarCatalog stars;
    stars.LoadText("'HIP 9' 5.0 10.0 8.0 0.5 0.1 0 0 0 0 0 0 0 'member'\n");
    std::vector<bool> locks;
    Panel().Hooks.LockTelescope = [&](bool locked) { locks.push_back(locked); };
    Panel().Hooks.Pointing = [] { return SkyPointing{5.0L, 10.0L}; };
    Panel().Hooks.Catalogue = [&]() -> const StarCatalog* { return &stars; };
    Ready();
    Read(10);
    EXPECT_FALSE(Model().InProgress);
    ASSERT_TRUE(Model().Star.has_value());
    EXPECT_EQ(Model().Star->Id, "HIP 9");
    EXPECT_EQ(locks, (std::vector<bool>{true, false}));
    Panel().Hooks = PhotoWindowHooks{};
}

TEST_F(PanelTest, SkyReadingRunsOnTheTimerAndShowsItsResults) {
    Ready();
    Main().Pixels().NoteText(160, 360, "old stamp");
    ClockSource::Fix(lab::TestClock(14, 29, 0));
    Press(IdTakeReading);
    EXPECT_EQ(Main().Clock.Time.Minute, 29);  // the wiping stamp reads the clock too
    ClockSource::Fix(lab::TestClock());

    // Under way: only Take Reading usable, the lamp lit, the stamp wiped.
    EXPECT_TRUE(Model().InProgress);
    EXPECT_FALSE(Panel().FilterButton->IsEnabled());
    EXPECT_FALSE(Panel().SecondsButton->IsEnabled());
    EXPECT_FALSE(Panel().IntegrationsButton->IsEnabled());
    EXPECT_TRUE(Panel().TakeReadingButton->IsEnabled());
    EXPECT_EQ(Panel().Pixels().Pixel(130, 172), plat::Red);
    EXPECT_TRUE(Panel().TimerRunning(ReadingTimerId));
    EXPECT_EQ(MainAt(160, 360), std::string(16, ' '));
    EXPECT_EQ(MainAt(315, 360), std::string(17, ' '));
    EXPECT_EQ(Main().Pixels().Pixel(161, 361), plat::LightGrey);

    pt::AdvanceTime(100);
    EXPECT_EQ(At(100, 137), " 1 ");
    EXPECT_EQ(At(30, 202), PadLeft(std::to_string(Model().RawCounts[0]), 10));
    EXPECT_EQ(At(30, 217), Blank10);
    EXPECT_EQ(At(30, 292), Blank10);
    const int beeps = pt::BeepCount();

    pt::AdvanceTime(200);
    ASSERT_FALSE(Model().InProgress);
    EXPECT_FALSE(Panel().TimerRunning(ReadingTimerId));
    EXPECT_EQ(pt::BeepCount(), beeps + 1);
    EXPECT_EQ(Panel().Pixels().Pixel(130, 172), plat::White);
    for (auto* b : {Panel().FilterButton, Panel().SecondsButton, Panel().IntegrationsButton,
                    Panel().TakeReadingButton})
        EXPECT_TRUE(b->IsEnabled());

    // Sky of magnitude 16 at base 8: about 3.15 counts a tick, noise within the root.
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(Model().RawCounts[i], 1);
        EXPECT_LE(Model().RawCounts[i], 5);
        EXPECT_EQ(At(30, 202 + 15 * i), PadLeft(std::to_string(Model().RawCounts[i]), 10));
    }
    const Counts64 total = Model().RawCounts[0] + Model().RawCounts[1] + Model().RawCounts[2];
    const Real mean = static_cast<Real>(total) / (3 * 0.1L);
    EXPECT_EQ(At(30, 292), PadLeft(std::to_string(std::llrint(static_cast<double>(mean))), 10));
    EXPECT_EQ(At(30, 322), PadLeft(FormatFixed(total / std::sqrt(static_cast<Real>(total)), 0), 10));
    EXPECT_EQ(At(30, 370), " V: " + FormatFixed(mean, 1) + " ");
    EXPECT_EQ(At(80, 87), "  0.1 ");
    EXPECT_EQ(At(100, 137), " 3 ");
    EXPECT_EQ(At(30, 415), "           ");  // a sky reading has no magnitude
    EXPECT_EQ(MainAt(160, 390), "");            // identity lines only when asked for

    // The stamp: local 14:30 plus five hours, drawn transparent on the wiped grey.
    EXPECT_EQ(MainAt(160, 360), "Obs UT: 19:30:00");
    EXPECT_EQ(MainAt(315, 360), "JD: 2460380.31250");
    EXPECT_EQ(Main().Pixels().Pixel(160 + 3 * 8 + 4, 367), plat::LightGrey);

    // A later paint shows the reading's own stamp again, while the clock moves on.
    ClockSource::Fix(lab::TestClock(15, 0, 0));
    Repaint();
    EXPECT_EQ(MainAt(160, 360), "Obs UT: 19:30:00");
    EXPECT_EQ(MainAt(315, 360), "JD: 2460380.31250");
    EXPECT_EQ(Main().Clock.Time.Hour, 15);
    ASSERT_TRUE(Panel().LastReading().has_value());
    EXPECT_EQ(Panel().LastReading()->UT.Time.Hour, 19);

    // A stored offset outside -12..12 counts as none, as a typed one would.
    Main().Options.UTOffset = -128;
    Press(IdTakeReading);
    pt::AdvanceTime(300);
    ASSERT_FALSE(Model().InProgress);
    EXPECT_EQ(MainAt(160, 360), "Obs UT: 15:00:00");
}

TEST_F(PanelTest, HundredSecondIntegrationTakes1001TicksAndEndsAt100_1) {
    Panel().EnableControls();
    Press(IdSeconds);          // 100.0
    Press(IdIntegrations, 3);  // 1
    Read(1000);
    EXPECT_TRUE(Model().InProgress);
    EXPECT_EQ(At(100, 137), " 0 ");
    pt::AdvanceTime(100);
    EXPECT_FALSE(Model().InProgress);
    EXPECT_EQ(At(80, 87), "100.1 ");
    EXPECT_EQ(At(100, 137), " 1 ");
}

TEST_F(PanelTest, StopQuestionBeepsAndYesStopsKeepingTheCompletedRows) {
    Panel().EnableControls();
    Read(200);  // two of three 10-second integrations
    ASSERT_EQ(Model().Completed, 2);

    int beeps = pt::BeepCount();
    pt::ExpectBox("Do You Want to Stop the Current Reading?", "Reading in Progress!", plat::IdNo);
    Press(IdTakeReading);
    EXPECT_EQ(pt::BeepCount(), beeps + 1);
    EXPECT_TRUE(Model().InProgress);
    EXPECT_TRUE(Panel().TimerRunning(ReadingTimerId));
    EXPECT_FALSE(Panel().FilterButton->IsEnabled());

    pt::AdvanceTime(300);
    beeps = pt::BeepCount();
    pt::ExpectBox("Do You Want to Stop the Current Reading?", "Reading in Progress!", plat::IdYes);
    Press(IdTakeReading);
    EXPECT_EQ(pt::BeepCount(), beeps + 1);
    EXPECT_FALSE(Model().InProgress);
    EXPECT_FALSE(Panel().TimerRunning(ReadingTimerId));
    EXPECT_EQ(Panel().Pixels().Pixel(130, 172), plat::White);
    EXPECT_TRUE(Panel().FilterButton->IsEnabled());
    EXPECT_EQ(At(30, 202), PadLeft(std::to_string(Model().RawCounts[0]), 10));
    EXPECT_EQ(At(30, 217), PadLeft(std::to_string(Model().RawCounts[1]), 10));
    EXPECT_EQ(At(30, 232), Blank10);
    EXPECT_EQ(At(30, 292), Blank10);
    EXPECT_EQ(At(30, 322), Blank10);
    EXPECT_EQ(At(80, 87), "  0.3 ");
    EXPECT_EQ(At(30, 370), " V: NO SKY! ");  // a stopped sky reading measures nothing

    pt::AdvanceTime(10000);  // nothing runs on
    EXPECT_EQ(Model().Completed, 2);
}

TEST_F(PanelTest, StarWithoutSkyShowsReadSkyAndBeepsAtEveryDrawing) {
    Ready();
    PutStar(9.0L);
    int beeps = pt::BeepCount();
    Read(3);
    ASSERT_FALSE(Model().InProgress);
    EXPECT_EQ(At(30, 415), " READ SKY! ");
    EXPECT_EQ(pt::BeepCount(), beeps + 2);  // the end of the reading and the warning

    beeps = pt::BeepCount();
    Repaint();
    EXPECT_EQ(At(30, 415), " READ SKY! ");
    EXPECT_EQ(pt::BeepCount(), beeps + 1);

    // Sky first, then the star again: its magnitude.
    PutNoStar();
    Read(3);
    EXPECT_NE(At(30, 370), " V: NO SKY! ");
    EXPECT_EQ(At(30, 415), "           ");
    PutStar(9.0L);
    beeps = pt::BeepCount();
    Read(3);
    EXPECT_EQ(pt::BeepCount(), beeps + 1);
    const std::string shown = At(30, 415);
    ASSERT_EQ(shown.substr(0, 4), " V: ");
    EXPECT_EQ(shown, " V: " + FormatFixed(Model().Magnitude, 3) + " ");
    EXPECT_NEAR(std::stod(shown.substr(4)), 9.0, 0.05);

    // Another filter has no sky of its own: the same reading shows the warning there.
    Press(IdFilter);  // U
    Repaint();
    EXPECT_EQ(At(30, 415), " READ SKY! ");
}

TEST_F(PanelTest, NothingLeftAfterTheSkyShowsNoSignal) {
    Ready();
    Model().SkyMean[FilterV] = 1.0e6L;  // a sky far brighter than star and sky together
    PutStar(12.0L);
    Read(3);
    ASSERT_FALSE(Model().InProgress);
    EXPECT_FALSE(Model().MagnitudeValid);
    EXPECT_EQ(At(30, 415), " NO SIGNAL ");
    EXPECT_EQ(std::string(NoSignalText).size(), 11u);
}

TEST_F(PanelTest, ReadingThatCountsNothingShowsNoRatioAndNoSky) {
    Ready();
    Main().Options.SetSkyMagnitude(FilterV, 60.0L);  // practically no sky light
    Read(3);
    ASSERT_FALSE(Model().InProgress);
    EXPECT_EQ(Model().Total, 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(At(30, 202 + 15 * i), PadLeft("0", 10));
    EXPECT_EQ(At(30, 292), Blank10);
    EXPECT_EQ(At(30, 322), Blank10);
    EXPECT_EQ(At(30, 370), " V: NO SKY! ");
}

TEST_F(PanelTest, CountsBeyond32BitsAreDrawnInFull) {
    Ready(3);        // 1.0 s: ten ticks an integration
    PutStar(-5.0L);  // 13 magnitudes above the base: about 7.9e8 counts a tick
    Read(30);
    ASSERT_FALSE(Model().InProgress);
    ASSERT_GT(Model().RawCounts[0], INT32_MAX);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(At(30, 202 + 15 * i), std::to_string(Model().RawCounts[i]));
    const Counts64 mean = std::llrint(static_cast<double>(Model().MeanPerSecond()));
    EXPECT_GT(mean, INT32_MAX);
    EXPECT_EQ(At(30, 292), std::to_string(mean));
}

TEST_F(PanelTest, StarIdentityLinesShowTheStarKeptWithTheReading) {
    Main().Options.ShowIdComments = 1;
    Main().Options.ShowMagnitudes = 0;
    Ready();
    Read(3);
    Repaint();
    EXPECT_EQ(At(30, 400), "");  // no magnitude block when not asked for
    EXPECT_EQ(MainAt(160, 390), " Star ID");
    EXPECT_EQ(MainAt(160, 415), "Comments");
    EXPECT_EQ(MainAt(250, 390), "Sky");
    EXPECT_EQ(MainAt(250, 415), "No Star in Aperture");

    PutStar(9.0L, "HIP 42853", "field star");  // the record itself is gone after this call
    Press(IdTakeReading);
    EXPECT_EQ(MainAt(250, 390), "HIP 42853");
    EXPECT_EQ(MainAt(250, 415), "field star");
    pt::AdvanceTime(300);
    Main().Pixels().ForgetTexts();
    Repaint();
    EXPECT_EQ(MainAt(250, 390), "HIP 42853");
    EXPECT_EQ(MainAt(250, 415), "field star");

    // Back on the sky: the blanks wipe the longer identity out of the box.
    PutNoStar();
    Read(3);
    EXPECT_EQ(MainAt(250, 390), "Sky");
    const plat::Image& screen = Main().Pixels();
    for (int y = 390; y < 405; ++y)
        for (int x = 250 + 3 * 8; x < 250 + 15 * 8; ++x)
            ASSERT_EQ(screen.Pixel(x, y), plat::White) << x << "," << y;
}

TEST_F(PanelTest, SettingsChangedAfterAReadingApplyAtTheNextPaint) {
    Ready();
    Read(3);  // sky, 3 x 0.1 s
    const Counts64 total = Model().Total;
    Press(IdIntegrations, 3);  // 3 -> 4 -> 5 -> 1
    EXPECT_EQ(At(120, 115), " 1 ");
    Repaint();
    EXPECT_EQ(At(30, 292), PadLeft(std::to_string(std::llrint(total / 0.1)), 10));
}

// With the whole observatory: the telescope is locked while a reading runs.
using PanelInObservatoryTest = lab::Laboratory;

TEST_F(PanelInObservatoryTest, ReadingLocksTheNineTelescopeButtons) {
    MainWindow& main = OpenMain();
    LogIn();
    StartObserving();
    PhotoWindow& panel = *main.PhotoPanel;
    TelescopeWindow& tel = *main.TelescopePanel;
    plat::PushButton* nine[] = {tel.DomeButton, tel.TrackingButton, tel.SlewRateButton,
                                tel.NorthButton, tel.SouthButton, tel.EastButton,
                                tel.WestButton, tel.MonitorButton, tel.SetCoordinatesButton};
    panel.EnableControls();
    panel.SecondsButton->Click();
    panel.SecondsButton->Click();  // 0.1 s
    panel.TakeReadingButton->Click();
    for (auto* b : nine) EXPECT_FALSE(b->IsEnabled()) << b->Caption();

    pt::ExpectBox("Do You Want to Stop the Current Reading?", "Reading in Progress!", plat::IdYes);
    panel.TakeReadingButton->Click();
    for (auto* b : nine) EXPECT_TRUE(b->IsEnabled()) << b->Caption();

    panel.TakeReadingButton->Click();
    for (auto* b : nine) EXPECT_FALSE(b->IsEnabled()) << b->Caption();
    pt::AdvanceTime(300);
    EXPECT_FALSE(panel.Model().InProgress);
    for (auto* b : nine) EXPECT_TRUE(b->IsEnabled()) << b->Caption();
}

}  // namespace
}  // namespace zelt
