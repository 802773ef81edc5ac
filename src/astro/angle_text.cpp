#include "astro/angle_text.h"

#include <algorithm>
#include <charconv>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

#include "astro/plain_decimal.h"
#include "core/fixed_text.h"

namespace zelt {
namespace {

// Number text is always in the "C" notation, whatever locale the windowing layer set.
locale_t CLocale() {
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c;
}

// The split with a whole part wide enough for any finite value.
struct WideSplit {
    Real Whole = 0.0L;  // non-negative integer
    int Minutes = 0;
    Real Seconds = 0.0L;
    int Sign = 1;
};

WideSplit SplitWide(Real value) {
    WideSplit s;
    s.Sign = value < 0.0L ? -1 : 1;
    s.Whole = std::fabs(Int(value));
    Real m = std::fabs(Frac(value)) * 60.0L;
    s.Minutes = Trunc(m);
    s.Seconds = Frac(m) * 60.0L;
    return s;
}

// Whole parts of 360 and more come back below 360 (degrees; hours never get there).
int WrapWhole(Real whole) {
    if (!std::isfinite(whole)) return 0;
    if (whole >= 360.0L) whole = std::fmod(whole, 360.0L);
    return static_cast<int>(whole);
}

// The sign and whole part, right-aligned in four characters.
std::string WholeField(int sign, int whole) {
    std::string w = (sign < 0 ? "-" : " ") + FormatInt(whole);
    if (w.size() > 4) w.resize(4);
    return std::string(4 - w.size(), ' ') + w;
}

// A rounded part below 60 shown with two whole digits. `text` is FormatFixed of the
// part; when it reads 60 the part carries (the caller adds one to the next field).
bool TwoDigitPart(std::string& text, uint8_t decimals) {
    bool carry = text.size() >= 2 && text.compare(0, 2, "60") == 0 &&
                 (text.size() == 2 || text[2] == '.');
    if (carry) text = FormatFixed(0.0L, decimals);
    if (text.size() == 1 || (text.size() > 1 && text[1] == '.')) text.insert(0, "0");
    return carry;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The decimal real syntax: leading blanks, one optional "+", "-" or blank, digits,
// optionally "." and digits (at least one digit in all), optionally an exponent.
bool IsRealSyntax(std::string_view s) {
    std::size_t i = 0, n = s.size();
    while (i < n && s[i] == ' ') ++i;
    if (i < n && (s[i] == '+' || s[i] == '-' || s[i] == ' ')) ++i;
    std::size_t digits = 0;
    while (i < n && IsDigit(s[i])) ++i, ++digits;
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && IsDigit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < n && (s[i] == 'E' || s[i] == 'e')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < n && IsDigit(s[i])) ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    return i == n;
}


// A plain decimal ("-12.3456", "+.5", "7.") of at most 19 digits is M / 10^k with M
// below 2^64 and k at most 19, both exact reals, so one correctly rounded division
// gives the nearest real to the text: the value the full conversion gives. Any other
// text (blanks, exponents, more digits) gives false and goes the full way.
bool FastDecimal(std::string_view s, Real& out) {
    PlainDecimal d;
    const char* const read = ScanPlainDecimal(s.data(), s.data() + s.size(), d);
    if (read == nullptr || read != s.data() + s.size()) return false;
    PlainDecimalValue(d, out);
    return true;
}

// Converts the text as a real; false when it is not valid real text.
bool ConvertReal(std::string_view text, Real& out) {
    if (FastDecimal(text, out)) return true;
    out = 0.0L;
    if (text.empty()) return true;
    std::string s(text);
    if (s[0] == '.') s.insert(0, "0");
    if (s.size() >= 2 && s[0] == '-' && s[1] == '.') s.insert(1, "0");
    if (!s.empty() && s.back() == '.') s.pop_back();
    if (!IsRealSyntax(s)) return false;
    char* end = nullptr;
    Real v = strtold_l(s.c_str(), &end, CLocale());
    if (end != s.c_str() + s.size()) return false;
    if (std::isinf(v)) return false;  // beyond the extended range
    out = v;
    return true;
}

// The decimal integer syntax: leading blanks, one optional sign, digits, in 32 bits.
bool ConvertInt(std::string_view s, int32_t& out) {
    out = 0;
    std::size_t i = 0, n = s.size();
    while (i < n && s[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    if (i == n) return false;
    int64_t v = 0;
    const int64_t limit = negative ? 2147483648LL : 2147483647LL;
    for (; i < n; ++i) {
        if (!IsDigit(s[i])) return false;
        v = v * 10 + (s[i] - '0');
        if (v > limit) return false;
    }
    out = static_cast<int32_t>(negative ? -v : v);
    return true;
}

uint8_t Consumed(std::size_t n) { return static_cast<uint8_t>(n > 255 ? 255 : n); }

// The blank-separated field at the front of the line and what it consumes.
std::string_view BlankField(std::string_view line, uint8_t& consumed) {
    line = line.substr(0, MaxText);
    std::size_t n = 0;
    while (n < line.size() && line[n] == ' ') ++n;
    std::string_view rest = line.substr(n);
    std::size_t blank = rest.find(' ');
    std::size_t p = blank == std::string_view::npos ? 0 : blank + 1;
    consumed = Consumed(n + p);
    return p == 0 ? rest : rest.substr(0, p - 1);
}

#if LDBL_MANT_DIG == 64
constexpr uint64_t DecimalScale[] = {1,         10,         100,         1000,         10000,
                                     100000,    1000000,    10000000,    100000000,    1000000000};

// "%.*Lf" of a value below 2^62 with at most 9 decimals, without the library, appended to
// `text`: the value is m * 2^(e - 64) with the real's own 64-bit significand m, so
// value * 10^d is the exact integer m * 10^d shifted right, rounded half to even as the
// library rounds under the default rounding mode.
bool AppendFastFixed(std::string& text, Real value, int decimals) {
    if (!(std::fabs(value) < 0x1p62L) || decimals < 0 || decimals > 9) return false;  // NaN too
    // The extended real's fields: the significand with its explicit leading bit, then
    // the sign and the biased exponent. Zeros and subnormals (exponent field 0) lie far
    // below the last place shown and come out as zero.
    unsigned char bytes[sizeof(Real)];
    std::memcpy(bytes, &value, sizeof bytes);
    uint64_t m = 0;
    uint16_t signAndExponent = 0;
    std::memcpy(&m, bytes, sizeof m);
    std::memcpy(&signAndExponent, bytes + 8, sizeof signAndExponent);
    const int biased = signAndExponent & 0x7fff;
    const unsigned __int128 scaled = static_cast<unsigned __int128>(m) * DecimalScale[decimals];
    const int shift = biased == 0 ? 127 : 16446 - biased;  // 64 - e; at least 2 below 2^62
    unsigned __int128 q = 0;
    if (shift < 127) {
        q = scaled >> shift;
        const unsigned __int128 rest = scaled - (q << shift), half = static_cast<unsigned __int128>(1) << (shift - 1);
        if (rest > half || (rest == half && (q & 1) != 0)) ++q;
    }  // else below half of the last place: zero
    // The digits of q, with zeros in front up to one whole digit.
    char digits[48];
    char* const end = digits + sizeof digits;
    char* first = end;
    if (q <= UINT64_MAX) {
        char word[20];
        const auto written = std::to_chars(word, word + sizeof word, static_cast<uint64_t>(q)).ptr;
        first -= written - word;
        std::memcpy(first, word, static_cast<std::size_t>(written - word));
    } else {
        do {
            *--first = static_cast<char>('0' + static_cast<int>(q % 10));
            q /= 10;
        } while (q != 0);
    }
    while (end - first <= decimals) *--first = '0';
    if (std::signbit(value)) text += '-';
    const std::size_t whole = static_cast<std::size_t>(end - first - decimals);
    text.append(first, whole);
    if (decimals > 0) {
        text += '.';
        text.append(first + whole, static_cast<std::size_t>(decimals));
    }
    return true;
}
#endif

}  // namespace


std::string FormatFixed(Real value, uint8_t decimals) {
    std::string text;
    AppendFixed(text, value, decimals);
    return text;
}

void AppendFixed(std::string& text, Real value, uint8_t decimals) {
    if (value == 0.0L) value = 0.0L;  // no sign on a negative zero
#if LDBL_MANT_DIG == 64
    if (AppendFastFixed(text, value, decimals)) return;
#endif
    locale_t previous = uselocale(CLocale());
    char small[64];
    int n = std::snprintf(small, sizeof small, "%.*Lf", static_cast<int>(decimals), value);
    if (n >= 0 && static_cast<std::size_t>(n) < sizeof small) {
        text.append(small, std::min<std::size_t>(static_cast<std::size_t>(n), MaxText));
    } else if (n >= 0) {
        std::string wide(static_cast<std::size_t>(n) + 1, '\0');
        std::snprintf(wide.data(), wide.size(), "%.*Lf", static_cast<int>(decimals), value);
        wide.resize(static_cast<std::size_t>(n));
        text += Cut(wide);
    }
    uselocale(previous);
}

std::string FormatInt(int32_t n) { return std::to_string(n); }

Sexagesimal SplitSexagesimal(Real value) {
    WideSplit s = SplitWide(value);
    Sexagesimal rec;
    rec.Sign = static_cast<int8_t>(s.Sign);
    rec.Whole = static_cast<int16_t>(s.Whole > 32767.0L ? 32767 : Trunc(s.Whole));
    rec.Minutes = static_cast<int16_t>(s.Minutes);
    rec.Seconds = s.Seconds;
    return rec;
}

Real JoinSexagesimal(const Sexagesimal& rec) {
    Real whole = std::fabs(static_cast<Real>(rec.Whole));
    return (whole + rec.Minutes / 60.0L + rec.Seconds / 3600.0L) * rec.Sign;
}

std::string FormatSexagesimal(Real value, uint8_t decimals, std::string_view unit1,
                              std::string_view unit2, std::string_view unit3) {
    WideSplit s = SplitWide(value);
    std::string seconds = FormatFixed(s.Seconds, decimals);
    if (TwoDigitPart(seconds, decimals) && ++s.Minutes == 60) {
        s.Minutes = 0;
        s.Whole += 1.0L;
    }
    std::string minutes = FormatInt(s.Minutes);
    if (minutes.size() == 1) minutes.insert(0, "0");
    std::string text = WholeField(s.Sign, WrapWhole(s.Whole));
    text.append(unit1).append(minutes).append(unit2).append(seconds).append(unit3);
    return Cut(text);
}

std::string FormatWholeMinutes(Real value, uint8_t decimals, std::string_view unit1,
                               std::string_view unit2) {
    WideSplit s = SplitWide(value);
    Real m = s.Minutes + s.Seconds / 60.0L;
    std::string minutes = FormatFixed(m, decimals);
    if (TwoDigitPart(minutes, decimals)) s.Whole += 1.0L;
    std::string text = WholeField(s.Sign, WrapWhole(s.Whole));
    text.append(unit1).append(minutes).append(unit2);
    return Cut(text);
}

bool IsIntegerText(std::string_view text) {
    if (text.empty()) return true;
    int32_t v;
    if (!ConvertInt(text, v)) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (!IsDigit(c) && !(i == 0 && (c == '+' || c == '-'))) return false;
    }
    return true;
}

int32_t TextToInt(std::string_view text) {
    int32_t v;
    return ConvertInt(text, v) ? v : 0;
}

bool IsRealText(std::string_view text) {
    Real v;
    return ConvertReal(text, v);
}

Real TextToReal(std::string_view text) {
    Real v;
    return ConvertReal(text, v) ? v : 0.0L;
}

std::string ReadQuotedField(std::string_view line, uint8_t& consumed) {
    line = line.substr(0, MaxText);
    std::size_t q1 = line.find('\'');
    std::size_t p1 = q1 == std::string_view::npos ? 0 : q1 + 1;
    std::string_view rest = line.substr(p1);
    std::size_t q2 = rest.find('\'');
    std::size_t p2 = q2 == std::string_view::npos ? 0 : q2 + 1;
    consumed = Consumed(p1 + p2 + 1);
    return p2 == 0 ? std::string() : std::string(rest.substr(0, p2 - 1));
}

Real ReadRealField(std::string_view line, uint8_t& consumed) {
    return TextToReal(BlankField(line, consumed));
}

int32_t ReadIntField(std::string_view line, uint8_t& consumed) {
    return TextToInt(BlankField(line, consumed));
}

}  // namespace zelt
