#include <gtest/gtest.h>

#include <cmath>

#include "astro/angle_text.h"
#include "astro/astro_time.h"
#include "core/clock_source.h"

namespace zelt {
namespace {

DateTime Date(int year, int month, int day, int hour = 0, int minute = 0, float second = 0) {
    DateTime d;
    d.Year = static_cast<int16_t>(year);
    d.Month = static_cast<int8_t>(month);
    d.Day = static_cast<int8_t>(day);
    d.Time = {static_cast<int8_t>(hour), static_cast<int8_t>(minute), second};
    return d;
}

TimeOfDay Time(int hour, int minute, float second) {
    return {static_cast<int8_t>(hour), static_cast<int8_t>(minute), second};
}

TEST(JulianDate, KnownDatesOnBothCalendars) {
    struct Case { DateTime date; Real jd; } cases[] = {
        {Date(2000, 1, 1, 12), 2451545.0L},
        {Date(1582, 10, 4), 2299159.5L},   // last Julian day
        {Date(1582, 10, 15), 2299160.5L},  // first Gregorian day
        {Date(1987, 1, 27), 2446822.5L},
        {Date(1987, 6, 19, 12), 2446966.0L},
        {Date(1988, 1, 27), 2447187.5L},
        {Date(1900, 1, 1), 2415020.5L},
        {Date(1600, 1, 1), 2305447.5L},
        {Date(1600, 12, 31), 2305812.5L},
        {Date(333, 1, 27, 12), 1842713.0L},
        {Date(-123, 12, 31), 1676496.5L},
        {Date(-122, 1, 1), 1676497.5L},
        {Date(-1000, 7, 12, 12), 1356001.0L},
        {Date(-1000, 2, 29), 1355866.5L},
        {Date(-4000, 1, 1), 260057.5L},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JulianDate(c.date), c.jd) << c.date.Year << "-" << int(c.date.Month);
}

TEST(JulianDate, FractionsOfTheDay) {
    Real sputnik = JulianDate(Date(1957, 10, 4, 19, 26, 24));
    EXPECT_NEAR(static_cast<double>(sputnik), 2436116.31, 1e-8);
    EXPECT_EQ(FormatFixed(sputnik, 5), "2436116.31000");
    EXPECT_NEAR(static_cast<double>(JulianDate(Date(837, 4, 10, 7, 12))), 2026871.8, 1e-8);
    EXPECT_NEAR(static_cast<double>(JulianDate(Date(-1001, 8, 17, 21, 36))), 1355671.4, 1e-8);
}

TEST(JulianDate, InvalidDatesGiveMinusOne) {
    for (const DateTime& d : {Date(1995, 2, 29), Date(1996, 4, 31), Date(8001, 1, 1),
                              Date(-4001, 12, 31), Date(1996, 13, 1), Date(1996, 0, 1),
                              Date(1996, 1, 0), Date(1996, 1, 32)})
        EXPECT_EQ(JulianDate(d), -1.0L) << d.Year << "-" << int(d.Month) << "-" << int(d.Day);
}

TEST(Calendar, LeapYearsAndValidDates) {
    struct Leap { int year; bool leap; } leaps[] = {
        {1900, false}, {2000, true}, {1500, true}, {1996, true}, {1995, false},
        {1582, false}, {1584, true}, {1700, false}, {-4, true}, {-1, false}, {0, true},
    };
    for (const auto& c : leaps) EXPECT_EQ(IsLeapYear(Date(c.year, 1, 1)), c.leap) << c.year;

    struct Valid { DateTime date; bool valid; } valids[] = {
        {Date(1995, 2, 29), false}, {Date(1996, 2, 29), true},  {Date(1996, 4, 31), false},
        {Date(1996, 4, 30), true},  {Date(1996, 1, 31), true},  {Date(8001, 1, 1), false},
        {Date(8000, 12, 31), true}, {Date(-4000, 1, 1), true},  {Date(1900, 2, 29), false},
        {Date(1500, 2, 29), true},  {Date(1582, 10, 10), true},  // the skipped days pass
    };
    for (const auto& c : valids)
        EXPECT_EQ(IsValidDate(c.date), c.valid) << c.date.Year << "-" << int(c.date.Month);
}

TEST(Calendar, DayOfYear) {
    struct Case { DateTime date; int day; } cases[] = {
        {Date(1582, 10, 15), 288}, {Date(1996, 12, 31), 366}, {Date(1995, 12, 31), 365},
        {Date(1995, 3, 1), 60},    {Date(1996, 3, 1), 61},    {Date(1978, 11, 14), 318},
        {Date(1988, 4, 22), 113},  {Date(1995, 2, 30), 0},    {Date(2000, 1, 1), 1},
    };
    for (const auto& c : cases) EXPECT_EQ(DayOfYear(c.date), c.day) << c.date.Year;
}

TEST(DateFromJulian, InverseOfKnownDates) {
    DateTime d = DateFromJulian(2451545.0L);
    EXPECT_EQ(d.Year, 2000);
    EXPECT_EQ(d.Month, 1);
    EXPECT_EQ(d.Day, 1);
    EXPECT_EQ(d.Time.Hour, 12);
    EXPECT_EQ(d.Time.Minute, 0);
    EXPECT_NEAR(d.Time.Second, 0.0001, 1e-6);  // the tenth-millisecond nudge

    struct Case { Real jd; int year, month, day, hour, minute; } cases[] = {
        {2436116.31L, 1957, 10, 4, 19, 26},
        {1842713.0L, 333, 1, 27, 12, 0},
        {1507900.13L, -584, 5, 28, 15, 7},
        {2299160.5L, 1582, 10, 15, 0, 0},
        {2299159.5L, 1582, 10, 4, 0, 0},
    };
    for (const auto& c : cases) {
        DateTime r = DateFromJulian(c.jd);
        EXPECT_EQ(r.Year, c.year) << static_cast<double>(c.jd);
        EXPECT_EQ(r.Month, c.month) << static_cast<double>(c.jd);
        EXPECT_EQ(r.Day, c.day) << static_cast<double>(c.jd);
        EXPECT_EQ(r.Time.Hour, c.hour) << static_cast<double>(c.jd);
        EXPECT_EQ(r.Time.Minute, c.minute) << static_cast<double>(c.jd);
    }
}

// Every valid day from -4000 to 8000 has the next Julian Day after the day before and
// comes back from DateFromJulian unchanged (the ten skipped days of 1582 aside).
TEST(DateFromJulian, EveryDayRoundTripsAndDaysAreConsecutive) {
    Real previous = JulianDate(Date(-4000, 1, 1)) - 1.0L;
    int failures = 0;
    for (int year = -4000; year <= 8000 && failures < 5; ++year) {
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= 31; ++day) {
                DateTime d = Date(year, month, day);
                if (!IsValidDate(d)) continue;
                if (year == 1582 && month == 10 && day > 4 && day < 15) continue;
                Real jd = JulianDate(d);
                DateTime back = DateFromJulian(jd);
                if (jd != previous + 1.0L || back.Year != year || back.Month != month ||
                    back.Day != day || back.Time.Hour != 0 || back.Time.Minute != 0) {
                    ADD_FAILURE() << year << "-" << month << "-" << day << " jd "
                                  << static_cast<double>(jd);
                    ++failures;
                }
                previous = jd;
            }
        }
    }
}

