// The sky view in the running observatory: the dome, the finder and photometer
// pictures with their overlays, scrolling against rendering, and fields that fail.
#include <gtest/gtest.h>

#include <string>

#include "../telescope/observatory_fixture.h"
#include "platform/testing.h"
#include "sky/star_catalog.h"

namespace zelt::testing {
namespace {

using plat::testing::AdvanceTime;

constexpr plat::Colour DomeRed = plat::Rgb(136, 0, 0);
constexpr plat::Colour SlitEdge = plat::Rgb(136, 136, 0);

plat::Colour Grey(int g) { return plat::Rgb(g, g, g); }

// One field whose stars' bounding box is centred on (5 h, +10 degrees), so that the
// pointing lands exactly on the star there:
//   centre  V -1.2, image index -1 (drawn with image 0), at the pointing
//   faint   V 10, 0.08 degrees north: in the finder 10 pixels above the centre
//   hidden  V 0, never drawn, still found (it would lie at (196, 171))
//   two faint corner stars that set the bounding box, off the picture.
const char* const TestField =
    "'centre' 5.0 10.0 -1.2 0.5 0.1 0 0 0 0 0 0 0 'at the pointing'\n"
    "'faint' 5.0 10.08 10.0 0.5 0.1 0 0 0 0 0 0 0 'north of it'\n"
    "'hidden' 4.98 9.9 0.0 0.5 0.1 0 0 0 0 0 1 0 'not drawn'\n"
    "'sw' 4.95 9.0 14 0 0 0 0 0 0 0 0 0 'corner'\n"
    "'ne' 5.05 11.0 14 0 0 0 0 0 0 0 0 0 'corner'\n";

class SkyView : public Observatory {
protected:
    void UseTestField() {
        WriteFile("PhoFiles.dat",
                  "'TEST.DAT' 5.0 10.0 'Test' 1\n"
                  "'EMPTY.DAT' 12.0 -30.0 'Empty' 0\n");
        WriteFile("TEST.DAT", TestField);
        WriteFile("EMPTY.DAT", "");
    }

    bool PictureIs(plat::Colour c, int fromX = 1, int fromY = 1, int toX = 312, int toY = 312) {
        for (int y = fromY; y < toY; ++y)
            for (int x = fromX; x < toX; ++x)
                if (SkyPixel(x, y) != c) return false;
        return true;
    }

