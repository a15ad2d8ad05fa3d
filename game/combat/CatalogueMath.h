#pragma once
// Numeric steps of the catalogue formulas. Everything is evaluated in double precision; callers narrow to
// float only where the value is kept as a float, so recomputing a value elsewhere gives the same bits.
#include <cmath>
#include <cstdint>

#include "engine/core/Math.h"

namespace catalogue_math {

inline double Pow(double base, double exponent) {
    return std::pow(base, exponent);
}
// Rounds to the nearest integer, halves to even.
inline double Round(double v) {
    return engine::math::RoundHalfEven(v);
}
// To int32 toward zero; a value that is not a number gives 0, out-of-range values saturate.
inline std::int32_t Trunc(double v) {
    return engine::math::TruncToInt(v);
}
inline double Log(double v, double base) {
    return engine::math::LogBase(v, base);
}
// Integer steps after a conversion are done in 64 bits and saturated back, so no input can overflow.
inline std::int32_t Sat(std::int64_t v) {
    return engine::math::SaturateToInt32(v);
}
// Remainder with the sign of the dividend; 64-bit so that ids near the int32 limits cannot overflow.
inline std::int64_t Mod(std::int64_t a, std::int64_t n) {
    return a % n;
}
// A not-a-number operand wins, so it surfaces as 0 at the final conversion instead of passing as the bound.
inline double Min(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return NAN;
    return a < b ? a : b;
}

// Reads a cached value, computing it on first use; a cached -1 counts as not computed.
template <class T, class F> T Cached(T& slot, F compute) {
    if (slot == T(-1)) slot = compute();
    return slot;
}

// Where a base value sits on an upgrade curve: the first k in 1..lastK whose curve value equals the base
// gives k, the first that exceeds it gives k - 1, and none gives 0.
template <class Curve, class Value> std::int32_t FindMinUpgrade(Curve curve, Value base, std::int32_t lastK) {
    for (std::int32_t k = 1; k <= lastK; ++k) {
        const Value c = curve(k);
        if (c == base) return k;
        if (c > base) return k - 1;
    }
    return 0;
}

// FindMinUpgrade, cached; the cache holds 0 while searching, so a failed search leaves 0.
template <class Curve, class Value>
std::int32_t CachedMinUpgrade(std::int32_t& slot, Curve curve, Value base, std::int32_t lastK) {
    if (slot == -1) {
        slot = 0;
        slot = FindMinUpgrade(curve, base, lastK);
    }
    return slot;
}

} // namespace catalogue_math
