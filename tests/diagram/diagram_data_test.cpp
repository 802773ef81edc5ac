#include <gtest/gtest.h>

#include "diagram/diagram_data.h"
#include "diagram_scratch.h"

namespace zelt {
namespace {

using diagram_test::StarReading;

TEST(DiagramData, RepeatedReadingsAreAveragedPerFilter) {
    DiagramData d;
    EXPECT_TRUE(d.Add(StarReading("A", FilterV, 8.0L)));
    EXPECT_TRUE(d.Add(StarReading("A", FilterV, 8.2L)));
    EXPECT_TRUE(d.Add(StarReading("A", FilterB, 8.6L)));
    ASSERT_EQ(d.Stars().size(), 1u);
    EXPECT_NEAR(static_cast<double>(d.Stars()[0].Mean(FilterV)), 8.1, 1e-12);
    auto points = d.Points(DiagramView::MagnitudeColour);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_NEAR(static_cast<double>(points[0].X), 0.5, 1e-12);  // B-V = 8.6 - 8.1
    EXPECT_NEAR(static_cast<double>(points[0].Y), 8.1, 1e-12);
}

TEST(DiagramData, ReadingsThatDoNotCountAreLeftOut) {
    DiagramData d;
    Reading sky = StarReading("A", FilterV, 8.0L);
    sky.SkyOnly = true;
    Reading noStar = StarReading("A", FilterV, 8.0L);
    noStar.Star.reset();
    Reading stopped = StarReading("A", FilterV, 8.0L);
    stopped.Stopped = true;
    Reading noMagnitude = StarReading("A", FilterV, 8.0L);
    noMagnitude.MagnitudeValid = false;
    for (const Reading& r : {sky, noStar, stopped, noMagnitude}) EXPECT_FALSE(d.Add(r));
    EXPECT_TRUE(d.Stars().empty());
    EXPECT_EQ(d.FieldTitle(), "");
    // Only the star reading without a magnitude is noted, and its sky was not measured.
    EXPECT_EQ(d.ReadingsWithoutMagnitude(), 1u);
    EXPECT_TRUE(d.SkyMissing());
    d.Rebuild({});
    EXPECT_EQ(d.ReadingsWithoutMagnitude(), 0u);
    EXPECT_FALSE(d.SkyMissing());
}

TEST(DiagramData, TheDiagramIsOfTheFieldLastRead) {
    DiagramData d;
    d.Add(StarReading("A", FilterB, 8.5L));
    d.Add(StarReading("A", FilterV, 8.0L));
    Reading other = StarReading("P", FilterV, 5.0L, 3.3L, 49.0L);
    other.FieldTitle = "Melotte 20";
    d.Add(other);
    other.Filter = FilterB;
    other.Magnitude = 4.9L;
    d.Add(other);
    EXPECT_EQ(d.FieldTitle(), "Melotte 20");
    auto points = d.Points(DiagramView::MagnitudeColour);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(d.Stars()[points[0].Star].Star.Id, "P");
    d.Add(StarReading("A", FilterV, 8.0L));  // back in Praesepe
    points = d.Points(DiagramView::MagnitudeColour);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(d.Stars()[points[0].Star].Star.Id, "A");
}

TEST(DiagramData, AStarIsKnownByIdAndPosition) {
    DiagramData d;
    d.Add(StarReading("A", FilterV, 8.0L, 8.5L, 19.5L));
    d.Add(StarReading("A", FilterB, 9.0L, 3.3L, 49.0L));  // same id, other field
    d.Add(StarReading("B", FilterB, 9.5L, 8.5L, 19.5L));  // other id, same place
    EXPECT_EQ(d.Stars().size(), 3u);
    EXPECT_TRUE(d.Points(DiagramView::MagnitudeColour).empty());
}

TEST(DiagramData, EachViewNeedsItsFilters) {
    DiagramData d;
    d.Add(StarReading("BV", FilterB, 9.0L, 1.0L));
    d.Add(StarReading("BV", FilterV, 8.5L, 1.0L));
    d.Add(StarReading("UBV", FilterU, 9.3L, 2.0L));
    d.Add(StarReading("UBV", FilterB, 9.1L, 2.0L));
    d.Add(StarReading("UBV", FilterV, 8.6L, 2.0L));
    d.Add(StarReading("UV", FilterU, 9.0L, 3.0L));
    d.Add(StarReading("UV", FilterV, 8.0L, 3.0L));
    auto cmd = d.Points(DiagramView::MagnitudeColour);
    ASSERT_EQ(cmd.size(), 2u);
    EXPECT_EQ(d.Stars()[cmd[0].Star].Star.Id, "BV");
    EXPECT_EQ(d.Stars()[cmd[1].Star].Star.Id, "UBV");
    auto two = d.Points(DiagramView::TwoColour);
    ASSERT_EQ(two.size(), 1u);
    EXPECT_EQ(d.Stars()[two[0].Star].Star.Id, "UBV");
    EXPECT_NEAR(static_cast<double>(two[0].X), 0.5, 1e-12);
    EXPECT_NEAR(static_cast<double>(two[0].Y), 0.2, 1e-12);
}

TEST(DiagramData, RebuildStartsAfresh) {
    DiagramData d;
    d.Add(StarReading("A", FilterV, 8.0L));
    d.Rebuild({StarReading("B", FilterV, 7.0L), StarReading("B", FilterB, 7.5L)});
    ASSERT_EQ(d.Stars().size(), 1u);
    EXPECT_EQ(d.Stars()[0].Star.Id, "B");
}

}  // namespace
}  // namespace zelt
