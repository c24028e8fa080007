/*
 * Converts doubles to the 6-byte layout and back. Encoding splits off the exponent, rounds the
 * fraction to 39 bits and packs both with the sign; decoding reverses this. A trip through both
 * gives the value a stored field would hold.
 */
#include "core/Real48.h"

#include <bit>
#include <cmath>

namespace core {

namespace {
constexpr uint64_t kMantissaBits = 39;
constexpr uint64_t kMantissaLimit = uint64_t(1) << kMantissaBits;

Real48Bytes pack(int exponent, uint64_t mantissa, bool negative) {
    Real48Bytes b{};
    b[0] = static_cast<uint8_t>(exponent);
    for (int i = 0; i < 5; ++i)
        b[1 + i] = static_cast<uint8_t>((mantissa >> (8 * i)) & 0xFF);
    // The top mantissa byte has only seven bits, which leaves its high bit for the sign.
    b[5] = static_cast<uint8_t>((b[5] & 0x7F) | (negative ? 0x80 : 0));
    return b;
}
} // namespace

Real48Bytes encodeReal48(double value) {
    if (value == 0.0 || std::isnan(value)) return Real48Bytes{};
    bool negative = value < 0;
    double mag = std::fabs(value);
    if (std::isinf(mag)) return pack(255, kMantissaLimit - 1, negative);
    int exp2 = 0;
    // For 6.0 this gives 0.75 and 3, so the exponent byte is 131 and the mantissa is half the
    // limit.
    double frac = std::frexp(mag, &exp2); // mag = frac * 2^exp2, frac in [0.5, 1)
    // 1.m * 2^(e-129) with 1.m = 2*frac
    int exponent = exp2 + 128;
    double scaled = (2.0 * frac - 1.0) * static_cast<double>(kMantissaLimit);
    double fl = std::floor(scaled);
    double diff = scaled - fl;
    uint64_t mantissa = static_cast<uint64_t>(fl);
    if (diff > 0.5 || (diff == 0.5 && (mantissa & 1))) ++mantissa;
    // Rounding up an all-ones mantissa carries into the next power of two. This must come before
    // the range checks, since it can push the exponent past 255.
    if (mantissa >= kMantissaLimit) {
        mantissa = 0;
        ++exponent;
    }
    if (exponent <= 0) return Real48Bytes{};
    if (exponent > 255) return pack(255, kMantissaLimit - 1, negative);
    return pack(exponent, mantissa, negative);
}

double decodeReal48(const uint8_t* b) {
    if (b[0] == 0) return 0.0;
    uint64_t mantissa = 0;
    for (int i = 0; i < 5; ++i)
        mantissa |= uint64_t(b[1 + i]) << (8 * i);
    // Clears the sign bit that came in with byte 5.
    mantissa &= kMantissaLimit - 1;
    double m = 1.0 + static_cast<double>(mantissa) / static_cast<double>(kMantissaLimit);
    double v = std::ldexp(m, int(b[0]) - 129);
    return (b[5] & 0x80) ? -v : v;
}

double roundToReal48Slow(double value) {
    return decodeReal48(encodeReal48(value));
}

} // namespace core
