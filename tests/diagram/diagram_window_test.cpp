#include <gtest/gtest.h>

#include <QImage>

#include "diagram/diagram_window.h"
#include "diagram_scratch.h"
#include "photometer/observing_session.h"
#include "platform/testing.h"
#include "shell/phot_opts.h"

namespace zelt {
namespace {

namespace pt = plat::testing;
using diagram_test::StarReading;

// Three stars read in B and V, each V read twice.
struct Star {
    const char* id;
    Real b, v1, v2;
};
constexpr Star Three[] = {{"HIP 1", 7.40L, 7.10L, 7.14L}, {"HIP 2", 9.10L, 8.60L, 8.58L}, {"HIP 3", 10.90L, 10.20L, 10.22L}};

class DiagramWindows : public diagram_test::DataScratch {
protected:
    void SetUp() override {
        DataScratch::SetUp();
        pt::SetFailureHook([](const std::string& m) { ADD_FAILURE() << m; });
        SetDefaultOptions(options);
        owner = std::make_unique<plat::Window>(nullptr, "owner");
        owner->SetKind(plat::WindowKind::Frame);
        owner->SetClientSize(633, 435);
        owner->Create();
    }
    void TearDown() override {
        owner.reset();
        DataScratch::TearDown();
    }
    void ReadThree() {
        for (const Star& s : Three) {
            const Real ra = 8.0L + s.b / 100.0L;
            session.Add(StarReading(s.id, FilterV, s.v1, ra));
            session.Add(StarReading(s.id, FilterB, s.b, ra));
            session.Add(StarReading(s.id, FilterV, s.v2, ra));
        }
    }
    DiagramWindow& Open() {
        auto* w = new DiagramWindow(*owner, session, options);
        w->Closed = [this] { closed = true; };
        w->Create();
        pt::PumpPaints();
        return *w;
    }
    // The points the readings put on the plot, worked out here from their magnitudes.
    static std::vector<DiagramPoint> ExpectedPoints() {
        std::vector<DiagramPoint> points;
        for (size_t i = 0; i < 3; ++i) {
            const Real v = (Three[i].v1 + Three[i].v2) / 2.0L;
            points.push_back({Three[i].b - v, v, i});
        }
        return points;
    }
    static int RedPixels(const plat::Image& image) {
        int n = 0;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x) n += image.Pixel(x, y) == ZamsColour;
        return n;
    }

