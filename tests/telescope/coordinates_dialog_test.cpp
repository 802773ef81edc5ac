// The Set Telescope Coordinates dialog: what it shows for a pointing, and what it
// accepts, run through the scripted modal service.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/testing.h"
#include "resources/resources.h"
#include "telescope/coordinates_dialog.h"

namespace zelt {
namespace {

using namespace plat::testing;

// Pressing button 1 raises this question before the fields are checked, so a script that presses
// it has to expect this box ahead of the error boxes.
constexpr const char* FinishedQuestion = "Have You Finished Entering Coordinates?";

// The dialog takes both coordinates in radians. A full circle is 24 hours, so 6 h becomes 6 * 2 *
// Pi / 24 = Pi / 2.
CoordPair FromHoursDegrees(Real hours, Real degrees) {
    return {hours * 2.0L * Pi / 24.0L, DegToRad(degrees)};
}

// Opens the dialog on a copy of the pointing, notes its six texts and leaves with Escape. The ids
// run from 101 to 106: hours, minutes, seconds, then degrees, arcminutes, arcseconds.
std::array<std::string, 6> ShownFields(CoordPair data) {
    Session session;
    std::array<std::string, 6> shown;
    // The script has to be queued before Execute, which runs it. Inspect fills the captured array
    // during that call, so the array holds nothing useful earlier.
    ExpectDialog("COORDIN", {Inspect([&](plat::Dialog& d) {
                                 for (int i = 0; i < 6; ++i) shown[i] = d.ControlText(101 + i);
                             }),
                             Escape()});
    CoordinatesDialog dialog(nullptr, data);
    dialog.Execute();
    EXPECT_TRUE(dialog.Cancelled);
    return shown;
}

TEST(CoordinatesDialog, TemplateHasSixLimitedRightAlignedFields) {
    const plat::DialogTemplate& t = FindDialogTemplate("coordin");
    EXPECT_EQ(t.caption, "Set Telescope Coordinates");
    EXPECT_EQ(t.width, 174);
    EXPECT_EQ(t.height, 81);
    int edits = 0;
    for (const auto& c : t.controls) {
        if (c.kind == plat::ControlKind::Edit) {
            ++edits;
            EXPECT_EQ(c.align, plat::TextAlign::Right) << c.id;
        }
        if (c.id == 1) {
            EXPECT_EQ(c.kind, plat::ControlKind::DefaultPushButton);
        }
    }
    EXPECT_EQ(edits, 6);

    Session session;
    CoordPair data = FromHoursDegrees(3.7913L, 24.1167L);
    // The degrees field takes three characters, so that a sign fits before two digits, as in -23.
    // The seconds take five, as in 28.68, so typing 12.3456 stops at 12.34.
    ExpectDialog("COORDIN", {Inspect([](plat::Dialog& d) {
                                 const int limits[] = {2, 2, 5, 3, 2, 4};
                                 for (int i = 0; i < 6; ++i) EXPECT_EQ(d.ControlLimit(101 + i), limits[i]);
                             }),
                             Type(103, "12.3456"), Inspect([](plat::Dialog& d) {
                                 EXPECT_EQ(d.ControlText(103), "12.34");
                             }),
                             Escape()});
    CoordinatesDialog dialog(nullptr, data);
    dialog.Execute();
}

TEST(CoordinatesDialog, OpensWithThePointingRounded) {
    struct Case {
        Real hours, degrees;
        std::array<std::string, 6> shown;
    };
    // The first row by hand: 0.7913 h is 47.478 minutes and 0.478 minutes is 28.68 seconds; 0.1167
    // degrees is 7.002 arcminutes and 0.002 of one is 0.12 arcseconds, shown as 0.1.
    const Case cases[] = {
        {3.7913L, 24.1167L, {"3", "47", "28.68", "24", "7", "0.1"}},
        // Seconds within 0.05 of 60 open as the next arcminute, and on into the degrees.
        {3.7913L, 24.0L + 6.0L / 60 + 59.96L / 3600, {"3", "47", "28.68", "24", "7", "0.0"}},
        {3.7913L, 23.0L + 59.0L / 60 + 59.97L / 3600, {"3", "47", "28.68", "24", "0", "0.0"}},
        // A right ascension whose seconds round to 60.00 shows them so.
        {3.0L + 47.0L / 60 + 59.999L / 3600, 10.0L, {"3", "47", "60.00", "10", "0", "0.0"}},
        // Just south of the equator the sign stands before a zero.
        {0.0L, -0.5L, {"0", "0", "0.00", "-0", "30", "0.0"}},
        // 12.5 h comes back from radians a hair short: its seconds show as 60.00.
        {12.5L, -23.5L, {"12", "29", "60.00", "-23", "30", "0.0"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShownFields(FromHoursDegrees(c.hours, c.degrees)), c.shown)
            << static_cast<double>(c.hours) << " h " << static_cast<double>(c.degrees) << " deg";
    }
}

// One row of input with the verdict on each half. Where a verdict is false, the matching result is
// not read, and the rows put 0 there.
struct Entry {
    std::array<std::string, 6> typed;
    bool raValid, decValid;
    double hours, degrees;  // the result when valid
};

class Validation : public ::testing::TestWithParam<Entry> {};

// Both halves are checked even when the first one fails. The boxes are expected in the order they
// must appear: the question, the right ascension error, the declination error.
TEST_P(Validation, ChecksEachPartAndReportsRightAscensionFirst) {
    const Entry& e = GetParam();
    Session session;
    std::vector<DialogAction> actions;
    for (int i = 0; i < 6; ++i) actions.push_back(Type(101 + i, e.typed[i]));
    actions.push_back(Press(1));
    ExpectDialog("COORDIN", actions);
    ExpectBox(FinishedQuestion, "Input Finished", plat::IdYes);
    if (!e.raValid) ExpectBox("Right Ascension is Invalid", "Input Error", plat::IdOk);
    if (!e.decValid) ExpectBox("Declination is Invalid", "Input Error", plat::IdOk);

    // A right ascension of -1 cannot come from accepted input, since negative hours are refused.
    // Finding it afterwards shows that an invalid half was left unwritten.
    CoordPair data{-1.0L, -1.0L};
    CoordinatesDialog dialog(nullptr, data);
    // Execute returns IdOk for refused input too; Finished is what tells whether both halves were
    // accepted.
    EXPECT_EQ(dialog.Execute(), plat::IdOk);
    EXPECT_TRUE(ScriptUsedUp());
    EXPECT_EQ(dialog.Finished, e.raValid && e.decValid);
    EXPECT_FALSE(dialog.Cancelled);
    if (e.raValid) EXPECT_NEAR(static_cast<double>(data.RA * 24.0L / (2.0L * Pi)), e.hours, 1e-9);
    else EXPECT_EQ(data.RA, -1.0L);
    if (e.decValid) EXPECT_NEAR(static_cast<double>(RadToDeg(data.Dec)), e.degrees, 1e-12);
    else EXPECT_EQ(data.Dec, -1.0L);
}

// Empty fields count as zero. Seconds may be exactly 60, which the dialog can itself show on
// opening, so 23 59 60.00 gives 24 h and 89 59 60 gives 90 degrees, while 24 hours or 90 degrees
// typed outright are refused. The sign is taken from the text and covers the whole angle: -0 30 0
// is -0.5 degrees.
INSTANTIATE_TEST_SUITE_P(
    Fields, Validation,
    ::testing::Values(
        Entry{{"3", "47", "28.68", "24", "7", "0.1"}, true, true, 3.7913, 24.0 + 7.0 / 60 + 0.1 / 3600},
        Entry{{"", "", "", "", "", ""}, true, true, 0.0, 0.0},
        Entry{{"23", "59", "60.00", "89", "59", "60"}, true, true, 24.0, 90.0},
        Entry{{"0", "0", "0", "-0", "30", "0"}, true, true, 0.0, -0.5},
        Entry{{"0", "0", "0", "0", "30", "0"}, true, true, 0.0, 0.5},
        Entry{{"0", "0", ".5", "-1", "0", "5."}, true, true, 0.5 / 3600, -(1.0 + 5.0 / 3600)},
        Entry{{"24", "0", "0", "10", "0", "0"}, false, true, 0, 10.0},
        Entry{{"1", "60", "0", "10", "0", "0"}, false, true, 0, 10.0},
        Entry{{"1", "0", "60.01", "10", "0", "0"}, false, true, 0, 10.0},
        Entry{{"-1", "0", "0", "10", "0", "0"}, false, true, 0, 10.0},
        Entry{{"1", " 5", "0", "10", "0", "0"}, false, true, 0, 10.0},
        Entry{{"1", "0", "1,5", "10", "0", "0"}, false, true, 0, 10.0},
        Entry{{"1", "0", "0", "90", "0", "0"}, true, false, 1.0, 0},
        Entry{{"1", "0", "0", "-90", "0", "0"}, true, false, 1.0, 0},
        Entry{{"1", "0", "0", "10", "60", "0"}, true, false, 1.0, 0},
        Entry{{"1", "0", "0", "10", "0", "61"}, true, false, 1.0, 0},
        Entry{{"1", "0", "0", "1x", "0", "0"}, true, false, 1.0, 0},
        Entry{{"x", "0", "0", "10", "-1", "0"}, false, false, 0, 0}));

// Both typed values are out of range, yet no error box is scripted: answering No skips the checks.
// The same dialog object then opens again with the typed text, not with the pointing.
TEST(CoordinatesDialog, AnsweringNoEndsWithoutCheckingAndKeepsTheText) {
    Session session;
    CoordPair data = FromHoursDegrees(3.7913L, 24.1167L);
    const CoordPair before = data;
    ExpectDialog("COORDIN", {Type(101, "99"), Type(104, "-95"), Press(1)});
    ExpectBox(FinishedQuestion, "Input Finished", plat::IdNo);
    ExpectDialog("COORDIN", {Inspect([](plat::Dialog& d) {
                                 EXPECT_EQ(d.ControlText(101), "99");
                                 EXPECT_EQ(d.ControlText(102), "47");
                                 EXPECT_EQ(d.ControlText(104), "-95");
                             }),
                             Escape()});
    CoordinatesDialog dialog(nullptr, data);
    EXPECT_EQ(dialog.Execute(), plat::IdOk);
    EXPECT_FALSE(dialog.Finished);
    EXPECT_EQ(data.RA, before.RA);
    EXPECT_EQ(dialog.Execute(), plat::IdCancel);
    // Cancelling sets Finished as well, so a caller that repeats until Finished must look at
    // Cancelled before it uses the data.
    EXPECT_TRUE(dialog.Finished);
    EXPECT_TRUE(dialog.Cancelled);
    EXPECT_EQ(data.RA, before.RA);
    EXPECT_EQ(data.Dec, before.Dec);
}

// The halves are stored independently: 5 h is written although the declination fails. Fields 105
// and 106 keep their opening 7 and 0.1, which leaves 91 degrees as the sole fault.
TEST(CoordinatesDialog, AnInvalidDeclinationStillTakesAValidRightAscension) {
    Session session;
    CoordPair data = FromHoursDegrees(3.7913L, 24.1167L);
    ExpectDialog("COORDIN", {Type(101, "5"), Type(102, "0"), Type(103, "0"), Type(104, "91"), Press(1)});
    ExpectBox(FinishedQuestion, "Input Finished", plat::IdYes);
    ExpectBox("Declination is Invalid", "Input Error", plat::IdOk);
    CoordinatesDialog dialog(nullptr, data);
    dialog.Execute();
    EXPECT_FALSE(dialog.Finished);
    EXPECT_NEAR(static_cast<double>(data.RA * 24.0L / (2.0L * Pi)), 5.0, 1e-12);
}

}  // namespace
}  // namespace zelt
