#pragma once
// Axis ticks as a reader expects them: steps of 1, 2 or 5 times a power of ten,
// the axis running from a tick below the data to a tick above it.
#include <string>
#include <vector>

#include "core/numeric.h"

namespace zelt {

struct AxisScale {
    Real Min = 0.0L;   // the first tick
    Real Max = 1.0L;   // the last tick
    Real Step = 0.5L;
    int Decimals = 1;  // enough to tell the ticks apart
    std::vector<Real> Ticks;

    // The tick's label, e.g. "-0.2", "10".
    std::string Label(Real tick) const;
};

// A readable step of 1, 2 or 5 x 10^k, the smallest that puts at most `maxTicks`
// intervals over the span (a span of 0 counts as 1).
Real ReadableStep(Real span, int maxTicks);

// An axis over the data range lo..hi (either order). A range narrower than
// `minSpan` is widened about its middle, so that one point or none still gets an axis.
AxisScale MakeAxis(Real lo, Real hi, int maxTicks = 6, Real minSpan = 0.5L);

}  // namespace zelt
