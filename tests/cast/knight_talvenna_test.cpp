#include "tests/cast/knights_fixture.h"

#include "game/engine/math_tables.h"
#include "game/play/bullet.h"
#include "platform/testing.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace sorine::cast::boss_test {
namespace {

using KnightTalvennaTest = KnightsTest;

// A dash speeds up by 1 to half way, slows by 1 after it but never below 1, and ends when the
// move crosses either field line through the target, not at the target itself.
TEST_F(KnightTalvennaTest, DashSpeedAndArrival) {
    CKnightsBattle* battle = FightingBattle();
    ASSERT_NE(battle, nullptr);
    CKnightTalvenna& knight = battle->talvenna;
    struct Case {
        const char* name;
        Vector3 from;
        Vector3 to;
        int headingOffset; // turns the dash off its line, so it passes beside the target
    };
    for (const Case& c : {Case{"across", {100.0f, 0.0f, 150.0f}, {400.0f, 0.0f, 180.0f}, 0},
                          Case{"down and left", {500.0f, 0.0f, 100.0f}, {120.0f, 0.0f, 420.0f}, 0},
                          Case{"beside", {100.0f, 0.0f, 90.0f}, {400.0f, 0.0f, 100.0f}, 40},
                          // 48 above a player in a top corner lies beyond two field edges.
                          Case{"past the top left", {300.0f, 0.0f, 150.0f}, {8.0f, 0.0f, -6.0f}, 0},
                          Case{"past the top right", {100.0f, 0.0f, 300.0f}, {571.0f, 0.0f, -9.0f},
                               0}}) {
        SCOPED_TRACE(c.name);
        knight.position = c.from;
        knight.dash.Aim(c.from, c.to);
        knight.dash.heading += c.headingOffset;
        std::vector<float> speeds;
        int frames = 0;
        while (knight.DashStep() && frames < 500) {
            speeds.push_back(knight.dash.speed);
            ++frames;
        }
        ASSERT_LT(frames, 500);
        for (std::size_t i = 1; i < speeds.size(); ++i) {
            const float change = speeds[i] - speeds[i - 1];
            EXPECT_TRUE(change == 1.0f || change == -1.0f || (change == 0.0f && speeds[i] == 1.0f))
                << i;
            EXPECT_GE(speeds[i], 1.0f);
        }
        ASSERT_FALSE(speeds.empty());
        EXPECT_GT(*std::max_element(speeds.begin(), speeds.end()), 5.0f);
        if (c.headingOffset == 0) {
            EXPECT_NEAR(knight.position.x, c.to.x, knight.dash.speed + 0.01f);
            EXPECT_NEAR(knight.position.y, c.to.y, knight.dash.speed + 0.01f);
        } else {
            // Turned downward, it crosses the horizontal line through the target long before
            // it comes near the target, and stops there.
            EXPECT_LT(knight.position.x, 300.0f);
            EXPECT_NEAR(knight.position.y, c.to.y, knight.dash.speed + 0.01f);
        }
    }
}

// L 0: 4 pairs 682 apart; L 6: 28 pairs 75 apart. Markers stand 96 from the knight facing it
// and release their bullets after 60 frames, which then speed up to 1.5.
TEST_F(KnightTalvennaTest, HalfRingOfPairs) {
    struct Case {
        int level;
        int pairs;
        int step;
    };
    CKnightsBattle* battle = SpawnBattle(0);
    ASSERT_NE(battle, nullptr);
    CKnightTalvenna& knight = battle->talvenna;
    knight.position = Vector3{300.0f, 0.0f, 300.0f};
    knight.dash.heading = 1024;
    for (const Case& c : {Case{0, 4, 682}, Case{3, 16, 136}, Case{6, 28, 75}}) {
        SCOPED_TRACE(c.level);
        SetLevel(c.level);
        CObjectRegistry::VanishBullets(KIND_ENEMY_BULLET, false, false);
        CObjectRegistry::ApplyRemovals();
        knight.Pool()->Collect();
        ActionTimer timer;
        timer.countdown = 0;
        knight.Attack0(&timer);
        EXPECT_EQ(timer.countdown, TIMER_STOPPED);
        const std::vector<CBullet*> bullets = EnemyBullets();
        ASSERT_EQ(static_cast<int>(bullets.size()), 2 * c.pairs);
        for (int k = 0; k < c.pairs; ++k) {
            const CBullet& marker = *bullets[static_cast<std::size_t>(2 * k)];
            const CBullet& held = *bullets[static_cast<std::size_t>(2 * k + 1)];
            const int a = (k * c.step) & 4095;
            EXPECT_EQ(marker.heading, (a - 2048) & 4095);
            EXPECT_NEAR(marker.position.x, 300.0f + 96.0f * AngleCos(a), 1e-3f);
            EXPECT_NEAR(marker.position.y, 300.0f + 96.0f * AngleSin(a), 1e-3f);
            EXPECT_FLOAT_EQ(marker.speed, 0.0f);
            EXPECT_EQ(marker.lifetime, 60);
            EXPECT_EQ(marker.ChildCount(), 1u);
            EXPECT_EQ(held.startDelay, 999);
            EXPECT_EQ(held.graphic, 16);
        }
        // The half ring lies on the side of the heading (below the knight here).
        for (CBullet* bullet : bullets) {
            EXPECT_GE(bullet->position.y, 299.0f);
        }
        if (c.level == 0) {
            CBullet* held = bullets[1];
            for (int frame = 0; frame < 61; ++frame) {
                CObjectRegistry::UpdateBulletsAndItems();
                CObjectRegistry::ApplyRemovals();
            }
            EXPECT_EQ(held->startDelay, 0) << "released by its marker";
            for (int frame = 0; frame < 40; ++frame) {
                CObjectRegistry::UpdateBulletsAndItems();
            }
            EXPECT_NEAR(held->speed, 1.5f, 1e-4f);
        }
    }
}

// The whole cycle: wind-up, a dash at the player, the ring, a dash to a random point, rest; the
// trail shows only while dashing and has faded 16 frames after.
TEST_F(KnightTalvennaTest, CycleDashesAndTrail) {
    AddPlayer(400.0f, 450.0f);
    CKnightsBattle* battle = FightingBattle();
    ASSERT_NE(battle, nullptr);
    CKnightTalvenna& knight = battle->talvenna;
    auto trailShown = [&knight] {
        for (const TrailRecord& record : knight.dash.trail) {
            if (record.alpha > 0) {
                return true;
            }
        }
        return false;
    };
    ASSERT_EQ(StepUntil(knight, 14, 100), 61);
    EXPECT_FALSE(trailShown());
    const Vector3 target = knight.dash.target;
    // 48 above the player, on the knight's side.
    EXPECT_NEAR(std::hypot(target.x - 400.0f, target.y - 450.0f), 48.0f, 0.01f);
    EXPECT_LT(target.y, 450.0f);
    EXPECT_LE(target.x, 400.0f);
    StepBattle();
    EXPECT_TRUE(trailShown());
    EXPECT_EQ(knight.dash.trail[0].alpha, 128);
    ASSERT_GE(StepUntil(knight, 15, 200), 0);
    EXPECT_LT(std::hypot(knight.position.x - target.x, knight.position.y - target.y), 30.0f);
    EXPECT_TRUE(trailShown());
    const std::size_t before = knight.Pool()->ActiveCount();
    ASSERT_EQ(StepUntil(knight, 16, 100), 16);
    EXPECT_FALSE(trailShown()) << "faded within 16 frames";
    StepBattle();
    EXPECT_EQ(knight.Pool()->ActiveCount(), before + 8) << "the ring fires the frame after";
    ASSERT_GE(StepUntil(knight, 18, 100), 0);
    EXPECT_GE(knight.dash.target.x, 60.0f);
    EXPECT_LT(knight.dash.target.x, 519.0f);
    EXPECT_GE(knight.dash.target.y, 100.0f);
    EXPECT_LT(knight.dash.target.y, 200.0f);
    EXPECT_EQ(knight.facing, knight.dash.heading >= 1024 && knight.dash.heading <= 3072 ? 2 : 1);
    EXPECT_EQ(knight.animationMode, 1);
    ASSERT_GE(StepUntil(knight, 19, 200), 0);
    ASSERT_EQ(StepUntil(knight, 12, 200), 16 + 90);
}

// Afterimages go into the main sheet's batch after the knight itself, oldest first, each at
// its own place in its own cell with the red tint.
TEST_F(KnightTalvennaTest, TrailDrawsTintedOldestFirst) {
    CKnightsBattle* battle = FightingBattle();
    ASSERT_NE(battle, nullptr);
    CKnightTalvenna& knight = battle->talvenna;
    knight.position = Vector3{300.0f, 0.0f, 300.0f};
    knight.dash.trail[0] = TrailRecord{{150, 0, 200, 80}, Vector3{250.0f, 0.0f, 260.0f}, 128};
    knight.dash.trail[5] = TrailRecord{{200, 0, 250, 80}, Vector3{200.0f, 0.0f, 220.0f}, 40};
    sorine::testing::ClearVideoRecord();
    knight.Draw();
    const auto& draws = sorine::testing::GetVideoRecord().draws;
    const auto main = std::find_if(draws.begin(), draws.end(), [](const auto& draw) {
        return draw.primitive_count == 6u;
    });
    ASSERT_NE(main, draws.end());
    struct Quad {
        DWORD colour;
        float x, y;
    };
    const Quad expected[] = {{0xFFFFFFFFu, 300.0f, 300.0f},
                             {0x28FFC0C0u, 200.0f, 220.0f},
                             {0x80FFC0C0u, 250.0f, 260.0f}};
    for (std::size_t q = 0; q < 3; ++q) {
        SCOPED_TRACE(q);
        float x = 0.0f;
        float y = 0.0f;
        for (std::size_t v = 4 * q; v < 4 * q + 4; ++v) {
            EXPECT_EQ(main->vertices[v].colour, expected[q].colour);
            x += main->vertices[v].x / 4.0f;
            y += main->vertices[v].y / 4.0f;
        }
        EXPECT_NEAR(x, expected[q].x, 1.0f);
        EXPECT_NEAR(y, expected[q].y, 1.0f);
    }
}

TEST_F(KnightTalvennaTest, FrameCells) {
    CKnightsBattle* battle = SpawnBattle(0);
    ASSERT_NE(battle, nullptr);
    CKnightTalvenna& knight = battle->talvenna;
    struct Case {
        int mode;
        int counter;
        int facing;
        RECT cell;
    };
    const Case cases[] = {
        {0, 13, 0, {100, 0, 150, 80}},    {1, 7, 0, {200, 0, 250, 80}},
        {1, 15, 1, {400, 0, 450, 80}},    {1, 0, 2, {150, 0, 200, 80}},
        {3, 13, 0, {150, 160, 200, 240}}, {3, 59, 0, {150, 160, 200, 240}},
        {4, 9, 0, {50, 240, 100, 320}},   {5, 8, 0, {100, 320, 150, 400}},
        {5, 40, 0, {250, 320, 300, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.mode << "/" << c.counter << "/" << c.facing);
        knight.animationMode = c.mode;
        knight.animationCounter = c.counter;
        knight.facing = c.facing;
        const RECT cell = knight.FrameRect();
        EXPECT_EQ(cell.left, c.cell.left);
        EXPECT_EQ(cell.top, c.cell.top);
        EXPECT_EQ(cell.right, c.cell.right);
        EXPECT_EQ(cell.bottom, c.cell.bottom);
    }
}

} // namespace
} // namespace sorine::cast::boss_test
