#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <vector>
#include <string>

#include "astro/angle_text.h"

namespace zelt {
namespace {

const char* const Quote = "\" ";  // unit3 of the degree texts

TEST(FormatFixed, RoundsTheExactValueHalfToEven) {
    struct Case { Real value; int decimals; const char* want; } cases[] = {
        {3.14159L, 2, "3.14"}, {28.68L, 0, "29"}, {-0.5L, 1, "-0.5"}, {0.0L, 0, "0"},
        // exact binary ties go to the even digit
        {0.125L, 2, "0.12"}, {0.375L, 2, "0.38"}, {2.5L, 0, "2"}, {3.5L, 0, "4"},
        {-2.5L, 0, "-2"}, {0.5L, 0, "0"},
        // 0.145 is stored a little below the decimal, so it rounds down
        {0.145L, 2, "0.14"}, {2.675L, 2, "2.67"},
        {-0.04L, 1, "-0.0"}, {-0.0L, 1, "0.0"}, {1234567.0L, 3, "1234567.000"},
        {2436116.31L, 5, "2436116.31000"}, {17.33L, 20, "17.32999999999999999993"},
        {1e25L, 2, "10000000000000000000000000.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFixed(c.value, static_cast<uint8_t>(c.decimals)), c.want)
            << c.want;
}

TEST(FormatFixed, LongResultsAreCutAt255) {
    std::string big = FormatFixed(1e300L, 0);
    EXPECT_EQ(big.size(), 255u);
    EXPECT_EQ(big.substr(0, 2), "10");
    EXPECT_EQ(FormatFixed(0.25L, 255).size(), 255u);
}

TEST(FormatInt, PlainDecimal) {
    EXPECT_EQ(FormatInt(0), "0");
    EXPECT_EQ(FormatInt(-5), "-5");
    EXPECT_EQ(FormatInt(2147483647), "2147483647");
    EXPECT_EQ(FormatInt(-2147483647 - 1), "-2147483648");
}

TEST(Sexagesimal, SplitTakesTheMagnitudeAndKeepsTheSign) {
    struct Case { Real value; int whole, minutes; Real seconds; int sign; } cases[] = {
        {5.5L, 5, 30, 0.0L, 1},     {-23.5L, 23, 30, 0.0L, -1}, {-0.5L, 0, 30, 0.0L, -1},
        {0.0L, 0, 0, 0.0L, 1},      {-0.0L, 0, 0, 0.0L, 1},     {12.25L, 12, 15, 0.0L, 1},
        {1.0L + 1.0L / 7200.0L, 1, 0, 0.5L, 1},
    };
    for (const auto& c : cases) {
        Sexagesimal s = SplitSexagesimal(c.value);
        EXPECT_EQ(s.Whole, c.whole) << static_cast<double>(c.value);
        EXPECT_EQ(s.Minutes, c.minutes) << static_cast<double>(c.value);
        EXPECT_NEAR(static_cast<double>(s.Seconds), static_cast<double>(c.seconds), 1e-12);
        EXPECT_EQ(s.Sign, c.sign) << static_cast<double>(c.value);
    }
    // a value just below 20 minutes splits into 19 minutes and nearly 60 seconds
    Sexagesimal below = SplitSexagesimal(0.3333333333L);
    EXPECT_EQ(below.Minutes, 19);
    EXPECT_GT(below.Seconds, 59.99L);
    EXPECT_LT(below.Seconds, 60.0L);
}

TEST(Sexagesimal, JoinMakesOnlyTheWholePartPositive) {
    EXPECT_EQ(JoinSexagesimal({5, 30, 0.0L, 1}), 5.5L);
    EXPECT_EQ(JoinSexagesimal({-23, 30, 0.0L, -1}), -23.5L);
    EXPECT_EQ(JoinSexagesimal({1, -30, 0.0L, 1}), 0.5L);
    EXPECT_EQ(JoinSexagesimal({0, 0, 36.0L, -1}), -0.01L);
    Sexagesimal s = SplitSexagesimal(-3.7913L);
    EXPECT_NEAR(static_cast<double>(JoinSexagesimal(s)), -3.7913, 1e-15);
}

TEST(FormatSexagesimal, HoursAndDegreesWithCarriesAndSigns) {
    struct Case { Real value; int decimals; bool degrees; const char* want; } cases[] = {
        {5.5L, 0, false, "   5h 30m 00s "},
        {3.7913L, 0, false, "   3h 47m 29s "},
        {23.9L, 0, false, "  23h 54m 00s "},
        {23.99999L, 0, false, "  24h 00m 00s "},
        {0.0L, 0, false, "   0h 00m 00s "},
        {25.5L, 0, false, "  25h 30m 00s "},  // hours are not wrapped at 24
        {24.1167L, 0, true, "  24d 07' 00\" "},
        {-0.5L, 0, true, "  -0d 30' 00\" "},
        {-23.5L, 0, true, " -23d 30' 00\" "},
        {-123.75L, 0, true, "-123d 45' 00\" "},
        {2.5L, 0, true, "   2d 30' 00\" "},
        {0.25L, 0, true, "   0d 15' 00\" "},
        {359.99999L, 0, true, "   0d 00' 00\" "},
        {100.0L, 0, true, " 100d 00' 00\" "},
        {720.5L, 0, true, "   0d 30' 00\" "},
        {-0.0001L, 0, true, "  -0d 00' 00\" "},  // a small negative value still reads negative
        {5.5L, 2, false, "   5h 30m 00.00s "},
        {-5.25L, 1, true, "  -5d 15' 00.0\" "},
        {1.0L / 3.0L, 1, false, "   0h 20m 00.0s "},
        {0.3333333333L, 1, false, "   0h 20m 00.0s "},  // 19 m 59.99999988 s carries
        {0.99999999L, 2, true, "   1d 00' 00.00\" "},
        {1.0L + 9.7L / 3600.0L, 0, false, "   1h 00m 10s "},   // 9.7 s rounds up to two digits
        {1.0L + 59.7L / 3600.0L, 0, false, "   1h 01m 00s "},  // and 59.7 s carries
        {1.0L + 0.04L / 3600.0L, 1, false, "   1h 00m 00.0s "},
    };
    for (const auto& c : cases) {
        std::string text = c.degrees
                               ? FormatSexagesimal(c.value, static_cast<uint8_t>(c.decimals), "d ", "' ", Quote)
                               : FormatSexagesimal(c.value, static_cast<uint8_t>(c.decimals), "h ", "m ", "s ");
        EXPECT_EQ(text, c.want) << static_cast<double>(c.value);
    }
}

TEST(FormatSexagesimal, LongUnitsAreCutAt255) {
    std::string unit(300, 'u');
    EXPECT_EQ(FormatSexagesimal(1.5L, 0, unit, "m", "s").size(), 255u);
}

TEST(FormatWholeMinutes, MinutesAreRoundedAndCarry) {
    struct Case { Real value; int decimals; const char* want; } cases[] = {
        {14.0944L, 0, "  14:06  "}, {9.5L, 0, "   9:30  "},   {14.9944L, 0, "  15:00  "},
        {23.9999L, 0, "  24:00  "}, {0.0L, 0, "   0:00  "},   {9.5L, 1, "   9:30.0  "},
        {9.0L + 5.27L / 60.0L, 1, "   9:05.3  "},
        {-1.5L, 0, "  -1:30  "},     {359.9999L, 0, "   0:00  "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatWholeMinutes(c.value, static_cast<uint8_t>(c.decimals), ":", "  "), c.want)
            << static_cast<double>(c.value);
}

TEST(IntegerText, ValidityAndConversion) {
    struct Case { const char* text; bool valid; int32_t value; } cases[] = {
        {"", true, 0},          {"5", true, 5},           {"+5", true, 5},
        {"-17", true, -17},     {"007", true, 7},         {" 5", false, 5},
        {"5 ", false, 0},       {"+", false, 0},          {"-", false, 0},
        {"5-", false, 0},       {"1.0", false, 0},        {"1e3", false, 0},
        {"$10", false, 0},      {"0x10", false, 0},       {" ", false, 0},
        {"2147483647", true, 2147483647},  {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},          {"-2147483649", false, 0},
        {"99999999999999999999", false, 0}, {"+-5", false, 0}, {"   -12", false, -12},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsIntegerText(c.text), c.valid) << "«" << c.text << "»";
        EXPECT_EQ(TextToInt(c.text), c.value) << "«" << c.text << "»";
    }
}

TEST(RealText, ValidityAndConversion) {
    struct Case { const char* text; bool valid; Real value; } cases[] = {
        {"", true, 0.0L},        {".", true, 0.0L},       {"-.5", true, -0.5L},
        {".5", true, 0.5L},      {"5.", true, 5.0L},      {"1e3", true, 1000.0L},
        {"1E-2", true, 0.01L},   {"+2.5", true, 2.5L},    {"  -3.25", true, -3.25L},
        {"2.5e+1", true, 25.0L}, {"17.33", true, 17.33L}, {"0.1", true, 0.1L},
        {"+.5", true, 0.5L},     {"5.e2", true, 500.0L},  {"1e-5000", true, 0.0L},
        {"1,5", false, 0.0L},    {"5 5", false, 0.0L},    {"--1", false, 0.0L},
        {"e3", false, 0.0L},     {"1e", false, 0.0L},     {"1e+", false, 0.0L},
        {"5 ", false, 0.0L},     {"0x10", false, 0.0L},   {"inf", false, 0.0L},
        {"nan", false, 0.0L},    {"infinity", false, 0.0L}, {"1e5000", false, 0.0L},
        {"\t5", false, 0.0L},    {"- 5", false, 0.0L},    {"..5", false, 0.0L},
        {"1.2.3", false, 0.0L},  {"+", false, 0.0L},      {"-", false, 0.0L},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsRealText(c.text), c.valid) << "«" << c.text << "»";
        EXPECT_EQ(TextToReal(c.text), c.value) << "«" << c.text << "»";
    }
}

TEST(RealText, ConvertsToTheNearestExtendedValue) {
    // 1 + 2^-64 lies exactly halfway between two extended values: ties to even gives 1
    EXPECT_EQ(TextToReal("1.0000000000000000000542101086242752217003726400434970855712890625"),
              1.0L);
    // a hair above the halfway point rounds up
    EXPECT_EQ(TextToReal("1.00000000000000000005421010862427522170037264004349708557128906251"),
              1.0L + 0x1p-63L);
    EXPECT_EQ(TextToReal("3.141592653589793238462643383279502884"), Pi);
}

// Plain decimals (the star files' numbers) read as the C library's correctly rounded
// conversion reads them, to the last bit and the sign of zero: up to 19 digits and 27
// places they take a shorter way, beyond that the full one, and the two must agree
// around that border too.
TEST(RealText, PlainDecimalsReadAsTheLibraryReadsThem) {
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    uint64_t state = 0x853c49e6748fea9bULL;
    auto next = [&state](uint32_t range) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<uint32_t>((state >> 33) % range);
    };
    std::vector<std::string> texts = {"0", "-0", "+0", "-0.0", "0.", "-.0", "00000000000000000000000000001",
                                      "9999999999999999999", "18446744073709551615", "18446744073709551616",
                                      "1.000000000000000000000000001", "0.000000000000000000000000001",
                                      "0.0000000000000000000000000001", "123456789012345678.9", "17.33",
                                      "0.1", "3.7913", "-0.12", "24.1167", "1e3"};
    for (int i = 0; i < 200000; ++i) {
        std::string t = next(3) == 0 ? "-" : next(8) == 0 ? "+" : "";
        const int whole = static_cast<int>(next(12)), places = static_cast<int>(next(next(4) == 0 ? 30 : 9));
        for (int d = 0; d < whole; ++d) t += static_cast<char>('0' + next(10));
        if (places > 0 || next(4) == 0) t += '.';
        for (int d = 0; d < places; ++d) t += static_cast<char>('0' + next(10));
        if (t.find_first_of("0123456789") == std::string::npos) t += '5';
        texts.push_back(t);
    }
    for (const std::string& t : texts) {
        std::string full = t;  // the library takes neither a bare leading point nor a bare trailing one
        const std::size_t digit = full.find_first_of(".0123456789");
        if (full[digit] == '.') full.insert(digit, "0");
        if (full.back() == '.') full.pop_back();
        const Real want = strtold_l(full.c_str(), nullptr, c);
        const Real got = TextToReal(t);
        ASSERT_TRUE(got == want && std::signbit(got) == std::signbit(want))
            << "«" << t << "» " << std::hexfloat << got << " against " << want;
    }
}

// The decimals of 19 digits nearest the points halfway between two neighbouring reals,
// where the last bit of the rounding is hardest to get right, and decimals that are
// reals exactly (a dyadic value, a whole number with zeros after the point), read as
// the library reads them, at every count of places.
TEST(RealText, DecimalsNearHalfwayAndExactOnesReadAsTheLibraryReadsThem) {
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    uint64_t state = 0x2545f4914f6cdd1dULL;
    auto next = [&state]() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    std::vector<std::string> texts = {"0.5", "2.0", "1.50", "7.125", "-0.25", "12345678901234567.5",
                                      "0.0000000000000000001", "9.999999999999999999", "1.000000000000000001",
                                      "1.000000000000000000", "3.000000000000000001", "-3.000000000000000002"};
    char buffer[64];
    for (int i = 0; i < 200000; ++i) {
        // A real with a random significand, a hair above the point halfway to the next.
        const Real x = std::ldexp(static_cast<Real>(next() | 1ULL << 63), -63 + static_cast<int>(next() % 64) - 40);
        const Real halfway = x + std::ldexp(1.0L, std::ilogb(x) - 64);
        std::snprintf(buffer, sizeof buffer, "%.18Lf", halfway);
        std::string t = buffer;  // cut to at most 19 digits, keeping every place there is
        const std::size_t first = t.find_first_not_of("0.");
        std::size_t digits = 0, at = first;
        for (; at < t.size() && digits < 19; ++at) digits += t[at] != '.';
        t.resize(at);
        if (t.find('.') != std::string::npos && t.find('.') >= at) t.pop_back();
        texts.push_back(next() % 2 ? "-" + t : t);
    }
    // m / 2^places and m followed by zeros after the point: exact reals.
    for (uint64_t m = 1; m < 4096; ++m)
        for (int places = 1; places <= 12; ++places) {
            uint64_t fifths = m;
            for (int k = 0; k < places; ++k) fifths *= 5;
            for (std::string t : {std::to_string(fifths), std::to_string(m) + std::string(places, '0')}) {
                if (t.size() <= static_cast<std::size_t>(places)) t.insert(0, places + 1 - t.size(), '0');
                t.insert(t.size() - places, ".");
                texts.push_back(t);
            }
        }
    for (const std::string& t : texts) {
        const Real want = strtold_l(t.c_str(), nullptr, c);
        const Real got = TextToReal(t);
        ASSERT_TRUE(got == want && std::signbit(got) == std::signbit(want))
            << "«" << t << "» " << std::hexfloat << got << " against " << want;
    }
}

// The fixed-point text is the C library's "%.*Lf" digit for digit: values of every size
// up to where the library takes over again, every number of decimals, and the ties that
// exact binary values make (which go to the even digit).
TEST(FormatFixed, GivesTheLibrarysDigits) {
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    uint64_t state = 0x2545F4914F6CDD1DULL;
    auto next = [&state] {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 0x2545F4914F6CDD1DULL;
    };
    std::vector<Real> values = {0.0L, 0.5L, 1.5L, 2.5L, -2.5L, 0.125L, 0.375L, 0.0625L, 1e-4000L, 0x1p62L,
                                std::nextafter(0x1p62L, 0.0L), -std::nextafter(0x1p62L, 0.0L), 1e19L, 0.0005L,
                                -0.0004L, 9.9995L, 99.9999999995L};
    for (int i = 0; i < 100000; ++i) {
        const Real mantissa = static_cast<Real>(next()) * 0x1p-64L;
        const int exponent = static_cast<int>(next() % 100) - 70;
        Real v = std::ldexp(mantissa, exponent);
        if (next() % 3 == 0) v = std::ldexp(std::nearbyint(std::ldexp(v, 12)), -12);  // binary fractions: ties
        values.push_back(next() % 2 ? -v : v);
    }
    // Large values whose digits pass 64 bits, subnormals, and the neighbours of the
    // powers of ten where the text gains a digit.
    for (int i = 0; i < 20000; ++i)
        values.push_back(std::ldexp(static_cast<Real>(next() | (1ULL << 63)) * 0x1p-64L, 30 + static_cast<int>(next() % 33)));
    for (Real v : {std::numeric_limits<Real>::denorm_min(), -0x1p-16400L, 0x1p-16382L, 18446744073709551615.0L})
        values.push_back(v);
    for (Real p = 1.0L; p < 0x1p62L; p *= 10.0L)
        for (Real v : {p, std::nextafter(p, 0.0L), std::nextafter(p, 0x1p63L), p - 0.5L, p - 0.0005L, p - 5e-10L})
            values.push_back(v);
    for (Real v : values)
        for (int decimals = 0; decimals <= 10; ++decimals) {
            char want[128];
            locale_t previous = uselocale(c);
            std::snprintf(want, sizeof want, "%.*Lf", decimals, v == 0.0L ? 0.0L : v);
            uselocale(previous);
            ASSERT_EQ(FormatFixed(v, static_cast<uint8_t>(decimals)), want) << std::hexfloat << v << " to " << decimals;
            // Appended to a text, the same digits after what it held.
            std::string appended = "|";
            AppendFixed(appended, v, static_cast<uint8_t>(decimals));
            ASSERT_EQ(appended, std::string("|") + want) << std::hexfloat << v << " to " << decimals;
        }
}

TEST(QuotedField, FieldAndConsumed) {
    struct Case { const char* line; const char* field; int consumed; } cases[] = {
        {"  'Star A' 12.5", "Star A", 11},
        {"'' 7", "", 3},
        {"no quotes", "", 1},
        {"  'open ended", "", 4},
        {"'x'", "x", 4},
    };
    for (const auto& c : cases) {
        uint8_t consumed = 99;
        EXPECT_EQ(ReadQuotedField(c.line, consumed), c.field) << c.line;
        EXPECT_EQ(consumed, c.consumed) << c.line;
    }
    // a closing quote at the 255th character must not wrap the count to zero
    std::string line = "'" + std::string(253, 'a') + "'";
    uint8_t consumed = 0;
    EXPECT_EQ(ReadQuotedField(line, consumed), std::string(253, 'a'));
    EXPECT_EQ(consumed, 255);
}

TEST(BlankFields, RealAndIntFieldsWithConsumed) {
    struct Case { const char* line; Real real; int32_t integer; int consumed; } cases[] = {
        {"  12.5 7", 12.5L, 0, 7},
        {"   7", 7.0L, 7, 3},     // no blank after the field: only the blanks count
        {"7 8", 7.0L, 7, 2},
        {"abc 8", 0.0L, 0, 4},    // a malformed field reads as zero
        {"", 0.0L, 0, 0},
        {"   ", 0.0L, 0, 3},
        {"-3\t4 5", 0.0L, 0, 5},  // a tab is not a separator
        {"-42  x", -42.0L, -42, 4},
    };
    for (const auto& c : cases) {
        uint8_t consumed = 99;
        EXPECT_EQ(ReadRealField(c.line, consumed), c.real) << c.line;
        EXPECT_EQ(consumed, c.consumed) << c.line;
        consumed = 99;
        EXPECT_EQ(ReadIntField(c.line, consumed), c.integer) << c.line;
        EXPECT_EQ(consumed, c.consumed) << c.line;
    }
}

TEST(BlankFields, FieldsOfAStarLineReadInTurn) {
    std::string line = "  'HD 123' 5.25  -0.5 12 end";
    uint8_t consumed = 0;
    EXPECT_EQ(ReadQuotedField(line, consumed), "HD 123");
    line.erase(0, consumed);
    EXPECT_EQ(ReadRealField(line, consumed), 5.25L);
    line.erase(0, consumed);
    EXPECT_EQ(ReadRealField(line, consumed), -0.5L);
    line.erase(0, consumed);
    EXPECT_EQ(ReadIntField(line, consumed), 12);
    line.erase(0, consumed);
    EXPECT_EQ(line, "end");
}

}  // namespace
}  // namespace zelt
