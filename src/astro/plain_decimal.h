#pragma once
// Plain decimals ("-12.3456", "+.5", "7."), the numbers of the star files, read where
// they stand: the scan is inline for the field readers, the value is computed once.
#include <cstdint>

#include "core/numeric.h"

namespace zelt {

// At most this many digits, leading zeros included: any such integer is below 2^64.
inline constexpr int PlainDecimalDigits = 19;

struct PlainDecimal {
    uint64_t Digits = 0;  // all the digits as one integer
    int Places = 0;       // how many of them follow the point
    bool Negative = false;
};

// Reads an optional sign, digits, and optionally a point and digits, from p on (at least
// one digit, at most PlainDecimalDigits): the end of what was read, or nullptr when the
// text there is no such decimal. What follows is the caller's to judge.
inline const char* ScanPlainDecimal(const char* p, const char* end, PlainDecimal& d) {
    d = PlainDecimal();
    if (p != end && (*p == '+' || *p == '-')) d.Negative = *p++ == '-';
    const char* const whole = p;
    uint64_t m = 0;
    while (p != end && static_cast<unsigned char>(*p - '0') < 10) m = m * 10 + static_cast<uint64_t>(*p++ - '0');
    const auto wholeDigits = p - whole;
    if (p != end && *p == '.') {
        const char* const fraction = ++p;
        while (p != end && static_cast<unsigned char>(*p - '0') < 10) m = m * 10 + static_cast<uint64_t>(*p++ - '0');
        d.Places = static_cast<int>(p - fraction);
    }
    // A longer text (m may have wrapped) is not taken.
    if (wholeDigits + d.Places == 0 || wholeDigits + d.Places > PlainDecimalDigits) return nullptr;
    d.Digits = m;
    return p;
}

// The real nearest the decimal, as the C library's conversion gives it (ties to even),
// with the sign of a negative zero kept.
void PlainDecimalValue(const PlainDecimal& d, Real& out);

}  // namespace zelt
