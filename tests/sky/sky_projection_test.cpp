#include <gtest/gtest.h>

#include <cmath>

#include "sky/sky_projection.h"
#include "sky/star_catalog.h"

namespace zelt {
namespace {

// A catalogue loaded from the text of a star field file.
struct Loaded : StarCatalog {
    explicit Loaded(const char* text) { LoadText(text); }
};

TEST(SkyProjection, FieldGeometryAndDriftPeriodFromTheBoundingBox) {
    struct Case {
        const char* stars;
        double cDec, raWidth;
        uint16_t drift;
    } cases[] = {
        {"'a' 3 23 1\n'b' 3.2 25 1\n", 24.0, 0.182439, 2085},
        {"'a' 5 -1 1\n'b' 5 1 1\n", 0.0, 2.5 / 15.0, 1905},
        {"", 0.0, 2.5 / 15.0, 1905},  // loaded but empty: 12 h, 0 degrees
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.stars);
        Loaded c(k.stars);
        SkyProjection p = FieldProjection(c);
        EXPECT_NEAR(double(p.RAWidth), k.raWidth, 5e-7);
        EXPECT_NEAR(double(p.Dec0), k.cDec - 1.25, 1e-15);
        EXPECT_EQ(p.DecHeight, 2.5L);
        EXPECT_EQ(p.X0, 315);
        EXPECT_EQ(p.YHeight, 315);
        EXPECT_EQ(DriftPeriodFor(p.RAWidth), k.drift);
    }
    EXPECT_EQ(FieldProjection(Loaded("")).RA0, 12.0L - (2.5L / 15.0L) / 2.0L);
}

TEST(SkyProjection, CentreOfTheBoxAndEdgesLandWhereTheyShould) {
    Loaded c("'a' 3 23 1\n'b' 3.2 25 1\n");
    SkyProjection p = FieldProjection(c);
    EXPECT_NEAR(double(p.XOfRA(3.1L)), 472.5, 1e-12);
    EXPECT_NEAR(double(p.YOfDec(24.0L)), 472.5, 1e-12);
    EXPECT_EQ(p.XOfRA(p.RA0), 630.0L);
    EXPECT_NEAR(double(p.XOfRA(p.RA0 + p.RAWidth)), 315.0, 1e-12);
    EXPECT_EQ(p.YOfDec(p.Dec0), 630.0L);
    EXPECT_EQ(p.YOfDec(p.Dec0 + 2.5L), 315.0L);
    EXPECT_EQ(p.DecOfY(315.0L), p.Dec0 + 2.5L);
    for (Real ra : {0.0L, 3.05L, 3.1234567L, 23.9L})
        EXPECT_NEAR(double(p.RAOfX(p.XOfRA(ra))), double(ra), 1e-15);
    // East is to the left, north up.
    EXPECT_LT(p.XOfRA(3.15L), p.XOfRA(3.05L));
    EXPECT_LT(p.YOfDec(24.5L), p.YOfDec(23.5L));
}

TEST(SkyProjection, PolarAndWildFieldsStayFiniteWithAClampedDriftPeriod) {
    struct Case {
        const char* stars;
        uint16_t drift;
    } cases[] = {
        {"'p' 0 90 1\n'q' 12 90 1\n", 65535},   // cos(90 degrees) is almost 0
        {"'p' 0 -90 1\n", 65535},
        {"'p' 1 89.9999 1\n", 65535},            // secant 572958: big but under the cap
        {"'p' 1 200 1\n", 1},                     // past the pole: negative width
        {"'p' 1 9e4931 1\n'q' 1 -9e4931 1\n", 65535},  // the box overflows: no centre
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.stars);
        Loaded c(k.stars);
        SkyProjection p = FieldProjection(c);
        EXPECT_TRUE(std::isfinite(p.RAWidth));
        EXPECT_NE(p.RAWidth, 0.0L);
        EXPECT_LE(std::fabs(p.RAWidth), 2.5L / 15.0L * MaxSecant);
        EXPECT_EQ(DriftPeriodFor(p.RAWidth), k.drift);
    }
}

TEST(SkyProjection, DriftPeriodClampsToItsSixteenBits) {
    EXPECT_EQ(DriftPeriodFor(2.5L / 15.0L), 1905);
    EXPECT_EQ(DriftPeriodFor(1e9L), 65535);
    EXPECT_EQ(DriftPeriodFor(-1.0L), 1);
    EXPECT_EQ(DriftPeriodFor(0.0L), 1);
    EXPECT_EQ(DriftPeriodFor(std::nanl("")), 1);
}

TEST(SkyProjection, ImageIndexRoundsHalfEvenAndCapsAtTen) {
    struct Case {
        long double v;
        int16_t index;
    } cases[] = {
        {10.5L, 10}, {9.5L, 10}, {2.5L, 2}, {3.5L, 4}, {14.2L, 10}, {-1.2L, -1}, {-0.5L, 0},
        {-40000.0L, -32768}, {1e30L, 10}, {-1e30L, -32768},
    };
    for (const Case& k : cases) EXPECT_EQ(ImageIndexFor(k.v), k.index) << double(k.v);
}

TEST(SkyProjection, PlaceStarsFillsEveryStarInListOrder) {
    Loaded c("'a' 3 23 12.4\n'b' 3.2 25 -3 0 0 0 0 0 0 0 1\n'c' 3.2 25 2.5\n");
    SkyProjection p = FieldProjection(c);
    PlaceStars(c, p);
    const char* ids[] = {"a", "b", "c"};
    const int16_t index[] = {10, -3, 2};
    int i = 0;
    for (const StarRecord& s : c) {
        EXPECT_EQ(s.Id, ids[i]);
        EXPECT_EQ(s.X, p.XOfRA(s.RA));
        EXPECT_EQ(s.Y, p.YOfDec(s.Dec));
        EXPECT_EQ(s.ImageIndex, index[i]);
        ++i;
    }
}

}  // namespace
}  // namespace zelt
