/*
 * Checks that converting a double to a 32-bit integer drops the fraction, clamps at the type's
 * limits and turns NaN into 0.
 */
#include "game/engine/saturate.h"

#include <gtest/gtest.h>

#include <limits>

TEST(Saturate, ConvertsLikeTruncationInRangeAndClampsOutside) {
    struct Case {
        double in;
        std::int32_t out;
    };
    // The minimum is written as -2147483647 - 1 because 2147483648 does not fit an int.
    const Case cases[] = {
        {0.0, 0},       {1.9, 1},
        {-1.9, -1},     {2147483647.0, 2147483647},
        {3e9, 2147483647}, {-3e9, -2147483647 - 1},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), 2147483647},
        {-std::numeric_limits<double>::infinity(), -2147483647 - 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SaturatingInt(c.in), c.out) << c.in;
    }
    EXPECT_EQ(SaturatingUint(-5.0), 0u);
    EXPECT_EQ(SaturatingUint(5e9), 4294967295u);
    EXPECT_EQ(SaturatingUint(7.7), 7u);
}
