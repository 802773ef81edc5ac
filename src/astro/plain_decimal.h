#pragma once
// Plain decimals ("-12.3456", "+.5", "7."), the numbers of the star files, read where
// they stand, inline for the field readers of the star files.
#include <cfloat>
#include <cstdint>
#include <cstring>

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

namespace plain_decimal_detail {

// 10^0 to 10^19, each an exact real: 10^k = 5^k * 2^k and 5^19 < 2^64.
inline constexpr Real PowersOfTen[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
                                1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L};
static_assert(sizeof PowersOfTen / sizeof PowersOfTen[0] == PlainDecimalDigits + 1);

#if LDBL_MANT_DIG == 64
// 1 / 10^k as R / 2^Shift with R = ceil(2^Shift / 10^k) in [2^127, 2^128), for k from 1
// to 19 (10^k is not a power of two, so 2^Shift / 10^k lies strictly inside).
struct Reciprocal {
    unsigned __int128 R = 0;
    int Shift = 0;
};

constexpr Reciprocal ReciprocalOf(uint64_t d) {
    int bits = 0;
    for (uint64_t t = d; t != 0; t >>= 1) ++bits;
    Reciprocal rc;
    rc.Shift = 127 + bits;
    unsigned __int128 q = 0, r = 0;  // long division of 2^Shift by d, a bit at a time
    for (int i = rc.Shift; i >= 0; --i) {
        r = r << 1 | (i == rc.Shift ? 1 : 0);
        q <<= 1;
        if (r >= d) {
            r -= d;
            q |= 1;
        }
    }
    rc.R = q + (r != 0 ? 1 : 0);
    return rc;
}

struct ReciprocalTable {
    Reciprocal Of[PlainDecimalDigits + 1];
    constexpr ReciprocalTable() {
        uint64_t d = 1;
        for (int k = 1; k <= PlainDecimalDigits; ++k) Of[k] = ReciprocalOf(d *= 10);
    }
};
inline constexpr ReciprocalTable Reciprocals;
constexpr bool EveryReciprocalInRange() {
    for (int k = 1; k <= PlainDecimalDigits; ++k)
        if (Reciprocals.Of[k].R >> 127 != 1) return false;
    return true;
}
static_assert(EveryReciprocalInRange());

// m / 10^k (m nonzero, k from 1 to 19) rounded to the nearest extended real, as the
// division rounds it, from the product m * R without a division. The product P exceeds
// the exact quotient (times 2^Shift) by less than m, far below half the last place of
// the 64 leading bits of P: those bits are the result's significand unless the bits
// below them lie within m of one half, where the product cannot tell (false; the
// caller divides). The exact quotient is never a tie: a quotient with 65 significant
// bits would be dyadic, so 5^k would divide m and the quotient would fit 64 bits.
inline bool DivideByPowerOfTen(uint64_t m, int k, bool negative, Real& out) {
    const Reciprocal& rc = Reciprocals.Of[k];
    using U128 = unsigned __int128;
    const U128 lowProduct = static_cast<U128>(m) * static_cast<uint64_t>(rc.R);
    const U128 highProduct = static_cast<U128>(m) * static_cast<uint64_t>(rc.R >> 64) + (lowProduct >> 64);
    // P = w2:w1:w0, at least 2^127, so its leading one lies in w2 or w1.
    const uint64_t w2 = static_cast<uint64_t>(highProduct >> 64), w1 = static_cast<uint64_t>(highProduct),
                   w0 = static_cast<uint64_t>(lowProduct);
    const int lead = w2 != 0 ? __builtin_clzll(w2) : 64 + __builtin_clzll(w1);
    uint64_t significand = 0;
    U128 below = 0;  // the bits under the significand, from the top
    if (lead == 0) {
        significand = w2;
        below = static_cast<U128>(w1) << 64 | w0;
    } else if (lead == 64) {
        significand = w1;
        below = static_cast<U128>(w0) << 64;
    } else {
        significand = w2 << lead | w1 >> (64 - lead);
        below = static_cast<U128>(w1 << lead | w0 >> (64 - lead)) << 64 | w0 << lead;
    }
    const U128 half = static_cast<U128>(1) << 127;
    const U128 error = static_cast<U128>(m) << lead;  // the product's excess, at most
    int exponent = 16383 + 63 + 128 - lead - rc.Shift;  // biased: P / 2^Shift = significand * 2^(128 - lead - Shift)
    if (below >= half) {
        if (below - half < error) return false;
        if (++significand == 0) {
            significand = uint64_t{1} << 63;
            ++exponent;
        }
    }
    const uint16_t signAndExponent = static_cast<uint16_t>(exponent | (negative ? 0x8000 : 0));
    // The x87 real's bytes: the significand with its explicit leading bit, then the sign
    // and the biased exponent (the padding after them is no part of the value).
    std::memcpy(&out, &significand, sizeof significand);
    std::memcpy(reinterpret_cast<unsigned char*>(&out) + 8, &signAndExponent, sizeof signAndExponent);
    return true;
}
#endif

}  // namespace plain_decimal_detail

// The real nearest the decimal, as the C library's conversion gives it (ties to even),
// with the sign of a negative zero kept.
inline void PlainDecimalValue(const PlainDecimal& d, Real& out) {
#if LDBL_MANT_DIG == 64
    if (d.Places != 0 && d.Digits != 0 && plain_decimal_detail::DivideByPowerOfTen(d.Digits, d.Places, d.Negative, out)) return;
#endif
    // A zero ("0.000") is +0 divided or not, so it skips the division.
    const Real m = static_cast<Real>(d.Digits);
    const Real v = d.Places == 0 || d.Digits == 0 ? m : m / plain_decimal_detail::PowersOfTen[d.Places];
    out = d.Negative ? -v : v;
}

}  // namespace zelt
