#include <gtest/gtest.h>

#include "core/Rounding.h"

TEST(Rounding, HalfEvenTable) {
    struct {
        double in;
        int out;
    } cases[] = {{0.5, 0},    {1.5, 2},      {2.5, 2},           {3.5, 4},
                 {-0.5, 0},   {-1.5, -2},    {-2.5, -2},         {2.4999, 2},
                 {2.5001, 3}, {-2.5001, -3}, {1e12, 2147483647}, {-1e12, -2147483647 - 1}};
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
    EXPECT_EQ(core::half(-5), -2);
    EXPECT_EQ(core::half(5), 2);
}
