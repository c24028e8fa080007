#pragma once
// The 6-byte floating-point layout used in memory and files: exponent biased
// by 129 in byte 0 (0 means 0.0), a 39-bit mantissa with a hidden leading bit
// in bytes 1..5, and the sign in the top bit of byte 5.
#include <array>
#include <bit>
#include <cstdint>

namespace core {

using Real48Bytes = std::array<uint8_t, 6>;

// Encodes with half-even rounding of the mantissa; values too small become 0,
// values too large saturate at the largest magnitude, NaN becomes 0.
Real48Bytes encodeReal48(double value);
double decodeReal48(const uint8_t* bytes);
inline double decodeReal48(const Real48Bytes& b) {
    return decodeReal48(b.data());
}

// The double that a Real48 field would hold after storing value. Inline:
// glyph building and layout call it for every point.
double roundToReal48Slow(double value);
inline double roundToReal48(double value) {
    // Values well inside the Real48 range: cut the double's 52 fraction bits
    // to 39, halves to even; a carry runs into the exponent.
    constexpr uint64_t kDropped = (uint64_t(1) << (52 - 39)) - 1;
    constexpr uint64_t kHalf = (kDropped + 1) >> 1;
    uint64_t bits = std::bit_cast<uint64_t>(value);
    const int biased = int((bits >> 52) & 0x7FF);
    if (biased >= 1023 - 120 && biased <= 1023 + 120) {
        const uint64_t low = bits & kDropped;
        bits &= ~kDropped;
        if (low > kHalf || (low == kHalf && (bits & (kDropped + 1)))) bits += kDropped + 1;
        return std::bit_cast<double>(bits);
    }
    if (value == 0.0) return 0.0; // a stored zero has no sign
    return roundToReal48Slow(value);
}

} // namespace core
