/*
 * Checks the morkel knight's fans in two ways: by calling Attack0 directly for seven levels and
 * both sides, and by stepping a battle and noting when the bullet pool grows. The first test
 * compares bullets by their place in the list, so it fixes their order as well as their headings.
 * The second measures time in battle steps and needs FightingBattle to hand over the knight in
 * state 12.
 */
#include "tests/cast/knights_fixture.h"

#include "game/engine/system_settings.h"
#include "game/play/bullet.h"

#include <vector>

namespace sorine::cast::boss_test {
namespace {

using KnightMorkelTest = KnightsTest;

// Each fan: 4L + 12 bullets, trunc(1280 / n) apart, clockwise from straight right for side 0 and
// counter-clockwise from straight left for side 1, all slowing from 2.0 to 1.0.
TEST_F(KnightMorkelTest, FansAtEveryLevel) {
    const int steps[7] = {106, 80, 64, 53, 45, 40, 35};
    CKnightsBattle* battle = SpawnBattle(0);
    ASSERT_NE(battle, nullptr);
    CKnightMorkel& morkel = battle->morkel;
    morkel.position = Vector3{289.0f, 0.0f, 200.0f};
    for (int level = 0; level < 7; ++level) {
        for (int side = 0; side < 2; ++side) {
            SCOPED_TRACE(testing::Message() << "level " << level << " side " << side);
            SetLevel(level);
            // Clears the previous pass's bullets, or they would be counted with the new fan.
            CObjectRegistry::VanishBullets(KIND_ENEMY_BULLET, false, false);
            CObjectRegistry::ApplyRemovals();
            morkel.Pool()->Collect();
            ActionTimer timer;
            timer.second = side;
            timer.countdown = 0;
            morkel.Attack0(&timer);
            EXPECT_EQ(timer.countdown, TIMER_STOPPED);
            const std::vector<CBullet*> bullets = EnemyBullets();
            const int count = 4 * level + 12;
            ASSERT_EQ(static_cast<int>(bullets.size()), count);
            for (int k = 0; k < count; ++k) {
                const CBullet& bullet = *bullets[static_cast<std::size_t>(k)];
                // At level 0 the last bullet, k = 11, has heading 1166 on side 0 and 2048 - 1166 =
                // 882 on side 1, with 4096 units to a turn.
                const int expected =
                    side == 0 ? k * steps[level] : (2048 - k * steps[level]) & 4095;
                EXPECT_EQ(bullet.heading, expected) << k;
                EXPECT_EQ(bullet.graphic, 29);
                EXPECT_FLOAT_EQ(bullet.speed, 2.0f);
                // Delta times frames is the whole loss of speed, here 2.0 - 1.0.
                EXPECT_NEAR(bullet.speed -
                                bullet.speedRampDelta * static_cast<float>(bullet.speedRampFrames),
                            1.0f, 1e-4f);
            }
        }
    }
}

// One cycle of 151 frames: each fan fires on the 16th frame after its casting pose begins.
TEST_F(KnightMorkelTest, CycleTiming) {
    CKnightsBattle* battle = FightingBattle();
    ASSERT_NE(battle, nullptr);
    CKnightMorkel& morkel = battle->morkel;
    ASSERT_EQ(morkel.state, 12);
    std::vector<int> fanFrames;
    std::size_t before = 0;
    int cycle = -1;
    for (int frame = 1; frame <= 200; ++frame) {
        StepBattle();
        const std::size_t now = morkel.Pool()->ActiveCount();
        if (now > before) {
            fanFrames.push_back(frame);
        }
        before = now;
        // The knight starts in state 12, so frame 1 is skipped, and the state must be left by
        // frame 2 or cycle would be set too early.
        if (cycle < 0 && frame > 1 && morkel.state == 12) {
            cycle = frame;
        }
        EXPECT_FLOAT_EQ(morkel.position.x, 289.0f);
        EXPECT_FLOAT_EQ(morkel.position.y, 200.0f);
    }
    // The 200 frames run past one cycle, so more than two fans may be recorded.
    ASSERT_GE(fanFrames.size(), 2u);
    EXPECT_EQ(fanFrames[0], 17);
    EXPECT_EQ(fanFrames[1], 77);
    EXPECT_EQ(cycle, 151);
}

} // namespace
} // namespace sorine::cast::boss_test
