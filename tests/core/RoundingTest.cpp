/*
 * Checks rounding half to even into 32 and 64 bits, and the integer helpers that cut toward zero.
 * The 32-bit rounding is held to a table, the 64-bit one to std::nearbyint. Values outside the
 * target range must clamp to its ends, and NaN must give 0.
 */
#include <gtest/gtest.h>

#include "core/Rounding.h"

#include <cmath>
#include <limits>
#include <vector>

// 2147483646.5 is a tie and goes down to the even neighbour. 2147483647.5 would go up to
// 2147483648, which no int holds, so it clamps.
TEST(Rounding, HalfEvenTable) {
    struct {
        double in;
        int out;
    } cases[] = {{0.5, 0},
                 {1.5, 2},
                 {2.5, 2},
                 {3.5, 4},
                 {-0.5, 0},
                 {-1.5, -2},
                 {-2.5, -2},
                 {2.4999, 2},
                 {2.5001, 3},
                 {-2.5001, -3},
                 {1e12, 2147483647},
                 {-1e12, -2147483647 - 1},
                 {2147483646.5, 2147483646},
                 {2147483647.5, 2147483647},
                 {-2147483648.0, -2147483647 - 1},
                 {-2147483647.5, -2147483647 - 1},
                 {-2147483648.5, -2147483647 - 1},
                 {std::nan(""), 0}};
    for (auto c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(core::roundHalfEven(c.in), c.out);
    }
}

TEST(Rounding, TruncDivAndHalfCutTowardZero) {
    EXPECT_EQ(core::truncToInt(2.9), 2);
    EXPECT_EQ(core::truncToInt(-2.9), -2);
    EXPECT_EQ(core::divTrunc(7, 2), 3);
    EXPECT_EQ(core::divTrunc(-7, 2), -3);
    EXPECT_EQ(core::divTrunc(7, 0), 0);
    // An arithmetic shift would give -3 here.
    EXPECT_EQ(core::half(-5), -2);
    EXPECT_EQ(core::half(5), 2);
}

TEST(Rounding, HalfEvenAgreesWithTheFloatingPointUnitEverywhere) {
    // The default rounding mode of the unit is half to even: the reference.
    std::vector<double> values;
    for (int k = -4000; k <= 4000; ++k)
        values.push_back(k * 0.25);
    // From 2^51 to 2^52 doubles are 0.5 apart, the last range with real ties; above it the
    // addition itself already rounds.
    for (double base :
         {2251799813685248.0, 3377699720527873.0, 4503599627370496.0, 1e15, 3.9e18, 4.1e18, 9.2e18, 1e19})
        for (double d : {-1.5, -0.5, 0.0, 0.5, 1.5})
            for (double sign : {1.0, -1.0})
                values.push_back(sign * (base + d));
    // The first value is the largest double below 0.5; adding 0.5 and flooring would wrongly give
    // 1.
    for (double v : {0.49999999999999994, -0.49999999999999994, 2.5000000000000004, 1e-300, -1e-300})
        values.push_back(v);
    for (double v : values) {
        SCOPED_TRACE(v);
        const double reference = std::nearbyint(v);
        // Casting a double beyond the int64_t range is undefined, so larger references are not
        // compared.
        if (std::fabs(reference) < 9.2e18)
            EXPECT_EQ(core::roundHalfEven64(v), static_cast<int64_t>(reference));
    }
    EXPECT_EQ(core::roundHalfEven64(std::nan("")), 0);
    EXPECT_EQ(core::roundHalfEven64(1e300), std::numeric_limits<int64_t>::max());
}