TEST(DateFromJulian, TimesOfDayRoundTrip) {
    struct Case { int hour, minute; float second; } cases[] = {
        {0, 0, 0.0f}, {6, 15, 30.5f}, {12, 0, 0.0f}, {23, 59, 59.0f}, {18, 42, 7.25f},
    };
    for (const auto& c : cases) {
        DateTime d = DateFromJulian(JulianDate(Date(1996, 7, 14, c.hour, c.minute, c.second)));
        EXPECT_EQ(d.Day, 14);
        EXPECT_EQ(d.Time.Hour, c.hour);
        EXPECT_EQ(d.Time.Minute, c.minute);
        EXPECT_NEAR(d.Time.Second, c.second, 1e-3);
    }
}

TEST(UniversalTime, OffsetsAcrossMidnight) {
    DateTime local = Date(1996, 1, 5, 20, 30, 0.0f);
    DateTime east = UniversalTime(local, 5);
    EXPECT_EQ(east.Year, 1996);
    EXPECT_EQ(east.Month, 1);
    EXPECT_EQ(east.Day, 6);
    EXPECT_EQ(east.Time.Hour, 1);
    EXPECT_EQ(east.Time.Minute, 30);
    EXPECT_NEAR(east.Time.Second, 0.0001, 1e-4);
    EXPECT_EQ(TimeText(east.Time, 0, ":", ":", ""), " 1:30:00");

    DateTime west = UniversalTime(local, -3);
    EXPECT_EQ(west.Day, 5);
    EXPECT_EQ(west.Time.Hour, 17);
    EXPECT_EQ(west.Time.Minute, 30);

    DateTime newYear = UniversalTime(Date(1999, 12, 31, 22, 0), 5);
    EXPECT_EQ(newYear.Year, 2000);
    EXPECT_EQ(newYear.Month, 1);
    EXPECT_EQ(newYear.Day, 1);
    EXPECT_EQ(newYear.Time.Hour, 3);
}

TEST(SplitDays, WholeDaysAndTimeOfDay) {
    TimeOfDay t;
    EXPECT_EQ(SplitDays(4.5L, t), 4);
    EXPECT_EQ(t.Hour, 12);
    EXPECT_EQ(t.Minute, 0);
    EXPECT_NEAR(t.Second, 0.0001, 1e-6);
    EXPECT_EQ(TimeText(t, 0, ":", ":", ""), "12:00:00");

    // a hair below a whole second still shows that second
    EXPECT_EQ(SplitDays(10.0L + (3600.0L - 1e-6L) / 86400.0L, t), 10);
    EXPECT_EQ(t.Hour, 1);
    EXPECT_EQ(t.Minute, 0);
    EXPECT_LT(t.Second, 0.001f);
}

