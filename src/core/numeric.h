#pragma once
// Number helpers shared by every subsystem. Every simulation value is a
// long double: the x87 extended real with its 64-bit significand.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#if defined(__EMSCRIPTEN__)
// wasm32 has no extended real: its long double is the 128-bit quad real, in software.
// It carries more bits, so results agree with the desktop's to the last digits.
static_assert(LDBL_MANT_DIG == 113, "the browser edition expects the 128-bit quad real");
#else
static_assert(LDBL_MANT_DIG == 64, "the simulation needs the 80-bit extended real");
#endif

namespace zelt {

using Real = long double;

inline constexpr Real Pi = 3.141592653589793238462643383279502884L;

// The value as the 80-bit extended real holds it: its 64-bit significand rounded to
// nearest, halves to even. The identity where long double is that real; where it is
// wider (the browser edition) the rounding makes sums stepped tick by tick reach
// their ends on the same tick, and the options file get the same ten bytes.
inline Real Extended(Real x) {
#if LDBL_MANT_DIG == 64
    return x;
#else
    if (x == 0.0L || !std::isfinite(x)) return x;
    int e = 0;
    const Real m = std::frexp(x, &e);
    return std::ldexp(std::nearbyint(std::ldexp(m, 64)), e - 64);
#endif
}

// Nearest integer, halves to even (the default rounding mode), as a 32-bit count.
// Values outside the 32-bit range saturate instead of being undefined. std::rint is
// nearbyint but for the inexact flag, which nothing reads; it compiles to one
// instruction where nearbyint is a library call that saves and restores the FPU state.
inline int32_t Round(Real x) {
    if (std::isnan(x)) return 0;
    Real r = std::rint(x);
    if (r >= 2147483647.0L) return std::numeric_limits<int32_t>::max();
    if (r <= -2147483648.0L) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(r);
}

// Nearest integer, halves to even, kept wide (for counts that may pass 32 bits).
inline int64_t Round64(Real x) {
    if (std::isnan(x)) return 0;
    Real r = std::rint(x);
    if (r >= 9.2233720368547758e18L) return std::numeric_limits<int64_t>::max();
    if (r <= -9.2233720368547758e18L) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(r);
}

// Truncation toward zero, as a 32-bit integer (saturating).
inline int32_t Trunc(Real x) {
    if (std::isnan(x)) return 0;
    Real t = std::trunc(x);
    if (t >= 2147483647.0L) return std::numeric_limits<int32_t>::max();
    if (t <= -2147483648.0L) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(t);
}

inline Real Int(Real x) { return std::trunc(x); }
inline Real Frac(Real x) { return x - std::trunc(x); }

// base^exponent as exp(exponent * ln|base|); 0^0 is 1, 0^x is 0.
inline Real Power(Real base, Real exponent) {
    if (base == 0.0L) return exponent == 0.0L ? 1.0L : 0.0L;
    return std::exp(exponent * std::log(std::fabs(base)));
}

inline int16_t SignOf(Real x) { return x < 0.0L ? -1 : 1; }
inline Real Log10(Real x) { return std::log(x) / std::log(10.0L); }
inline Real DegToRad(Real x) { return x * Pi / 180.0L; }
inline Real RadToDeg(Real x) { return x * 180.0L / Pi; }

}  // namespace zelt
