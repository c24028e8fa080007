#pragma once
// The 6-byte floating-point layout used in memory and files: exponent biased
// by 129 in byte 0 (0 means 0.0), a 39-bit mantissa with a hidden leading bit
// in bytes 1..5, and the sign in the top bit of byte 5.
#include <array>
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

// The double that a Real48 field would hold after storing value.
double roundToReal48(double value);

} // namespace core