TEST(DayFraction, HoursMinutesSeconds) {
    EXPECT_EQ(DayFraction(Time(12, 0, 0)), 0.5L);
    EXPECT_EQ(DayFraction(Time(6, 0, 0)), 0.25L);
    EXPECT_NEAR(static_cast<double>(DayFraction(Time(19, 26, 24))), 0.81, 1e-15);
    EXPECT_NEAR(static_cast<double>(DayFraction(Time(0, 0, 43.2f))), 0.0005, 1e-9);
}

TEST(RadiansToTime, RightAscensionInHours) {
    TimeOfDay t = RadiansToTime(Pi);
    EXPECT_EQ(t.Hour, 12);
    EXPECT_EQ(t.Minute, 0);
    EXPECT_NEAR(t.Second, 0.0, 1e-6);
    struct Case { Real hours; int hour; } cases[] = {
        {5.5L, 5}, {3.0L + 47.0L / 60.0L + 29.0L / 3600.0L, 3}, {23.99L, 23}, {0.01L, 0},
    };
    for (const auto& c : cases) {
        t = RadiansToTime(DegToRad(15.0L * c.hours));
        EXPECT_EQ(t.Hour, c.hour) << static_cast<double>(c.hours);
        EXPECT_NEAR(static_cast<double>(t.Hour + t.Minute / 60.0L + t.Second / 3600.0L),
                    static_cast<double>(c.hours), 1e-9);
        EXPECT_LT(t.Minute, 60);
        EXPECT_LE(t.Second, 60.0f);  // seconds a hair below 60 may show as 60 in single precision
    }
}

TEST(TimeTexts, HoursRightAlignedInTwo) {
    struct Case { TimeOfDay t; const char* want; } cases[] = {
        {Time(14, 5, 7), "14:05:07"},
        {Time(9, 5, 7), " 9:05:07"},
        {Time(23, 59, 59.7f), "24:00:00"},  // seconds carry, hours do not wrap
        {Time(0, 0, 0), " 0:00:00"},
        {Time(12, 30, 29.4f), "12:30:29"},
    };
    for (const auto& c : cases) EXPECT_EQ(TimeText(c.t, 0, ":", ":", ""), c.want);
    EXPECT_EQ(TimeText(Time(14, 5, 7.375f), 1, "h ", "m ", "s"), "14h 05m 07.4s");
}

TEST(TimeTexts, HoursAndRoundedMinutes) {
    EXPECT_EQ(HoursMinutesText(Time(14, 5, 40), 0, ":", "  "), "14:06  ");
    EXPECT_EQ(HoursMinutesText(Time(14, 5, 40), 0, ":", ""), "14:06");
    EXPECT_EQ(HoursMinutesText(Time(9, 30, 0), 0, ":", ""), " 9:30");
    EXPECT_EQ(HoursMinutesText(Time(23, 59, 45), 0, ":", ""), "24:00");
    EXPECT_EQ(HoursMinutesText(Time(8, 0, 29), 0, ":", ""), " 8:00");
}

TEST(TimeTexts, DateLine) {
    EXPECT_EQ(DateText(Date(1996, 1, 5)), "January 5, 1996");
    EXPECT_EQ(DateText(Date(2024, 12, 31)), "December 31, 2024");
    EXPECT_EQ(DateText(Date(-44, 3, 15)), "March 15, -44");
    EXPECT_EQ(MonthName(9), "September");
    EXPECT_EQ(MonthName(0), "");
    EXPECT_EQ(MonthName(13), "");
}

class FixedClock : public ::testing::Test {
protected:
    void TearDown() override { ClockSource::Release(); }
};

TEST_F(FixedClock, ReadClockTakesDateAndTimeWithHundredths) {
    ClockReading r;
    r.year = 1996;
    r.month = 1;
    r.day = 5;
    r.hour = 20;
    r.minute = 30;
    r.second = 7;
    r.hundredths = 25;
    ClockSource::Fix(r);
    DateTime d = ReadClock();
    EXPECT_EQ(d.Year, 1996);
    EXPECT_EQ(d.Month, 1);
    EXPECT_EQ(d.Day, 5);
    EXPECT_EQ(d.Time.Hour, 20);
    EXPECT_EQ(d.Time.Minute, 30);
    EXPECT_EQ(d.Time.Second, 7.25f);
    r.hundredths = 99;
    ClockSource::Fix(r);
    EXPECT_EQ(ReadClockTime().Second, 7.99f);
}

}  // namespace
}  // namespace zelt
