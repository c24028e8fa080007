/*
 * Checks the conversion between double and the six-byte Real48 format, in which byte 0 holds the
 * exponent, the top bit of the last byte the sign, and the rest a 39-bit mantissa. A table of
 * known values fixes the byte layout. Further checks cover precision and the ends of the range.
 * The last one holds roundToReal48 to the result of encoding and then decoding, so the two ways
 * must change together.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/Real48.h"

using core::Real48Bytes;

namespace {
struct Real48Case {
    double value;
    Real48Bytes bytes;
};

// The exponent is stored plus 129 and the leading 1 of the mantissa is left out. 10.0 is 1.25 *
// 2^3, so byte 0 is 129 + 3 = 0x84 and the fraction 0.25 sets 0x20 in the last byte.
const Real48Case kCases[] = {
    {0.0, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {1.0, {0x81, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {-1.0, {0x81, 0x00, 0x00, 0x00, 0x00, 0x80}},
    {2.0, {0x82, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {0.5, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {1.5, {0x81, 0x00, 0x00, 0x00, 0x00, 0x40}},
    {3.0, {0x82, 0x00, 0x00, 0x00, 0x00, 0x40}},
    {10.0, {0x84, 0x00, 0x00, 0x00, 0x00, 0x20}},
    {100.0, {0x87, 0x00, 0x00, 0x00, 0x00, 0x48}},
    {-0.75, {0x80, 0x00, 0x00, 0x00, 0x00, 0xC0}},
    // 0.1: mantissa 0x4CCCCCCCCC + rounding of the 40th bit
    {0.1, {0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C}},
};
} // namespace

TEST(Real48, EncodesAndDecodesKnownValues) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(core::encodeReal48(c.value), c.bytes);
        // Compared with the rounded value, because 0.1 does not come back from 39 bits as the same
        // double.
        EXPECT_DOUBLE_EQ(core::decodeReal48(c.bytes), core::roundToReal48(c.value));
    }
}

TEST(Real48, RoundToReal48KeepsExactValuesAndCutsPrecision) {
    EXPECT_EQ(core::roundToReal48(1234.5), 1234.5);
    double v = 0.1;
    double r = core::roundToReal48(v);
    EXPECT_NE(r, v); // 39 bits cannot hold 0.1 as a double does
    EXPECT_NEAR(r, v, v * std::ldexp(1.0, -39));
    EXPECT_EQ(core::roundToReal48(r), r); // stable
}

TEST(Real48, LimitsSaturateOrVanish) {
    EXPECT_EQ(core::encodeReal48(1e-50), Real48Bytes{}); // below the smallest exponent
    Real48Bytes big = core::encodeReal48(1e60);
    EXPECT_EQ(big[0], 0xFF);
    EXPECT_GT(core::decodeReal48(big), 1e38);
    EXPECT_EQ(core::encodeReal48(std::nan("")), Real48Bytes{});
}

// Byte 0 alone decides about zero: here the mantissa and the sign bit are set and must not matter.
TEST(Real48, DecodeIgnoresMantissaWhenExponentIsZero) {
    Real48Bytes b{0x00, 0x12, 0x34, 0x56, 0x78, 0x9A};
    EXPECT_EQ(core::decodeReal48(b), 0.0);
}

TEST(Real48, RoundToReal48AgreesWithTheCodec) {
    // Halves of the 40th bit in both directions, carries into the exponent, and
    // values near the ends of the range.
    const double ulp = std::ldexp(1.0, -39);
    // 1 + ulp / 2 lies exactly between two Real48 neighbours. 2 - ulp / 4 rounds up to 2.0, which
    // carries into the exponent.
    const double values[] = {1.0 + ulp / 2,
                             1.0 + 3 * ulp / 2,
                             -(1.0 + ulp / 2),
                             2.0 - ulp / 4,
                             1234.5678,
                             -98765.4321,
                             1e-30,
                             7.0e36,
                             1e-38,
                             1.5e38,
                             std::ldexp(1.0, -120),
                             std::ldexp(1.7, 125)};
    for (double v : values) {
        SCOPED_TRACE(v);
        EXPECT_EQ(core::roundToReal48(v), core::decodeReal48(core::encodeReal48(v)));
    }
    uint64_t state = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 20000; ++i) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The top 53 bits give a fraction from -0.5 up to 0.5, scaled by 2^-100 to 2^99. The start
        // state is fixed, so each run tests the same values.
        const double v = std::ldexp(double(state >> 11) / double(1ull << 53) - 0.5, int(state % 200) - 100);
        ASSERT_EQ(core::roundToReal48(v), core::decodeReal48(core::encodeReal48(v))) << v;
    }
}
