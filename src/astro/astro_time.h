#pragma once
// Dates and times of the observatory: the local clock, universal time, the Julian
// Date and its inverse, and the text forms the windows show. Dates are read in the
// Julian calendar up to 1582 October 4 and in the Gregorian calendar from October 15.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/numeric.h"

namespace zelt {

// A time of day, or any hours-minutes-seconds quantity.
struct TimeOfDay {
    int8_t Hour = 0;
    int8_t Minute = 0;
    float Second = 0.0f;
};

struct DateTime {
    int16_t Year = 2000;  // astronomical year number
    int8_t Month = 1;     // 1 to 12
    int8_t Day = 1;       // 1 to 31
    TimeOfDay Time;
};

inline constexpr std::array<std::string_view, 12> MonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
// The name of month 1 to 12; "" for any other number.
std::string_view MonthName(int month);

TimeOfDay ReadClockTime();
DateTime ReadClock();  // the date, then the time: two separate clock reads

Real DayFraction(const TimeOfDay& t);
// Whole days of x, with the rest as a time of day. A tenth of a millisecond is
// added first so that a value a hair below a whole second shows that second.
int32_t SplitDays(Real x, TimeOfDay& time);
TimeOfDay RadiansToTime(Real angle);

bool IsLeapYear(const DateTime& d);
bool IsValidDate(const DateTime& d);
int16_t DayOfYear(const DateTime& d);   // 0 for an invalid date
Real JulianDate(const DateTime& d);     // -1.0 for an invalid date
DateTime DateFromJulian(Real jd);
// Local date and time plus `offset` hours (universal minus local time).
DateTime UniversalTime(const DateTime& local, int8_t offset);

// Hours right-aligned in two characters: "14:05:07", " 9:05:07".
std::string TimeText(const TimeOfDay& t, uint8_t decimals, std::string_view s1,
                     std::string_view s2, std::string_view s3);
// Hours and rounded minutes: "14:06" followed by s2.
std::string HoursMinutesText(const TimeOfDay& t, uint8_t decimals, std::string_view s1,
                             std::string_view s2);
std::string DateText(const DateTime& d);  // "January 5, 1996"

}  // namespace zelt
