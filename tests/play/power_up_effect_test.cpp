/*
 * Checks an effect whose clock is the number of Follow calls: while it is on, each call takes over
 * the given position and advances the frame counter, and the fortieth after Start turns it off.
 * GetCell derives the picture cell from that counter, and Draw puts the cell on screen only while
 * the effect is on.
 */
#include "game/play/power_up_effect.h"

#include <gtest/gtest.h>

#include "tests/play/play_resources_fixture.h"

namespace {

Vector3 At(float x, float y) {
    Vector3 v;
    v.x = x;
    v.y = y;
    return v;
}

TEST(PowerUpEffectTest, RunsFortyFollowCallsAndMovesWithThePlayer) {
    CPowerUpEffect effect;
    effect.Start();
    for (int i = 0; i < 39; ++i) {
        effect.Follow(At(100.0f + static_cast<float>(i), 300.0f));
    }
    EXPECT_TRUE(effect.IsActive());
    // The last of the 39 calls passed i = 38, hence 138.
    EXPECT_FLOAT_EQ(effect.position.x, 138.0f);
    effect.Follow(At(200.0f, 300.0f));
    EXPECT_FALSE(effect.IsActive());

    // An off effect does not move.
    effect.Follow(At(5.0f, 5.0f));
    EXPECT_FLOAT_EQ(effect.position.x, 200.0f);
}

TEST(PowerUpEffectTest, StartWhileRunningBeginsAgainAndStopEndsAtOnce) {
    CPowerUpEffect effect;
    effect.Start();
    for (int i = 0; i < 25; ++i) {
        effect.Follow(At(0.0f, 0.0f));
    }
    effect.Start();
    EXPECT_EQ(effect.GetFrameCounter(), 0);
    for (int i = 0; i < 39; ++i) {
        effect.Follow(At(0.0f, 0.0f));
    }
    // That makes 64 calls since the first Start, so it is still on only because the second one
    // reset the count.
    EXPECT_TRUE(effect.IsActive());
    effect.Stop();
    EXPECT_FALSE(effect.IsActive());
}

TEST(PowerUpEffectTest, FourFollowCallsPerCellFiveCellsToARow) {
    CPowerUpEffect effect;
    effect.Start();
    // Counter 7 gives cell 7 / 4 = 1, so left is 170. Counter 39 gives cell 9, column 4 of row 1:
    // left 680, top 180.
    const std::array<std::pair<int, RECT>, 4> cells = {{
        {0, {0, 0, 170, 180}},
        {7, {170, 0, 340, 180}},
        {20, {0, 180, 170, 360}},
        {39, {680, 180, 850, 360}},
    }};
    // Carries over between entries, so their call counts must ascend.
    int calls = 0;
    for (const auto& [at, cell] : cells) {
        for (; calls < at; ++calls) {
            effect.Follow(At(0.0f, 0.0f));
        }
        const RECT got = effect.GetCell();
        EXPECT_EQ(got.left, cell.left) << at;
        EXPECT_EQ(got.top, cell.top) << at;
        EXPECT_EQ(got.right, cell.right) << at;
        EXPECT_EQ(got.bottom, cell.bottom) << at;
    }
}

} // namespace

namespace {

class PowerUpEffectDrawTest : public sorine::test::PlayResourcesTest {};

TEST_F(PowerUpEffectDrawTest, DrawsItsFrameEightPixelsBelowThePlayer) {
    CPowerUpEffect effect;
    ASSERT_TRUE(effect.Load());
    ClearDraws();
    effect.Draw();
    EXPECT_EQ(DrawnQuads(), 0);
    effect.Start();
    // Fractions are dropped when drawing: 200.7 becomes 200, and 300.2 plus 8 becomes 308, which
    // puts the first vertex at (115, 218).
    effect.Follow(sorine::test::Point(200.7f, 300.2f));
    ClearDraws();
    effect.Draw();
    ASSERT_EQ(DrawnQuads(), 1);
    // A 170 x 180 cell centred on (200, 308).
    EXPECT_FLOAT_EQ(Draws()[0].vertices[0].x, 200.0f - 85.0f);
    EXPECT_FLOAT_EQ(Draws()[0].vertices[0].y, 308.0f - 90.0f);
}

} // namespace
