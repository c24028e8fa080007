#pragma once
// Rounding rules of the whole program: "round" is half-to-even, "trunc" cuts
// toward zero, "div" and "half" are integer division toward zero.
#include <cmath>
#include <cstdint>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace core {

// Round half to even, as the file formats and geometry expect (2.5 -> 2, 3.5 -> 4).
inline int64_t roundHalfEven64(double v) {
    // Below 2^51 the unit's own rounding to nearest (half to even, the
    // default mode, which the program never changes) does it in two
    // additions: at 1.5 * 2^52 the spacing of doubles is exactly 1.
    constexpr double kShift = 6755399441055744.0;
    if (std::fabs(v) < 2251799813685248.0) return static_cast<int64_t>((v + kShift) - kShift);
    if (std::fabs(v) < 4.0e18) { // not NaN either
        const int64_t t = static_cast<int64_t>(v);
        const int64_t below = static_cast<double>(t) > v;
        const int64_t i = t - below;
        const double diff = v - static_cast<double>(i);
        return i + (diff > 0.5) + ((diff == 0.5) & (i & 1));
    }
    if (std::isnan(v)) return 0;
    double f = std::floor(v);
    double diff = v - f;
    double r;
    if (diff < 0.5)
        r = f;
    else if (diff > 0.5)
        r = f + 1.0;
    else
        r = (std::fmod(f, 2.0) == 0.0) ? f : f + 1.0;
    if (r >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    if (r <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(r);
}

// Half-even rounding to a 32-bit integer, saturating at the type's limits.
inline int32_t roundHalfEven(double v) {
#if defined(__SSE2__)
    // The common case in one instruction: the unit rounds to nearest and
    // answers the lowest value when out of range or NaN.
    const int32_t n = _mm_cvtsd_si32(_mm_set_sd(v));
    if (n != std::numeric_limits<int32_t>::min()) return n;
#endif
    int64_t r = roundHalfEven64(v);
    if (r > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (r < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(r);
}

// Cut toward zero to a 32-bit integer, saturating.
inline int32_t truncToInt(double v) {
    double t = std::trunc(v);
    if (t >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (t <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(t);
}

// Integer division toward zero; a divisor of 0 gives 0 instead of a fault.
inline int64_t divTrunc(int64_t a, int64_t b) {
    return b == 0 ? 0 : a / b;
}

// Half of an integer difference, truncated toward zero.
inline int64_t half(int64_t a) {
    return a / 2;
}

} // namespace core
