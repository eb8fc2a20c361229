/*
 * Steps two approach motions frame by frame and samples the weave formulas directly. The helpers
 * at the top play the enemy's part: each measures the start once, then feeds the same record back
 * to its step function until that reports arrival, so speed and position carry over between
 * frames. A motion that does not arrive within the bound gives -1, which fails the tests'
 * greater-than-zero check.
 */
#include "game/cast/small_enemy_motion.h"
#include "game/engine/math_tables.h"

#include <gtest/gtest.h>

#include <random>

namespace sorine::cast::test {
namespace {

constexpr int kFrameBound = 2000;

// Frames until the approach counts as arrived, or -1 when it never does within the bound.
int Enemy01ArrivalFrames(float x, float y, float tx, float ty, float radius) {
    Enemy01Approach m;
    m.x = x;
    m.y = y;
    // The starting distance stays fixed for the run, because the step compares it with what is
    // left to tell speeding up from braking. Enemy01 is handed the whole distance, the knight
    // below half of it.
    const float start = DistanceTo(x, y, tx, ty);
    for (int frame = 1; frame <= kFrameBound; ++frame) {
        if (StepEnemy01Approach(m, tx, ty, start, radius)) {
            return frame;
        }
    }
    return -1;
}

int Knight01AArrivalFrames(float x, float y, float tx, float ty) {
    Knight01AApproach m;
    m.x = x;
    m.y = y;
    const int heading = AngleOf(tx - x, ty - y);
    const float half = 0.5f * DistanceTo(x, y, tx, ty);
    for (int frame = 1; frame <= kFrameBound; ++frame) {
        if (StepKnight01AApproach(m, heading, tx, ty, half)) {
            return frame;
        }
    }
    return -1;
}

TEST(Approach, EveryPlacementInsideTheFieldArrives) {
    // Fixed seed, so a placement that fails comes up again on the next run.
    std::mt19937 rng(20261218);
    std::uniform_real_distribution<float> fx(20.0f, 559.0f);
    std::uniform_real_distribution<float> fy(0.0f, 600.0f);
    for (int i = 0; i < 3000; ++i) {
        const float x = fx(rng);
        const float y = fy(rng);
        const float tx = fx(rng);
        const float ty = fy(rng);
        for (float radius : {4.0f, 10.0f}) {
            EXPECT_GT(Enemy01ArrivalFrames(x, y, tx, ty, radius), 0)
                << "enemy01 from (" << x << ", " << y << ") to (" << tx << ", " << ty << ")";
        }
        EXPECT_GT(Knight01AArrivalFrames(x, y, tx, ty), 0)
            << "knight01A from (" << x << ", " << y << ") to (" << tx << ", " << ty << ")";
    }
}

TEST(Approach, BrakingToAStandstillShortOfTheTargetCountsAsArrival) {
    // Slow and past the half-way point, 20 pixels out: the next brake leaves it at 0 or less.
    Enemy01Approach m;
    m.x = 100.0f;
    m.y = 100.0f;
    // Braking takes 0.05 off before the move: 0.04 falls to -0.01 here, and 1.0 falls to 0.95 in
    // the last case, which moves x to 100.95.
    m.speed = 0.04f;
    EXPECT_TRUE(StepEnemy01Approach(m, 120.0f, 100.0f, 100.0f, 4.0f));
    EXPECT_LE(m.speed, 0.0f);

    Knight01AApproach k;
    k.x = 100.0f;
    k.y = 100.0f;
    k.speed = 0.1f;
    EXPECT_TRUE(StepKnight01AApproach(k, 0, 120.0f, 100.0f, 50.0f));

    // Still moving forward: not there yet.
    Enemy01Approach moving;
    moving.x = 100.0f;
    moving.y = 100.0f;
    moving.speed = 1.0f;
    EXPECT_FALSE(StepEnemy01Approach(moving, 120.0f, 100.0f, 100.0f, 4.0f));
    EXPECT_FLOAT_EQ(moving.x, 100.95f);
    EXPECT_EQ(moving.facing, 1);
}

TEST(Approach, TargetOnTheStartArrivesInTheFirstFrame) {
    EXPECT_EQ(Enemy01ArrivalFrames(200.0f, 300.0f, 200.0f, 300.0f, 4.0f), 1);
    EXPECT_EQ(Knight01AArrivalFrames(200.0f, 300.0f, 200.0f, 300.0f), 1);
}

TEST(Approach, AcceleratesOverTheFirstHalfAndFacesItsWay) {
    Enemy01Approach m;
    m.x = 400.0f;
    m.y = 100.0f;
    // 300 of 300 pixels remain, more than half, so the speed gains 0.05 before the move.
    StepEnemy01Approach(m, 100.0f, 100.0f, 300.0f, 4.0f);
    EXPECT_FLOAT_EQ(m.speed, 0.05f);
    EXPECT_EQ(m.facing, 0) << "moving left";
    EXPECT_FLOAT_EQ(m.x, 399.95f);
}

TEST(Weave, LanesStartOnTheCentreLineAndSwingToOppositeSides) {
    for (int lane : {0, 1}) {
        EXPECT_FLOAT_EQ(WeaveX(WeavePhase(0.0f, lane)), 289.0f);
    }
    EXPECT_GT(WeaveX(WeavePhase(30.0f, 0)), 289.0f);
    EXPECT_LT(WeaveX(WeavePhase(30.0f, 1)), 289.0f);
    EXPECT_EQ(WeaveFacing(WeavePhase(10.0f, 0)), 0);
    EXPECT_EQ(WeaveFacing(WeavePhase(10.0f, 1)), 1);

    // Both start outside the swing, so the first sample replaces them. The swing is 237 either
    // side of 289.
    float low = 1000.0f;
    float high = -1000.0f;
    for (int y = 0; y <= 831; ++y) {
        const float x = WeaveX(WeavePhase(static_cast<float>(y), 0));
        low = std::min(low, x);
        high = std::max(high, x);
        EXPECT_FLOAT_EQ(x, WeaveX(WeavePhase(static_cast<float>(y), 2))) << "lane 2 moves like lane 0";
    }
    EXPECT_FLOAT_EQ(low, 52.0f);
    EXPECT_FLOAT_EQ(high, 526.0f);
}

TEST(Weave, FarOutLanesKeepTheirParity) {
    EXPECT_EQ(SanitizeLane(7), 7);
    EXPECT_EQ(SanitizeLane(-3), -3);
    // Far-out lanes collapse to 0 or 1 by parity: the largest int is odd, the smallest even.
    EXPECT_EQ(SanitizeLane(2147483647), 1);
    EXPECT_EQ(SanitizeLane(-2147483647 - 1), 0);
    EXPECT_EQ(SanitizeLane(1000002), 0);
}

}  // namespace
}  // namespace sorine::cast::test
