#pragma once
// Readings as the panel would record them, for the log, CSV and session-file tests.
#include "photometer/reading.h"

namespace zelt::samples {

inline Reading SkyV() {
    Reading r;
    r.Number = 1;
    r.Filter = FilterV;
    r.Seconds = 10.0L;
    r.Integrations = 3;
    r.Completed = 3;
    r.RawCounts = {1203, 1187, 1222, 0, 0};
    r.Total = 3612;
    r.MeanPerSecond = 120.4L;
    r.SNRatio = 60.0996L;
    r.SkyMean = 120.4L;
    r.SkyOnly = true;
    r.PointingRA = 8.732260L;
    r.PointingDec = 19.000847L;
    r.FieldTitle = "Praesepe";
    r.UT = DateTime{2024, 3, 10, TimeOfDay{13, 30, 0.0f}};
    r.JD = 2460380.0625L;
    return r;
}

inline Reading StarB() {
    Reading r = SkyV();
    r.Number = 3;
    r.Filter = FilterB;
    r.RawCounts = {51234, 50877, 51502, 0, 0};
    r.Total = 153613;
    r.MeanPerSecond = 5120.4333333333333333L;
    r.SNRatio = 390.51L;
    r.SkyMean = 98.25L;
    r.SkyOnly = false;
    r.Star = ReadingStar{"HIP 42853", "K0 III, comma, \"quoted\"", 8.73226L, 19.03418L};
    r.Magnitude = 9.3716L;
    r.MagnitudeValid = true;
    r.PointingDec = -5.5L;
    r.UT.Time = TimeOfDay{13, 41, 7.25f};
    r.JD = 2460380.0702222222L;
    return r;
}

}  // namespace zelt::samples
