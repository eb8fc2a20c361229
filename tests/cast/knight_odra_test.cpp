/*
 * Checks the odra knight by driving it through its numbered states and by calling single methods
 * on a knight put in place by hand. The charge test steps the battle from state to state and reads
 * the body's radius from what the watching player was last offered. The other tests set position,
 * level, glow or animation fields directly and then look at hit results, the bullet list, the
 * recorded draws or the chosen cell. State carries over inside a test, so the steps of the charge
 * must stay in order.
 */
#include "tests/cast/knights_fixture.h"

#include "game/engine/math_tables.h"
#include "game/play/bullet.h"
#include "platform/testing.h"

#include <algorithm>
#include <vector>

namespace sorine::cast::boss_test {
namespace {

using KnightOdraTest = KnightsTest;

// The charge: a dash to y 60 above the player, 16 frames of rest, a 48-frame wind-up whose glow
// reaches full alpha, then a fall with a body of radius 70 that speeds up by 0.25 to 20 per
// frame down to y 750, 60 frames hidden, and a re-entry from y -100 at a random point.
TEST_F(KnightOdraTest, ChargeFallAndReentry) {
    RecordingPlayer* player = AddWatcher(200.0f, 500.0f);
    CKnightsBattle* battle = FightingBattle();
    ASSERT_NE(battle, nullptr);
    // With the other three knights dead, the shapes that reach the player in the fall come from
    // this knight alone.
    battle->morkel.state = battle->pirelle.state = battle->talvenna.state = OBJ_DEAD;
    CKnightOdra& knight = battle->odra;
    // A result of 0 or more means that the state was reached within the limit; later checks also
    // use the result as the number of frames it took.
    ASSERT_GE(StepUntil(knight, 22, 400), 0);
    // One more step takes the knight from state 22 to 23, where the dash target can be read: x
    // from the player, y fixed at 60.
    StepBattle();
    ASSERT_EQ(knight.state, 23);
    EXPECT_EQ(knight.facing, 1) << "the player lies to the left";
    EXPECT_FLOAT_EQ(knight.dash.target.x, 200.0f);
    EXPECT_FLOAT_EQ(knight.dash.target.y, 60.0f);
    EXPECT_GE(knight.dash.heading, 0);
    ASSERT_GE(StepUntil(knight, 24, 200), 0);
    // The burst's bullets would be offered to the player too; only the body is watched here.
    CObjectRegistry::VanishBullets(KIND_ENEMY_BULLET, false, false);
    ASSERT_EQ(StepUntil(knight, 25, 100), 16);
    // The body has radius 12 outside the fall and 70 during it, so the last radius tells which
    // body was offered.
    EXPECT_EQ(player->lastRadius, 12.0f);
    ASSERT_EQ(StepUntil(knight, 26, 100), 48);
    EXPECT_EQ(knight.glowAlpha, 255);
    // Kept to show that the glow stays on one frame for the whole fall.
    const int glowFrame = knight.glowFrame;
    float lastY = knight.position.y;
    // Makes the first expected step 0, since 0 - (-0.25) = 0.25; the next steps are 0.25, 0.5 and
    // so on. From y 60 they add up to 693.75 after 75 frames, at 18.5 per frame, so y 750 is
    // passed before the speed reaches its limit of 20.
    float lastStep = -0.25f;
    int frames = 0;
    // The frame limit ends the loop if the knight never leaves the state; the check for state 27
    // below then fails.
    while (knight.state == 26 && frames < 200) {
        StepBattle();
        ++frames;
        EXPECT_EQ(knight.glowFrame, glowFrame);
        // Tested again because the step just taken may have ended the fall, and the radius and
        // speed rules hold only while it lasts.
        if (knight.state == 26) {
            EXPECT_EQ(player->lastRadius, 70.0f);
            const float step = knight.position.y - lastY;
            EXPECT_NEAR(step - lastStep, step >= 20.0f ? 0.0f : 0.25f, 1e-4f);
            EXPECT_LE(step, 20.0f);
            lastStep = step;
        }
        lastY = knight.position.y;
    }
    EXPECT_EQ(knight.state, 27);
    EXPECT_GE(knight.position.y, 750.0f);
    EXPECT_EQ(knight.glowAlpha, 0);
    ASSERT_EQ(StepUntil(knight, 28, 100), 60);
    EXPECT_EQ(player->lastRadius, 12.0f);
    const float x = knight.position.x;
    // The random x lies in a half-open range: 60 can occur, 519 cannot.
    EXPECT_GE(x, 60.0f);
    EXPECT_LT(x, 519.0f);
    ASSERT_GE(StepUntil(knight, 29, 200), 0);
    // The knight comes back straight down, so x keeps the value read at the start of the re-entry.
    EXPECT_FLOAT_EQ(knight.position.x, x);
    EXPECT_FLOAT_EQ(knight.position.y, knight.dash.target.y);
    EXPECT_GE(knight.position.y, 100.0f);
    EXPECT_LT(knight.position.y, 200.0f);
    // State 12 is where the cycle begins again, 16 frames after the knight has arrived.
    EXPECT_EQ(StepUntil(knight, 12, 100), 16);
}

// Outside the field by more than 25 across or 40 up and down, the knight cannot be shot.
TEST_F(KnightOdraTest, CannotBeShotOutsideTheField) {
    CKnightsBattle* battle = FightingBattle();
    ASSERT_NE(battle, nullptr);
    battle->morkel.state = OBJ_DEAD;
    CKnightOdra& knight = battle->odra;
    struct Case {
        float x, y;
        bool hit;
    };
    // The cases sit on both sides of each limit but the top one. With margins of 25 and 40, the
    // limits -5, 584 and 640 put the field's edges at x 20 and 559 and at y 600.
    for (const Case& c :
         {Case{300.0f, 640.0f, true}, Case{300.0f, 641.0f, false}, Case{-5.0f, 300.0f, true},
          Case{-6.0f, 300.0f, false}, Case{584.0f, 300.0f, true}, Case{585.0f, 300.0f, false},
          Case{300.0f, -41.0f, false}}) {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
        knight.position = Vector3{c.x, 0.0f, c.y};
        // The shot is centred on the knight, so a miss comes from the position rule and not from
        // the aim.
        HitShape shot = ShotAt(knight.position, 1.0f);
        EXPECT_EQ(battle->HitTest(&shot), c.hit);
    }
}

// L 0: 3 pairs 1024 apart (left of, at and right of the player); L 6: 9 pairs 256 apart.
TEST_F(KnightOdraTest, AimedBurstOfHomingPairs) {
    struct Case {
        int level;
        int pairs;
        int step;
    };
    // The player stands straight below the knight, at the same x, so the aim is exactly 1024 and
    // the fan runs from 0 to 2048 at both levels.
    AddPlayer(300.0f, 500.0f);
    CKnightsBattle* battle = SpawnBattle(0);
    ASSERT_NE(battle, nullptr);
    CKnightOdra& knight = battle->odra;
    knight.position = Vector3{300.0f, 0.0f, 200.0f};
    for (const Case& c : {Case{0, 3, 1024}, Case{6, 9, 256}}) {
        SCOPED_TRACE(c.level);
        SetLevel(c.level);
        CObjectRegistry::VanishBullets(KIND_ENEMY_BULLET, false, false);
        CObjectRegistry::ApplyRemovals();
        knight.Pool()->Collect();
        knight.AimedBurst();
        const std::vector<CBullet*> bullets = EnemyBullets();
        ASSERT_EQ(static_cast<int>(bullets.size()), 2 * c.pairs);
        for (int k = 0; k < c.pairs; ++k) {
            // Each pair is listed marker first, then the homing bullet, so pair k takes entries 2k
            // and 2k + 1.
            const CBullet& marker = *bullets[static_cast<std::size_t>(2 * k)];
            const CBullet& homing = *bullets[static_cast<std::size_t>(2 * k + 1)];
            const int a = (k * c.step) & 4095;
            EXPECT_EQ(marker.heading, a);
            // The marker starts 32 from the knight along its heading: x is 332 for heading 0 and
            // 300 for 1024.
            EXPECT_NEAR(marker.position.x, 300.0f + 32.0f * AngleCos(a), 1e-3f);
            EXPECT_EQ(marker.lifetime, 40);
            EXPECT_EQ(marker.graphic, 43);
            EXPECT_EQ(marker.ChildCount(), 1u);
            EXPECT_EQ(homing.state, BULLET_HOMING);
            EXPECT_EQ(homing.startDelay, 99);
            EXPECT_EQ(homing.homingFrames, 120);
            EXPECT_EQ(homing.turnLimit, 32);
            EXPECT_FLOAT_EQ(homing.acceleration, 0.25f);
            EXPECT_FLOAT_EQ(homing.maximumSpeed, 3.0f);
        }
        // The middle pair of the fan points at the player, straight down.
        EXPECT_EQ(bullets[static_cast<std::size_t>(c.pairs - 1)]->heading, 1024);
    }
}

// The glow comes after the knight's own batches: one added quad of the glow frame's third of
// the sheet, 350 by 300 turned upright, centred on the knight in the glow alpha.
TEST_F(KnightOdraTest, GlowDrawsLastAddedAndUpright) {
    CKnightsBattle* battle = FightingBattle();
    ASSERT_NE(battle, nullptr);
    CKnightOdra& knight = battle->odra;
    knight.position = Vector3{300.4f, 0.0f, 200.7f};
    // One frame from each third of the sheet: the division by 4 below gives 0, 1 and 2.
    for (const int glowFrame : {0, 5, 11}) {
        SCOPED_TRACE(glowFrame);
        knight.glowFrame = glowFrame;
        knight.glowAlpha = 200;
        sorine::testing::ClearVideoRecord();
        knight.Draw();
        const auto& draws = sorine::testing::GetVideoRecord().draws;
        ASSERT_GE(draws.size(), 3u);
        const sorine::testing::RecordedDraw& glow = draws.back();
        EXPECT_EQ(glow.dest_blend, static_cast<DWORD>(D3DBLEND_ONE));
        ASSERT_EQ(glow.primitive_count, 2u);
        float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
        float uLow = 1e9f, uHigh = -1e9f;
        for (const sorine::testing::RecordedVertex& v : glow.vertices) {
            // White with the glow alpha on top: 200 is 0xC8.
            EXPECT_EQ(v.colour, 0xC8FFFFFFu);
            left = std::min(left, v.x);
            right = std::max(right, v.x);
            top = std::min(top, v.y);
            bottom = std::max(bottom, v.y);
            uLow = std::min(uLow, v.u);
            uHigh = std::max(uHigh, v.u);
        }
        // Turned upright, the 350 by 300 picture is 300 wide and 350 high. The tolerance of 1
        // leaves room for the fractions in the knight's position.
        EXPECT_NEAR(right - left, 300.0f, 1.0f);
        EXPECT_NEAR(bottom - top, 350.0f, 1.0f);
        EXPECT_NEAR((left + right) / 2.0f, 300.0f, 1.0f);
        EXPECT_NEAR((top + bottom) / 2.0f, 200.0f, 1.0f);
        // Dividing the left edge by the width gives how many thirds lie to the left: frame 5
        // starts at u = 1/3, so the result is 1.
        EXPECT_NEAR(uLow / (uHigh - uLow), static_cast<float>(glowFrame / 4), 0.01f);
    }
}

TEST_F(KnightOdraTest, WindUpCells) {
    CKnightsBattle* battle = SpawnBattle(0);
    ASSERT_NE(battle, nullptr);
    CKnightOdra& knight = battle->odra;
    knight.animationMode = 3;
    // Pairs of counter and left edge, taken mostly where the cell changes: 7 still gives 60 and 8
    // gives 120. The pace quickens, with changes 4 counts apart from 32 and 2 apart from 40, and
    // from 48, the length of the wind-up, the cell stays at 60.
    const int lefts[][2] = {{0, 60},   {7, 60},  {8, 120}, {23, 180}, {24, 0},  {32, 60}, {36, 120},
                            {40, 180}, {42, 60}, {44, 0},  {47, 0},   {48, 60}, {90, 60}};
    for (const auto& entry : lefts) {
        knight.animationCounter = entry[0];
        const RECT cell = knight.FrameRect();
        EXPECT_EQ(cell.left, entry[1]) << entry[0];
        EXPECT_EQ(cell.right, entry[1] + 60) << entry[0];
        EXPECT_EQ(cell.top, 160);
    }
    knight.animationMode = 4;
    knight.animationCounter = 5;
    EXPECT_EQ(knight.FrameRect().left, 120);
    EXPECT_EQ(knight.FrameRect().right, 180);
}

} // namespace
} // namespace sorine::cast::boss_test