    // Black apart from the red finder square.
    bool BlackWithSquare() {
        for (int y = 1; y < 312; ++y)
            for (int x = 1; x < 312; ++x) {
                bool onSquare = ((x == 142 || x == 174) && y >= 142 && y <= 174) ||
                                ((y == 142 || y == 174) && x >= 142 && x <= 174);
                if (SkyPixel(x, y) != (onSquare ? plat::Red : plat::Black)) return false;
            }
        return true;
    }
};

TEST_F(SkyView, IsAFixedChildWithItsClassName) {
    StartObserving();
    EXPECT_EQ(Sky().ClassName(), "SkyWindow");
    EXPECT_EQ(Sky().Position(), (plat::Point{160, 20}));
    EXPECT_EQ(Sky().SkyImage.Width(), 945);
    EXPECT_EQ(Sky().SkyImage.Height(), 945);
}

TEST_F(SkyView, ShowsTheClosedDomeAtTheStart) {
    StartObserving();
    EXPECT_EQ(SkyPixel(50, 50), DomeRed);
    EXPECT_EQ(SkyPixel(300, 300), DomeRed);
    for (int x : {137, 157, 158, 178}) EXPECT_EQ(SkyPixel(x, 100), SlitEdge) << x;
    EXPECT_EQ(SkyPixel(50, 265), SlitEdge);
    EXPECT_EQ(SkyPixel(147, 100), DomeRed);  // between the lines of one pair
}

TEST_F(SkyView, DomeFractionsAreClampedAndOnlyAnOpeningShowsTheSlit) {
    StartObserving();
    auto picture = [&] {
        std::vector<plat::Colour> p;
        for (int y = 1; y < 312; ++y)
            for (int x = 1; x < 312; ++x) p.push_back(SkyPixel(x, y));
        return p;
    };
    Sky().DrawDome(1.0L);
    EXPECT_TRUE(PictureIs(plat::Black));
    Sky().DrawDome(1.5L);
    EXPECT_TRUE(PictureIs(plat::Black));
    Sky().DrawDome(0.0L);
    const auto closed = picture();
    Sky().DrawDome(-0.2L);
    EXPECT_EQ(picture(), closed);
    // Half open: s = 78, c = 79, slit from 80 to 235, edge still at y 265.
    Sky().DrawDome(0.5L);
    EXPECT_EQ(SkyPixel(80, 100), plat::Black);
    EXPECT_EQ(SkyPixel(234, 263), plat::Black);
    EXPECT_EQ(SkyPixel(158 + 78 + 10, 100), DomeRed);
    EXPECT_EQ(SkyPixel(50, 265), SlitEdge);
    // Wide open the lower edge drops: c = 30, e = 285.
    Sky().DrawDome(127.0L / 157.0L);
    EXPECT_EQ(SkyPixel(200, 283), plat::Black);
    EXPECT_EQ(SkyPixel(20, 200), DomeRed);
    EXPECT_EQ(SkyPixel(5, 285), SlitEdge);
}

TEST_F(SkyView, FirstPaintAfterOpeningRendersTheFieldAboutThePointing) {
    UseTestField();
    StartObserving();
    EXPECT_EQ(Tel().State().PointingRA, 5.0L);
    EXPECT_EQ(Tel().State().PointingDec, 10.0L);
    const unsigned renders = Sky().Renders;
    OpenDome();
    EXPECT_EQ(Sky().Renders, renders + 1);
    // The star at the pointing is centred on (158, 158), inside the red square.
    EXPECT_EQ(SkyPixel(158, 158), Grey(255));
    EXPECT_EQ(SkyPixel(158, 154), Grey(145));  // image 0, not image 1 (87)
    EXPECT_EQ(SkyPixel(158, 152), plat::Black);
    EXPECT_EQ(SkyPixel(142, 142), plat::Red);
    EXPECT_EQ(SkyPixel(174, 160), plat::Red);
    // The V 10 star: 7 cells, 104 at its centre.
    EXPECT_EQ(SkyPixel(158, 148), Grey(104));
    EXPECT_EQ(SkyPixel(158, 149), Grey(89));
    EXPECT_EQ(SkyPixel(157, 148), Grey(52));
    // The hidden star would be a bright blob at (196, 171).
    EXPECT_TRUE(PictureIs(plat::Black, 190, 165, 203, 178));
    const StarRecord* hidden = Sky().Catalog().FindNearest(4.98L, 9.9L, 0.0125L);
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->Id, "hidden");
}

TEST_F(SkyView, StepsScrollWithoutRenderingUntilThePictureRunsOut) {
    UseTestField();
    StartObserving();
    OpenDomeAndTrack();
    const unsigned renders = Sky().Renders;
    Tel().EastButton->MouseDown();
    AdvanceTime(125);
    // One pixel to the right, by a copy.
    EXPECT_EQ(SkyPixel(159, 148), Grey(104));
    EXPECT_EQ(SkyPixel(159, 158), Grey(255));
    EXPECT_EQ(Sky().Renders, renders);
    AdvanceTime(313 * 125);
    EXPECT_EQ(Sky().SlewResets, 0u);
    EXPECT_EQ(Sky().Renders, renders);
    AdvanceTime(125);  // the 315th step
    EXPECT_EQ(Sky().SlewResets, 1u);
    EXPECT_EQ(Sky().Renders, renders + 1);
    Tel().EastButton->MouseUp();
    // Rendered again about the pointing: the next step scrolls once more.
    Tel().WestButton->MouseDown();
    AdvanceTime(125);
    Tel().WestButton->MouseUp();
    EXPECT_EQ(Sky().Renders, renders + 1);
    EXPECT_EQ(Sky().SlewResets, 1u);
}

TEST_F(SkyView, ThePhotometerViewMagnifiesAndShowsTheAperture) {
    UseTestField();
    StartObserving();
    OpenDomeAndTrack();
    const unsigned renders = Sky().Renders;
    ClickButton(IdMonitor);
    EXPECT_EQ(Sky().Renders, renders + 1);
    EXPECT_EQ(Sky().ViewScale, 10.0L);
    EXPECT_EQ(SkyPixel(158, 158), Grey(255));
    // Ten times further out, still one 11 x 11 image: 100 pixels above the centre.
    EXPECT_EQ(SkyPixel(158, 58), Grey(104));
    EXPECT_NE(SkyPixel(158, 148), Grey(104));
    // The circle in the box (148, 148)-(168, 168) in place of the square.
    EXPECT_NE(SkyPixel(142, 142), plat::Red);
    EXPECT_NE(SkyPixel(174, 174), plat::Red);
    bool circleTop = false, circleLeft = false;
    for (int x = 150; x <= 166; ++x) circleTop |= SkyPixel(x, 148) == plat::Red;
    for (int y = 150; y <= 166; ++y) circleLeft |= SkyPixel(148, y) == plat::Red;
    EXPECT_TRUE(circleTop);
    EXPECT_TRUE(circleLeft);
    // A step moves one screen pixel in this view too.
    Tel().NorthButton->MouseDown();
    AdvanceTime(125);
    Tel().NorthButton->MouseUp();
    EXPECT_EQ(SkyPixel(158, 59), Grey(104));
    EXPECT_EQ(Sky().Renders, renders + 1);
    EXPECT_NEAR(static_cast<double>(Sky().ViewOffsetY), 0.1, 1e-15);
}

TEST_F(SkyView, ChangingViewAndSlewingShowTheirMessages) {
    StartObserving();
    Sky().ShowMessage("Changing View");
    EXPECT_EQ(Sky().Pixels().TextAt(10, 10), "Changing View");
    EXPECT_EQ(SkyPixel(300, 300), plat::Black);
    Sky().ShowMessage("");
    EXPECT_EQ(Sky().Pixels().TextAt(10, 10), "");
    EXPECT_TRUE(PictureIs(plat::Black));
    // The drawing context's own colours are left as they were.
    EXPECT_EQ(Sky().Dc().Save().mode, plat::BackgroundMode::Opaque);
    EXPECT_EQ(Sky().Dc().Save().text, plat::Black);
}

TEST_F(SkyView, AnEmptyFieldPaintsBlackAndFindsNoStar) {
    WriteFile("PhoFiles.dat", "'EMPTY.DAT' 12.0 -30.0 'Empty' 1\n");
    WriteFile("EMPTY.DAT", "");
    StartObserving();
    EXPECT_TRUE(Sky().Catalog().Loaded);
    OpenDomeAndTrack();
    EXPECT_TRUE(BlackWithSquare());
    EXPECT_EQ(Sky().Catalog().FindNearest(Tel().State().PointingRA, Tel().State().PointingDec, 90.0L), nullptr);
    ClickButton(IdMonitor);
    ASSERT_NE(Photo(), nullptr);
    Photo()->TakeReadingButton->Click();
    EXPECT_FALSE(Photo()->Model().Star.has_value());
    for (int i = 0; i < 2000 && Photo()->Model().InProgress; ++i) AdvanceTime(100);
    EXPECT_FALSE(Photo()->Model().Star.has_value());
}

TEST_F(SkyView, WithoutAFieldListTheViewStillPaintsAndDrifts) {
    RemoveFile("PhoFiles.dat");
    StartObserving();
    EXPECT_FALSE(Sky().FieldList.Loaded);
    EXPECT_EQ(Tel().State().PointingRA, 0.0L);
    OpenDome();
    EXPECT_TRUE(BlackWithSquare());
    const Real ra = Tel().State().PointingRA;
    AdvanceTime(5 * Tel().State().DriftPeriod);
    EXPECT_GT(Tel().State().PointingRA, ra);
    EXPECT_TRUE(std::isfinite(Tel().State().PointingRA));
    EXPECT_EQ(Sky().SlewResets, 0u);
    EXPECT_TRUE(BlackWithSquare());
    EXPECT_EQ(PanelText(25, 240), TelescopeWindow::RAText(Tel().State().PointingRA));
    EXPECT_EQ(Sky().Catalog().FindNearest(Tel().State().PointingRA, Tel().State().PointingDec, 90.0L), nullptr);
    // A slew finds no field to go to and takes two seconds.
    ClickButton(IdTracking);
    Tel().SlewTo(5.0L, 10.0L);
    AdvanceTime(1999);
    EXPECT_EQ(Tel().State().Motion, MotionSlew);
    AdvanceTime(1);
    EXPECT_EQ(Tel().State().Motion, MotionNone);
    EXPECT_TRUE(BlackWithSquare());
}

TEST_F(SkyView, AMissingFieldFileIsReportedAndLeavesNoStars) {
    WriteFile("PhoFiles.dat", "'GONE.DAT' 12.0 -30.0 'Gone' 1\n'TEST.DAT' 5.0 10.0 'Test' 0\n");
    WriteFile("TEST.DAT", TestField);
    plat::testing::ExpectBox("Cannot Access File \r\nGONE.DAT\r\nIOResult = 2", "Star Field Error", plat::IdOk);
    StartObserving();
    EXPECT_TRUE(plat::testing::ScriptUsedUp());
    EXPECT_FALSE(Sky().Catalog().Loaded);
    EXPECT_EQ(Sky().CurrentFieldName, "GONE.DAT");
    OpenDomeAndTrack();
    EXPECT_TRUE(BlackWithSquare());
    // Going to the other field loads it; coming back reports the file again.
    Tel().SlewTo(5.0L, 10.0L);
    AdvanceTime(2000);
    EXPECT_EQ(SkyPixel(158, 158), Grey(255));
    plat::testing::ExpectBox("Cannot Access File \r\nGONE.DAT\r\nIOResult = 2", "Star Field Error", plat::IdOk);
    Tel().SlewTo(12.0L, -30.0L);
    EXPECT_TRUE(plat::testing::ScriptUsedUp());
    EXPECT_EQ(Sky().Catalog().FindNearest(5.0L, 10.0L, 1.0L), nullptr);
    AdvanceTime(2000);
    EXPECT_EQ(Tel().State().Motion, MotionNone);
}

TEST_F(SkyView, DestroyingItClearsTheMainWindowsReference) {
    StartObserving();
    Sky().Destroy();
    EXPECT_EQ(Main().SkyView, nullptr);
}

TEST_F(SkyView, FinalisingTwiceIsHarmless) {
    StartObserving();
    SkyWindow& sky = Sky();
    sky.Finalise();
    EXPECT_EQ(Main().SkyView, nullptr);
    EXPECT_TRUE(sky.Catalog().IsEmpty());
    sky.Finalise();
    sky.Refresh();
}

}  // namespace
}  // namespace zelt::testing
