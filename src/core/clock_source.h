#pragma once
// The computer's local clock: date and time of day with hundredths.
// Tests fix it to a given reading.
#include <cstdint>
#include <optional>

namespace zelt {

struct ClockReading {
    int16_t year = 2000;
    int8_t month = 1, day = 1;
    int8_t hour = 0, minute = 0, second = 0, hundredths = 0;
};

class ClockSource {
public:
    static ClockReading Read();
    static void Fix(const ClockReading& reading);  // tests: every read returns this
    static void Release();                          // back to the real clock
    static uint64_t SeedValue();                    // a seed taken from the time of day
};

}  // namespace zelt
