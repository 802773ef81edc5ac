#include <gtest/gtest.h>

#include "core/numeric.h"

namespace zelt {
namespace {

TEST(Numeric, RoundIsHalfToEvenAndSaturates) {
    struct Case { Real x; int32_t want; } cases[] = {
        {0.5L, 0}, {1.5L, 2}, {2.5L, 2}, {-0.5L, 0}, {-1.5L, -2}, {9.5L, 10}, {10.5L, 10},
        {2.4999L, 2}, {1e12L, 2147483647}, {-1e12L, -2147483647 - 1},
    };
    for (const auto& c : cases) EXPECT_EQ(Round(c.x), c.want) << static_cast<double>(c.x);
}

TEST(Numeric, PowerFollowsItsZeroRulesAndDropsTheSign) {
    EXPECT_EQ(Power(0.0L, 0.0L), 1.0L);
    EXPECT_EQ(Power(0.0L, 3.0L), 0.0L);
    EXPECT_NEAR(static_cast<double>(Power(-2.0L, 3.0L)), 8.0, 1e-15);
    EXPECT_NEAR(static_cast<double>(Power(10.0L, -3.2L)), 6.309573444801932e-4, 1e-18);
}

TEST(Numeric, TruncIntFracSignOf) {
    EXPECT_EQ(Trunc(-2.7L), -2);
    EXPECT_EQ(Int(-2.7L), -2.0L);
    EXPECT_EQ(Frac(2.75L), 0.75L);
    EXPECT_EQ(SignOf(0.0L), 1);
    EXPECT_EQ(SignOf(-1e-30L), -1);
}

}  // namespace
}  // namespace zelt
