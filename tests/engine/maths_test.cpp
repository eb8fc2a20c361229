#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>

#include "game/engine/geometry.h"
#include "game/engine/math_tables.h"
#include "game/engine/saturate.h"

namespace {

class Maths : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitMathTables(); }
};

TEST_F(Maths, SineAndCosineTable) {
    EXPECT_EQ(AngleSin(1024), 1.0f);
    EXPECT_EQ(AngleCos(0), 1.0f);
    EXPECT_EQ(AngleSin(4101), AngleSin(5));
    EXPECT_EQ(AngleCos(-1024), AngleSin(0));
    EXPECT_EQ(AngleCos(3072), AngleSin(0));
    EXPECT_EQ(AngleSin(0), 0.0f);
    EXPECT_EQ(AngleSin(512), static_cast<float>(std::sin(512 * 0.0015339807878856412)));
    // The ends of the 32-bit range mask like any other angle.
    EXPECT_EQ(AngleCos(INT_MAX), AngleSin(INT_MAX & 0xFFF) == 0 ? 1.0f : AngleCos(0xFFF));
    EXPECT_EQ(AngleSin(INT_MIN), AngleSin(0));
}

TEST_F(Maths, AngleOf) {
    struct Case {
        float dx, dy;
        int expected;
    };
    const Case cases[] = {
        {1, 1, 512}, {-1, 0, 2048}, {-1, -0.0001f, -2047}, {0, 0, 0}, {0, 5, 1024}, {0, -5, -1024},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AngleOf(c.dx, c.dy), c.expected) << c.dx << "," << c.dy;
    }
    EXPECT_EQ(AngleOf(NAN, 1), 0);
}

// AngleOf takes a quicker road than atan2 for most directions; it must give the exact form's
// step for every one: near every step boundary, at every scale, and for the odd values.
TEST_F(Maths, AngleOfMatchesTheExactFormEverywhere) {
    const auto exact = [](float dx, float dy) {
        return SaturatingInt(std::atan2(static_cast<double>(dy), static_cast<double>(dx)) *
                             2048.0 / 3.14159265358979323846);
    };
    int checked = 0;
    const auto check = [&](float dx, float dy) {
        ++checked;
        ASSERT_EQ(AngleOf(dx, dy), exact(dx, dy)) << std::hexfloat << dx << ", " << dy;
    };
    // Directions on and just beside every step boundary, at several lengths.
    for (int step = -2048; step <= 2048; ++step) {
        const double a = step * 3.14159265358979323846 / 2048.0;
        for (double length : {1.0e-30, 0.5, 3.0, 700.0, 1.0e7, 1.0e30}) {
            const float x = static_cast<float>(std::cos(a) * length);
            const float y = static_cast<float>(std::sin(a) * length);
            for (float bx : {std::nextafter(x, -INFINITY), x, std::nextafter(x, INFINITY)}) {
                for (float by : {std::nextafter(y, -INFINITY), y, std::nextafter(y, INFINITY)}) {
                    check(bx, by);
                }
            }
        }
    }
    // Field-sized differences like the game's aims and orbits.
    std::uint32_t seed = 99;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed;
    };
    for (int i = 0; i < 300000; ++i) {
        const float dx = static_cast<float>(static_cast<int>(next() % 2400001u) - 1200000) / 1000.0f;
        const float dy = static_cast<float>(static_cast<int>(next() % 2400001u) - 1200000) / 1000.0f;
        check(dx, dy);
    }
    // Axes, signed zeros, tiny, huge, infinite and NaN components.
    const float odd[] = {0.0f, -0.0f, 1.0e-45f, -1.0e-45f, 1.0e-38f, 1.0f, -1.0f,
                         3.4e38f, -3.4e38f, INFINITY, -INFINITY, NAN};
    for (float dx : odd) {
        for (float dy : odd) {
            check(dx, dy);
        }
    }
    EXPECT_GT(checked, 300000);
}

TEST_F(Maths, NextPowerOfTwo) {
    const int cases[][2] = {{1, -1}, {2, 2}, {3, 4}, {600, 1024}, {2048, 2048}, {2049, -1},
                            {-5, -1}, {INT_MAX, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(NextPowerOfTwo(c[0]), c[1]) << c[0];
    }
}

TEST_F(Maths, RectsOverlap) {
    struct Case {
        RECT a, b;
        int expected;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {10, 0, 20, 10}, 0},
        {{0, 0, 10, 10}, {9, 9, 20, 20}, 1},
        {{0, 0, 10, 10}, {0, 10, 10, 20}, 0},
        {{0, 0, 10, 10}, {2, 2, 3, 3}, 1},
        // Far-apart values wrap as the 32-bit difference does, without overflowing.
        {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {0, 0, 1, 1}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RectsOverlap(c.a, c.b), c.expected);
    }
}

TEST_F(Maths, SegmentsIntersect) {
    struct Case {
        Segment a, b;
        bool expected;
    };
    const Case cases[] = {
        {{0, 0, 10, 0}, {20, 0, 30, 0}, true},  // collinear always counts
        {{0, 0, 10, 10}, {0, 10, 10, 0}, true},
        {{0, 0, 1, 1}, {2, 0, 3, 1}, false},
        {{0, 0, 10, 0}, {10, 0, 10, 5}, true},  // touching ends
        {{0, 0, 10, 0}, {5, 1, 5, 5}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SegmentsIntersect(c.a, c.b), c.expected);
    }
}

TEST_F(Maths, RotateQuad) {
    Quad q{{1, 0, -1, 0}, {0, 1, 0, -1}};
    RotateQuad(q, 1024);  // a quarter turn: +x goes to +y (down)
    EXPECT_NEAR(q.x[0], 0.0f, 1e-6f);
    EXPECT_NEAR(q.y[0], 1.0f, 1e-6f);
    EXPECT_NEAR(q.x[1], -1.0f, 1e-6f);
    EXPECT_NEAR(q.y[1], 0.0f, 1e-6f);
}

}  // namespace