    pt::Session platform;
    PhotOpts options{};
    ObservingSession session;
    std::unique_ptr<plat::Window> owner;
    bool closed = false;
};

TEST_F(DiagramWindows, ThreeStarsReadInBAndVAreThreePointsWhereTheyBelong) {
    ReadThree();
    session.Add(StarReading("HIP 4", FilterV, 9.0L, 9.0L));  // no B: not plotted
    DiagramWindow& w = Open();
    const plat::Image& px = w.Pixels();
    const PlotFrame f = MakePlotFrame(ExpectedPoints(), DiagramView::MagnitudeColour, w.ClientWidth(), w.ClientHeight());
    EXPECT_EQ(px.TextAt(f.Left, DiagramTitleY), "NGC 2632: V against B-V, 3 stars");
    for (const auto& p : ExpectedPoints()) {
        const int x = f.PixelX(p.X), y = f.PixelY(p.Y);
        ASSERT_TRUE(f.Inside(x, y));
        for (auto [dx, dy] : {std::pair{0, 0}, {-2, 0}, {2, 0}, {0, -2}, {0, 2}})
            EXPECT_EQ(px.Pixel(x + dx, y + dy), DiagramPointColour) << Three[p.Star].id;
        EXPECT_EQ(px.TextAt(x + DiagramPointRadius + 3, y - 7), "");  // ids hidden
    }
    // Brighter stars sit higher: HIP 1 (V 7.12) above HIP 3 (V 10.21).
    EXPECT_LT(f.PixelY(ExpectedPoints()[0].Y), f.PixelY(ExpectedPoints()[2].Y));
    // Nothing but white between the points, away from box and overlay.
    EXPECT_EQ(px.Pixel(f.Left + 1, f.Bottom - 2 - DiagramPointRadius * 3), plat::White);
}

TEST_F(DiagramWindows, IdsAreShownOnlyWhenTheInstructorShowsThem) {
    options.ShowIdComments = 1;
    ReadThree();
    DiagramWindow& w = Open();
    const PlotFrame f = w.Frame(w.ClientWidth(), w.ClientHeight());
    const DiagramPoint p = ExpectedPoints()[1];
    EXPECT_EQ(w.Pixels().TextAt(f.PixelX(p.X) + DiagramPointRadius + 3, f.PixelY(p.Y) - 7), "HIP 2");
}

TEST_F(DiagramWindows, PointsMoveAsReadingsComeIn) {
    ReadThree();
    DiagramWindow& w = Open();
    session.Add(StarReading("HIP 1", FilterB, 7.90L, 8.0L + 7.40L / 100.0L));  // B mean 7.65
    Reading sky = StarReading("HIP 2", FilterB, 1.0L);
    sky.SkyOnly = true;
    session.Add(sky);
    pt::PumpPaints();
    const PlotFrame f = w.Frame(w.ClientWidth(), w.ClientHeight());
    const auto points = w.Data.Points(DiagramView::MagnitudeColour);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_NEAR(static_cast<double>(points[0].X), 7.65 - 7.12, 1e-12);
    EXPECT_EQ(w.Pixels().Pixel(f.PixelX(points[0].X), f.PixelY(points[0].Y)), DiagramPointColour);
    session.Replace({});
    pt::PumpPaints();
    EXPECT_EQ(w.Pixels().TextAt(f.Left, DiagramTitleY), "No readings yet: V against B-V, 0 stars");
}

// Star readings that gave no magnitude say why nothing is plotted, not that there
// are no readings; the sky is named only when a reading lacked it.
TEST_F(DiagramWindows, ReadingsWithoutMagnitudesSayWhyNothingIsPlotted) {
    DiagramWindow& w = Open();
    const PlotFrame f = w.Frame(w.ClientWidth(), w.ClientHeight());
    auto title = [&] {
        pt::PumpPaints();
        return w.Pixels().TextAt(f.Left, DiagramTitleY);
    };
    Reading faint = StarReading("HIP 1", FilterV, 0.0L);
    faint.MagnitudeValid = false;
    faint.SkyMean = 40.0L;  // sky measured, no signal left
    session.Add(faint);
    EXPECT_EQ(title(), "No star measured in B and V yet");
    Reading noSky = StarReading("HIP 2", FilterB, 0.0L);
    noSky.MagnitudeValid = false;
    session.Add(noSky);
    EXPECT_EQ(title(), "No star measured in B and V yet (measure the sky first)");
    w.OnCommand(IdSwitchView);
    EXPECT_EQ(title(), "No star measured in U, B and V yet (measure the sky first)");
    w.OnCommand(IdSwitchView);
    // A sky reading alone is no star reading; a field once measured is named again.
    session.Replace({});
    Reading sky = StarReading("HIP 2", FilterB, 1.0L);
    sky.SkyOnly = true;
    session.Add(sky);
    EXPECT_EQ(title(), "No readings yet: V against B-V, 0 stars");
    session.Add(noSky);
    ReadThree();
    EXPECT_EQ(title(), "NGC 2632: V against B-V, 3 stars");
}

TEST_F(DiagramWindows, TheOverlayMovesByItsStepsFromKeysAndButtons) {
    ReadThree();
    DiagramWindow& w = Open();
    const int statusY = w.ClientHeight() - 20;
    EXPECT_EQ(w.Pixels().TextAt(8, statusY), "(m-M)0 = 5.00  E(B-V) = 0.00  d = 100 pc");
    w.PressKey(plat::KeyDown);
    w.Button(IdModulusMore)->Click();
    w.PressKey(plat::KeyRight);
    w.Button(IdExcessMore)->Click();
    w.Button(IdExcessMore)->Click();
    w.Button(IdExcessLess)->Click();
    pt::PumpPaints();
    EXPECT_EQ(w.Pixels().TextAt(8, statusY), "(m-M)0 = 5.10  E(B-V) = 0.02  d = 105 pc");
    w.PressKey(plat::KeyPageUp);
    w.PressKey(plat::KeyUp);
    w.Button(IdModulusLess)->Click();
    pt::PumpPaints();
    EXPECT_EQ(w.Pixels().TextAt(8, statusY), "(m-M)0 = 4.00  E(B-V) = 0.02  d = 63 pc");

    // A row of the table lies at (B-V)0 + E(B-V) and M_V + (m-M)0 + 3.1 E(B-V).
    w.Shift = ZamsShift{};
    w.Shift.ModulusSteps = 120;  // 6.00
    w.Shift.ExcessSteps = 10;
    w.Invalidate(false);
    pt::PumpPaints();
    const PlotFrame f = w.Frame(w.ClientWidth(), w.ClientHeight());
    // Within a pixel: the point may fall on a half pixel.
    auto redAt = [&](Real bv0, Real mv, Real modulus) {
        const int x = f.PixelX(bv0 + 0.10L), y = f.PixelY(mv + modulus + 0.31L);
        EXPECT_TRUE(f.Inside(x, y));
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (w.Pixels().Pixel(x + dx, y + dy) == ZamsColour) return true;
        return false;
    };
    EXPECT_TRUE(redAt(0.34L, 3.0L, 6.0L));  // rows of the table: (B-V)0 0.34, M_V 3.0
    EXPECT_TRUE(redAt(0.43L, 3.5L, 6.0L));
    w.PressKey(plat::KeyPageDown);  // a whole magnitude down
    pt::PumpPaints();
    EXPECT_FALSE(redAt(0.43L, 3.5L, 6.0L));
    EXPECT_TRUE(redAt(0.34L, 3.0L, 7.0L));
    EXPECT_TRUE(redAt(0.25L, 2.5L, 7.0L));
}

TEST_F(DiagramWindows, TheTwoColourViewNeedsUAndIsSwitchedBackAndForth) {
    ReadThree();
    session.Add(StarReading("HIP 2", FilterU, 9.40L, 8.0L + 9.10L / 100.0L));
    DiagramWindow& w = Open();
    w.Button(IdSwitchView)->Click();
    pt::PumpPaints();
    const PlotFrame f = w.Frame(w.ClientWidth(), w.ClientHeight());
    EXPECT_EQ(w.Pixels().TextAt(f.Left, DiagramTitleY), "NGC 2632: U-B against B-V, 1 star");
    EXPECT_EQ(w.Pixels().Pixel(f.PixelX(9.10L - 8.59L), f.PixelY(9.40L - 9.10L)), DiagramPointColour);
    EXPECT_NE(w.Pixels().TextAt(8, w.ClientHeight() - 20).find("E(U-B) = 0.00"), std::string::npos);
    w.PressKey('v');
    pt::PumpPaints();
    EXPECT_EQ(w.View, DiagramView::MagnitudeColour);
}

TEST_F(DiagramWindows, AResizeRedrawsTheWholePicture) {
    ReadThree();
    DiagramWindow& w = Open();
    const PlotFrame before = w.Frame(w.ClientWidth(), w.ClientHeight());
    const int midY = (before.Top + before.Bottom) / 2;
    ASSERT_EQ(w.Pixels().Pixel(before.Right - 1, midY), plat::Black);
    w.SetSize(DiagramWidth + 200, DiagramHeight + 100);
    pt::PumpPaints();
    const PlotFrame after = w.Frame(w.ClientWidth(), w.ClientHeight());
    EXPECT_EQ(after.Right, before.Right + 200);
    EXPECT_EQ(w.Pixels().Pixel(before.Right - 1, midY), plat::White);  // the old box edge is gone
    EXPECT_EQ(w.Pixels().Pixel(after.Right - 1, midY), plat::Black);
    for (const auto& p : ExpectedPoints()) EXPECT_EQ(w.Pixels().Pixel(after.PixelX(p.X), after.PixelY(p.Y)), DiagramPointColour);
    EXPECT_EQ(w.Pixels().TextAt(8, w.ClientHeight() - 20), "(m-M)0 = 5.00  E(B-V) = 0.00  d = 100 pc");
}

TEST_F(DiagramWindows, WithoutAUsableTableTheDiagramHasNoOverlay) {
    for (const char* contents : {"", "1 0 0\n2 oops 0\n"}) {
        if (*contents) diagram_test::WriteAll("zams.dat", contents);
        else std::filesystem::remove("zams.dat");
        const std::string message = *contents ? "The ZAMS table zams.dat, line 2: three numbers expected, M_V (B-V)0 (U-B)0."
                                              : "The ZAMS table zams.dat cannot be opened (IOResult = 2).";
        pt::ExpectBox(message + " The diagram is drawn without the main sequence.", DiagramTitle, plat::IdOk);
        ReadThree();
        DiagramWindow& w = Open();
        EXPECT_EQ(RedPixels(w.Pixels()), 0);
        EXPECT_EQ(w.Pixels().TextAt(8, w.ClientHeight() - 20), "No main sequence: " + message);
        const PlotFrame f = w.Frame(w.ClientWidth(), w.ClientHeight());
        const DiagramPoint p = ExpectedPoints()[0];
        EXPECT_EQ(w.Pixels().Pixel(f.PixelX(p.X), f.PixelY(p.Y)), DiagramPointColour);
        w.Destroy();
        session.Replace({});
    }
}

TEST_F(DiagramWindows, SavePictureWritesWhatTheWindowShows) {
    ReadThree();
    DiagramWindow& w = Open();
    EXPECT_GT(RedPixels(w.Pixels()), 0);
    pt::ExpectDialog("FILENAME", {pt::Type(101, "   "), pt::Press(1)});
    pt::ExpectBox("Please type a file name.", "Save Picture", plat::IdOk);
    pt::ExpectDialog("FILENAME", {pt::Type(101, "cluster"), pt::Press(1)});
    pt::ExpectBox("Picture saved in cluster.png.", "Save Picture", plat::IdOk);
    w.Button(IdSavePicture)->Click();
    QImage saved("cluster.png", "PNG");
    ASSERT_FALSE(saved.isNull());
    // All of the window but the strip under the buttons.
    ASSERT_EQ(saved.width(), w.ClientWidth());
    ASSERT_EQ(saved.height(), w.ClientHeight() - DiagramButtonRow);
    int differ = 0;
    for (int y = 0; y < saved.height(); ++y)
        for (int x = 0; x < saved.width(); ++x) differ += saved.pixel(x, y) != w.Pixels().Pixel(x, y + DiagramButtonRow);
    EXPECT_EQ(differ, 0);

    // A name that is taken is replaced only on Yes.
    const std::string before = diagram_test::ReadAll("cluster.png");
    pt::ExpectDialog("FILENAME", {pt::Type(101, "cluster.png"), pt::Press(1)});
    pt::ExpectBox("The file cluster.png exists already. Replace it?", "Save Picture", plat::IdNo);
    w.OnCommand(IdSavePicture);
    pt::ExpectDialog("FILENAME", {pt::Press(2)});
    w.OnCommand(IdSavePicture);
    EXPECT_EQ(diagram_test::ReadAll("cluster.png"), before);

    pt::ExpectDialog("FILENAME", {pt::Type(101, "no/such/dir/x.png"), pt::Press(1)});
    pt::ExpectBox("The picture could not be saved in no/such/dir/x.png:\r\nNo such file or directory.", "Save Picture",
                  plat::IdOk);
    w.OnCommand(IdSavePicture);
}

TEST_F(DiagramWindows, ClosingForgetsTheSession) {
    DiagramWindow& w = Open();
    w.Destroy();
    EXPECT_TRUE(closed);
    ReadThree();  // no observer left to tell
    SUCCEED();
}

}  // namespace
}  // namespace zelt
