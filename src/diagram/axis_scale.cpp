#include "diagram/axis_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zelt {

Real ReadableStep(Real span, int maxTicks) {
    if (!(span > 0.0L) || !std::isfinite(span)) span = 1.0L;
    if (maxTicks < 1) maxTicks = 1;
    const Real raw = span / maxTicks;
    Real power = std::pow(10.0L, std::floor(std::log10(raw)));
    for (;;) {
        for (Real m : {1.0L, 2.0L, 5.0L}) {
            // A little slack, so that 0.2 / 2 steps of 0.1 are not pushed to 0.2.
            if (m * power >= raw * (1.0L - 1e-9L)) return m * power;
        }
        power *= 10.0L;
    }
}

AxisScale MakeAxis(Real lo, Real hi, int maxTicks, Real minSpan) {
    if (!std::isfinite(lo) || !std::isfinite(hi)) lo = hi = 0.0L;
    if (lo > hi) std::swap(lo, hi);
    if (hi - lo < minSpan) {
        const Real mid = (lo + hi) / 2.0L;
        lo = mid - minSpan / 2.0L;
        hi = mid + minSpan / 2.0L;
    }
    AxisScale axis;
    // The ticks must cover the data: widen the step until they do within maxTicks.
    Real step = ReadableStep(hi - lo, maxTicks);
    for (;;) {
        const Real first = std::floor(lo / step + 1e-9L) * step;
        const Real last = std::ceil(hi / step - 1e-9L) * step;
        if ((last - first) / step <= maxTicks + 1e-9L) {
            axis.Min = first;
            axis.Max = last;
            break;
        }
        step = ReadableStep(step * maxTicks * 1.01L, maxTicks);
    }
    axis.Step = step;
    const Real decimals = -std::floor(std::log10(step) + 1e-9L);
    axis.Decimals = decimals > 0.0L ? static_cast<int>(decimals) : 0;
    const long n = std::lround(static_cast<double>((axis.Max - axis.Min) / step));
    for (long i = 0; i <= n; ++i) axis.Ticks.push_back(axis.Min + i * step);
    return axis;
}

std::string AxisScale::Label(Real tick) const {
    // Snap to the step, so that -0.0 and 0.30000001 do not show.
    Real snapped = std::round(tick / Step) * Step;
    if (std::fabs(snapped) < Step * 1e-6L) snapped = 0.0L;
    char text[48];
    std::snprintf(text, sizeof text, "%.*Lf", Decimals, snapped);
    return text;
}

}  // namespace zelt
