#include "astro/astro_time.h"

#include "astro/angle_text.h"
#include "core/clock_source.h"
#include "core/fixed_text.h"

namespace zelt {
namespace {

// The day number of 1582 October 15, the first Gregorian date.
constexpr int GregorianStartDay = 288;

Real Hours(const TimeOfDay& t) {
    return t.Hour + t.Minute / 60.0L + static_cast<Real>(t.Second) / 3600.0L;
}

}  // namespace

std::string_view MonthName(int month) {
    if (month < 1 || month > 12) return {};
    return MonthNames[static_cast<std::size_t>(month - 1)];
}

TimeOfDay ReadClockTime() {
    ClockReading r = ClockSource::Read();
    TimeOfDay t;
    t.Hour = r.hour;
    t.Minute = r.minute;
    t.Second = static_cast<float>(r.second + r.hundredths / 100.0L);
    return t;
}

DateTime ReadClock() {
    ClockReading r = ClockSource::Read();
    DateTime d;
    d.Year = r.year;
    d.Month = r.month;
    d.Day = r.day;
    d.Time = ReadClockTime();
    return d;
}

Real DayFraction(const TimeOfDay& t) {
    return t.Hour / 24.0L + t.Minute / 1440.0L + static_cast<Real>(t.Second) / 86400.0L;
}

int32_t SplitDays(Real x, TimeOfDay& time) {
    Real y = x + 1.0L / 864000000.0L;
    int32_t days = Trunc(y);
    Real f = Frac(y) * 24.0L;
    time.Hour = static_cast<int8_t>(Trunc(f));
    f = Frac(f) * 60.0L;
    time.Minute = static_cast<int8_t>(Trunc(f));
    time.Second = static_cast<float>(Frac(f) * 60.0L);
    return days;
}

TimeOfDay RadiansToTime(Real angle) {
    Real hours = angle * 24.0L / (2.0L * Pi);
    Sexagesimal rec = SplitSexagesimal(hours);
    TimeOfDay t;
    t.Hour = static_cast<int8_t>(rec.Whole);
    t.Minute = static_cast<int8_t>(rec.Minutes);
    t.Second = static_cast<float>(rec.Seconds);
    return t;
}

bool IsLeapYear(const DateTime& d) {
    int y = d.Year;
    if (y <= 1582) return y % 4 == 0;  // the Julian rule; -4 % 4 is 0, -1 % 4 is -1
    return y % 400 == 0 || (y % 100 != 0 && y % 4 == 0);
}

bool IsValidDate(const DateTime& d) {
    if (d.Year < -4000 || d.Year > 8000 || d.Month < 1 || d.Month > 12 || d.Day < 1 ||
        d.Day > 31)
        return false;
    switch (d.Month) {
        case 4: case 6: case 9: case 11: return d.Day <= 30;
        case 2: return d.Day <= (IsLeapYear(d) ? 29 : 28);
        default: return true;
    }
}

int16_t DayOfYear(const DateTime& d) {
    if (!IsValidDate(d)) return 0;
    int k = IsLeapYear(d) ? 1 : 2;
    int m = d.Month;
    return static_cast<int16_t>((275 * m) / 9 - k * ((m + 9) / 12) + d.Day - 30);
}

Real JulianDate(const DateTime& d) {
    if (!IsValidDate(d)) return -1.0L;
    Real y = d.Year;
    Real m = d.Month;
    Real day = d.Day + DayFraction(d.Time);
    if (m < 3) {
        y -= 1;
        m += 12;
    }
    Real b = 0.0L;
    if (d.Year > 1582 || (d.Year == 1582 && DayOfYear(d) >= GregorianStartDay)) {
        Real a = Int(y / 100.0L);
        b = 2.0L - a + Int(a / 4.0L);
    }
    return Int((y + 4716.0L) * 365.25L) + Int((m + 1.0L) * 30.6001L) + day + b - 1524.5L;
}

DateTime DateFromJulian(Real jd) {
    Real z = Int(jd + 0.5L);
    Real f = Frac(jd + 0.5L);
    Real a = z;
    if (z >= 2299161.0L) {
        Real alpha = Int((z - 1867216.25L) / 36524.25L);
        a = z + 1.0L + alpha - Int(alpha / 4.0L);
    }
    Real b = a + 1524.0L;
    Real c = Int((b - 122.1L) / 365.25L);
    Real dd = Int(365.25L * c);
    Real e = Int((b - dd) / 30.6001L);
    Real day = b - dd - Int(30.6001L * e) + f;

    DateTime d;
    d.Day = static_cast<int8_t>(SplitDays(day, d.Time));
    d.Month = static_cast<int8_t>(e < 14.0L ? Round(e - 1.0L) : Round(e - 13.0L));
    d.Year = static_cast<int16_t>(d.Month > 2 ? Round(c - 4716.0L) : Round(c - 4715.0L));
    return d;
}

DateTime UniversalTime(const DateTime& local, int8_t offset) {
    return DateFromJulian(JulianDate(local) + offset / 24.0L);
}

std::string TimeText(const TimeOfDay& t, uint8_t decimals, std::string_view s1,
                     std::string_view s2, std::string_view s3) {
    return FormatSexagesimal(Hours(t), decimals, s1, s2, s3).substr(2);
}

std::string HoursMinutesText(const TimeOfDay& t, uint8_t decimals, std::string_view s1,
                             std::string_view s2) {
    return FormatWholeMinutes(Hours(t), decimals, s1, s2).substr(2);
}

std::string DateText(const DateTime& d) {
    std::string text(MonthName(d.Month));
    text += " " + std::to_string(d.Day) + ", " + std::to_string(d.Year);
    return Cut(text);
}

}  // namespace zelt
