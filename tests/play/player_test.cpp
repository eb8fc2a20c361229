/*
 * Plays the player object frame by frame through a code pad and checks movement, shots, special
 * mode, hits, pickups, bombs, replay recording and drawing. Enter loads a player and runs its
 * entry; after that, one call of Frame stands for one game frame: it sets the pad, updates the
 * player and applies the registry's removals. Lives, the score, the settings and the registry live
 * outside the player and are shared between tests. Many expected values count frames exactly, so
 * an added or dropped Frame call shifts them.
 */
#include "game/play/player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "game/engine/math_tables.h"
#include "game/engine/replay_log.h"
#include "game/engine/sound_effect.h"
#include "game/engine/system_settings.h"
#include "game/play/bullet.h"
#include "game/play/bullet_pool.h"
#include "game/play/hit_shape.h"
#include "game/play/hud.h"
#include "game/play/item.h"
#include "game/play/object_registry.h"
#include "game/play/score.h"
#include "tests/play/play_resources_fixture.h"

namespace {

using sorine::test::Point;

constexpr int kPadDevice = 3;

class PlayerTest : public sorine::test::PlayResourcesTest {
protected:
    // Settings and score outlive a test, so each one starts with cut-ins on, character 0, fresh
    // scores and no button down.
    void SetUp() override {
        PlayResourcesTest::SetUp();
        CSystemSettings::SetCutIn(true);
        CSystemSettings::SetCharacter(0);
        ResetGameScore();
        ResetStageScore();
        SetPadInput(0);
    }

    // A loaded player that has finished its entry and is playing at (289, 549).
    void Enter(CPlayer& player, int character) {
        // Earlier players of a test may be gone; the registry must not point at them.
        CObjectRegistry::ClearAll();
        SetPadInput(0); // a button still down from an earlier player would not be pressed
        ASSERT_TRUE(player.Load(character, kPadDevice));
        player.EnterStage();
        // The entry takes exactly 24 updates; after 23 the player would still be in
        // kEnteringState.
        for (int i = 0; i < 24; ++i) {
            player.Update();
        }
        ASSERT_EQ(player.state, CPlayer::kPlayingState);
    }
    // ... and whose invincibility after the entry has run out.
    void EnterVulnerable(CPlayer& player, int character) {
        Enter(player, character);
        // Invincibility starts at 120 when the entry ends and falls by one an update, so this loop
        // brings it to exactly 0.
        for (int i = 0; i < CPlayer::kInvincibleFrames; ++i) {
            player.Update();
        }
        ASSERT_EQ(player.GetInvincibleFrames(), 0);
    }
    // The pad comes before the update that reads it. Removals come last, so that the lists a test
    // checks afterwards no longer hold what left during the frame.
    static void Frame(CPlayer& player, int input_bits) {
        SetPadInput(input_bits);
        player.Update();
        CObjectRegistry::ApplyRemovals();
    }
    // Drops n items of one kind on the player and lets it pick them up.
    void DropItems(CPlayer& player, int kind, int n) {
        // The index runs round the 64 items, so a single drop of more than 64 would respawn items
        // that still wait to be picked up. With n = 0 one frame still passes.
        for (int i = 0; i < n; ++i) {
            items_[static_cast<std::size_t>(next_item_++ % items_.size())].Spawn(player.position,
                                                                                 Vector3{}, kind);
        }
        Frame(player, 0);
    }
    // Tests index the result as firing order, main shots first. Walking from the last slot down
    // gives that order as long as the pool hands out its slots from the top.
    static std::vector<const CBullet*> ActiveShots(const CPlayer& player) {
        std::vector<const CBullet*> shots;
        for (int i = CPlayer::kShotPoolSize - 1; i >= 0; --i) {
            const CBullet* shot = player.GetShotPool()->At(i);
            if (shot->IsActive()) {
                shots.push_back(shot);
            }
        }
        return shots;
    }

    // Members rather than locals of DropItems, because spawned items must stay alive for the
    // frames that follow.
    std::array<CItem, 64> items_;
    int next_item_ = 0;
};

TEST_F(PlayerTest, InputCodesGiveDirectionAndLean) {
    struct Case {
        int code;
        float dx;
        float dy;
        int lean;
    };
    constexpr float d = 2.8284271f; // 4 x cos 45 degrees
    // The bits are right 1, down 2, left 4 and up 8. Codes that hold opposite directions give no
    // movement at all: 7 is right, down and left, and the player stands still instead of going
    // down. Lean follows the horizontal part, 1 for right, 2 for left and 0 without one.
    const std::array<Case, 16> cases = {{
        {0, 0, 0, 0},
        {1, 4, 0, 1},
        {2, 0, 4, 0},
        {3, d, d, 1},
        {4, -4, 0, 2},
        {5, 0, 0, 0},
        {6, -d, d, 2},
        {7, 0, 0, 0},
        {8, 0, -4, 0},
        {9, d, -d, 1},
        {10, 0, 0, 0},
        {11, 0, 0, 0},
        {12, -d, -d, 2},
        {13, 0, 0, 0},
        {14, 0, 0, 0},
        {15, 0, 0, 0},
    }};
    CPlayer player;
    Enter(player, 0);
    for (const Case& c : cases) {
        // Put back for each case, so that offsets do not add up and the field's edges stay out of
        // reach.
        player.position = Point(289.0f, 300.0f);
        Frame(player, c.code);
        EXPECT_NEAR(player.position.x - 289.0f, c.dx, 1e-4) << c.code;
        EXPECT_NEAR(player.position.y - 300.0f, c.dy, 1e-4) << c.code;
        EXPECT_EQ(player.GetLean(), c.lean) << c.code;
        // The input is reported as pressed even for codes that move nothing.
        EXPECT_EQ(player.GetInput(), c.code);
    }
}

TEST_F(PlayerTest, SpeedByCharacterHalvedWhileShooting) {
    const std::array<std::array<float, 2>, 2> speeds = {{{4.0f, 2.0f}, {5.0f, 2.5f}}};
    for (int character = 0; character < 2; ++character) {
        CPlayer player;
        Enter(player, character);
        player.position = Point(289.0f, 300.0f);
        Frame(player, INPUT_BIT_RIGHT);
        EXPECT_FLOAT_EQ(player.position.x, 289.0f + speeds[character][0]);
        // The second frame adds to the first: character 0 ends at 289 + 4 + 2 = 295 and character
        // 1 at 289 + 5 + 2.5 = 296.5.
        Frame(player, INPUT_BIT_RIGHT | INPUT_BIT_SHOT);
        EXPECT_FLOAT_EQ(player.position.x, 289.0f + speeds[character][0] + speeds[character][1]);
    }
}

TEST_F(PlayerTest, StaysInsideTheField) {
    CPlayer player;
    Enter(player, 1);
    // The stops go clockwise round the field, each starting from the corner before, so the later
    // ones also show that the other axis keeps its limit.
    const std::array<std::pair<int, Vector3>, 4> corners = {{
        {INPUT_BIT_LEFT | INPUT_BIT_UP, Point(40.0f, 30.0f)},
        {INPUT_BIT_RIGHT, Point(539.0f, 30.0f)},
        {INPUT_BIT_DOWN, Point(539.0f, 570.0f)},
        {INPUT_BIT_LEFT, Point(40.0f, 570.0f)},
    }};
    for (const auto& [input, corner] : corners) {
        // The first diagonal is the longest way: 519 pixels up at 5 x cos 45 degrees, about 3.54 a
        // frame, take 147 frames. That is why the faster character is used; at 4 pixels a frame
        // 150 would not be enough.
        for (int i = 0; i < 150; ++i) {
            Frame(player, input);
        }
        EXPECT_FLOAT_EQ(player.position.x, corner.x) << input;
        EXPECT_FLOAT_EQ(player.position.y, corner.y) << input;
    }
}

TEST_F(PlayerTest, EntersFromBelowIn24FramesWithoutReadingInput) {
    CPlayer player;
    ASSERT_TRUE(player.Load(0, kPadDevice));
    EXPECT_EQ(Lives, 3);
    EXPECT_EQ(player.GetBombs(), 3);
    player.EnterStage();
    EXPECT_EQ(CObjectRegistry::GetFirst(KIND_PLAYER), &player);
    EXPECT_FLOAT_EQ(player.position.y, 600.0f);
    // Right and shot stay down during the entry, so a player that read them early would drift from
    // x = 289, fire, or report an input.
    for (int i = 0; i < 23; ++i) {
        Frame(player, INPUT_BIT_RIGHT | INPUT_BIT_SHOT);
        EXPECT_EQ(player.state, CPlayer::kEnteringState);
        EXPECT_EQ(player.GetInput(), 0);
    }
    EXPECT_FALSE(player.GetVoice(0)->IsPlaying());
    // The 24th frame ends the entry but still ignores the pad: x is 289 and no shot is out. The
    // voice and the 120 invincible frames begin here.
    Frame(player, INPUT_BIT_RIGHT | INPUT_BIT_SHOT);
    EXPECT_EQ(player.state, CPlayer::kPlayingState);
    EXPECT_FLOAT_EQ(player.position.y, 549.0f);
    EXPECT_FLOAT_EQ(player.position.x, 289.0f);
    EXPECT_EQ(player.GetShotPool()->ActiveCount(), 0u);
    EXPECT_TRUE(player.GetVoice(0)->IsPlaying());
    EXPECT_EQ(player.GetInvincibleFrames(), 120);
}

TEST_F(PlayerTest, HeldShotFiresEveryFourthFrameFromTheFirst) {
    CPlayer player;
    Enter(player, 0);
    std::vector<int> volleys;
    std::size_t before = 0;
    // A volley shows as growth in the number of active shots. This works because no shot leaves
    // the field meanwhile: 13 frames at 16 pixels are 208, from a start near y = 519.
    for (int frame = 0; frame < 13; ++frame) {
        Frame(player, INPUT_BIT_SHOT);
        const std::size_t now = ActiveShots(player).size();
        if (now > before) {
            volleys.push_back(frame);
        }
        before = now;
    }
    EXPECT_EQ(volleys, (std::vector<int>{0, 4, 8, 12}));
    EXPECT_EQ(player.GetAnimationMode(), 1);
    Frame(player, 0);
    // Letting go clears the counter, so the next press begins a new four-frame rhythm.
    EXPECT_EQ(player.GetShotCounter(), 0);
    EXPECT_EQ(player.GetAnimationMode(), 0);
}

TEST_F(PlayerTest, MainShotsByCharacterAndPowerLevel) {
    for (int character = 0; character < 2; ++character) {
        for (int level = 0; level < sorine::play::kPowerLevels; ++level) {
            CPlayer player;
            Enter(player, character);
            // Ten power items make a level, so level 3 takes 30 of them, all picked up in one
            // frame before the shot.
            DropItems(player, ITEM_POWER, level * 10);
            ASSERT_EQ(player.GetPowerLevel(), level);
            // No direction is held in the next frame, so this is also the point the shots are
            // fired from.
            const Vector3 from = player.position;
            Frame(player, INPUT_BIT_SHOT);
            const std::vector<const CBullet*> shots = ActiveShots(player);
            const sorine::play::ShotRow& row =
                sorine::play::kShotRows[static_cast<std::size_t>(level)];
            ASSERT_EQ(static_cast<int>(shots.size()), level + 1) << character << " " << level;
            for (int i = 0; i < row.count; ++i) {
                const std::size_t k = static_cast<std::size_t>(i);
                const CBullet& shot = *shots[k];
                // Character 0 reads its direction straight from the table, character 1 as an
                // offset from 3072. That is three quarters of a 4096-step turn, which points up
                // because y grows downwards.
                const int d = character == 0 ? row.direction0[k] : 3072 + row.offset1[k];
                // Fired 30 pixels out along the muzzle direction, then moved once at 16.
                const float x = from.x + 30.0f * AngleCos(row.muzzle[k]) + 16.0f * AngleCos(d);
                const float y = from.y + 30.0f * AngleSin(row.muzzle[k]) + 16.0f * AngleSin(d);
                EXPECT_EQ(shot.heading, d) << character << " " << level << " " << i;
                EXPECT_NEAR(shot.position.x, x, 1e-3) << character << " " << level << " " << i;
                EXPECT_NEAR(shot.position.y, y, 1e-3) << character << " " << level << " " << i;
                EXPECT_EQ(shot.graphic, character == 0 ? 40 : 46);
                EXPECT_FLOAT_EQ(shot.power, character == 0 ? 0.5f : 0.4f);
                EXPECT_EQ(shot.targetKinds, KIND_ENEMY);
            }
        }
    }
}

TEST_F(PlayerTest, SpecialModeVolleysDrainTheGauge) {
    for (int character = 0; character < 2; ++character) {
        CPlayer player;
        Enter(player, character);
        player.FillGauge();
        Frame(player, INPUT_BIT_SPECIAL);
        ASSERT_TRUE(player.IsSpecialMode());
        EXPECT_TRUE(player.GetVoice(2)->IsPlaying());
        EXPECT_EQ(player.GetMagicCircle().state, CPlayerMagicCircle::kFadingInState);
        // The frame that switches the mode on already costs one point of the full 600.
        EXPECT_EQ(player.GetGauge(), 599);

        const Vector3 from = player.position;
        Frame(player, INPUT_BIT_SHOT);
        std::vector<const CBullet*> shots = ActiveShots(player);
        ASSERT_EQ(shots.size(), 3u); // one main shot, then x + r and x - r
        // The volley costs 32 and the frame itself 1, so 599 falls to 566.
        EXPECT_EQ(player.GetGauge(), 599 - 32 - 1);
        const CBullet& right = *shots[1];
        const CBullet& left = *shots[2];
        if (character == 0) {
            EXPECT_EQ(right.graphic, 41);
            EXPECT_EQ(right.state, BULLET_HOMING);
            EXPECT_EQ(right.pierce, 1);
            EXPECT_EQ(right.homeToSpawnPoint, 1);
            EXPECT_FLOAT_EQ(right.power, 0.1f);
            // The shots have already had an update, so the 24-pixel offset is checked on the spawn
            // point, which stays where they were fired.
            EXPECT_FLOAT_EQ(right.spawnPoint.x, from.x + 24.0f);
            EXPECT_FLOAT_EQ(left.spawnPoint.x, from.x - 24.0f);
        } else {
            EXPECT_EQ(right.graphic, 44);
            EXPECT_EQ(right.state, BULLET_STRAIGHT);
            EXPECT_EQ(right.speedRampFrames, 29);
            EXPECT_FLOAT_EQ(right.power, 1.0f);
            // The test leaves r open between 20 and 27 but demands that the pair share it: with r
            // = 23 the shots stand at x + 23 and x - 23.
            const float r = right.position.x - from.x;
            EXPECT_GE(r, 20.0f);
            EXPECT_LE(r, 27.0f);
            EXPECT_FLOAT_EQ(left.position.x, from.x - r);
        }
        // Only every 16th shot frame brings a volley.
        for (int frame = 1; frame < 16; ++frame) {
            Frame(player, INPUT_BIT_SHOT);
        }
        // Sixteen shot frames have cost one volley and 16 single points: 599 - 48 = 551. The next
        // frame brings the second volley and leaves 551 - 33 = 518.
        EXPECT_EQ(player.GetGauge(), 599 - 32 - 16);
        Frame(player, INPUT_BIT_SHOT);
        EXPECT_EQ(player.GetGauge(), 599 - 32 - 16 - 32 - 1);

        // The special button was up during the shot frames, so this counts as a new press and
        // switches the mode off.
        Frame(player, INPUT_BIT_SPECIAL);
        EXPECT_FALSE(player.IsSpecialMode());
        EXPECT_EQ(player.GetMagicCircle().state, CPlayerMagicCircle::kFadingOutState);
    }
}

TEST_F(PlayerTest, SpecialModeNeedsGaugeAndEndsWhenItRunsOut) {
    CPlayer player;
    Enter(player, 0);
    ASSERT_EQ(player.GetGauge(), 0);
    Frame(player, INPUT_BIT_SPECIAL);
    EXPECT_FALSE(player.IsSpecialMode());

    // Grazing fills it: ten points a graze.
    HitShape graze;
    graze.flags = SHAPE_CIRCLES;
    graze.circleCount = 1;
    graze.circleRadii[0] = 2.0f;
    // Nine pixels away is outside the hit distance of 4 and inside the graze distance of 10.
    graze.circleCentres[0] = Point(player.position.x + 9.0f, player.position.y);
    // Outlasts the 120 invincible frames, so that the false result below comes from the distance
    // alone.
    for (int i = 0; i < 121; ++i) {
        Frame(player, 0);
    }
    ASSERT_FALSE(player.HitTest(&graze));
    ASSERT_EQ(player.GetGauge(), 10);
    Frame(player, INPUT_BIT_SPECIAL);
    EXPECT_TRUE(player.IsSpecialMode());
    // Of the ten points, the switching frame took one and these eight leave one. The frame after
    // them empties the gauge and ends the mode.
    for (int i = 0; i < 8; ++i) {
        Frame(player, 0);
    }
    EXPECT_TRUE(player.IsSpecialMode());
    Frame(player, 0);
    EXPECT_FALSE(player.IsSpecialMode());
    EXPECT_EQ(player.GetGauge(), 0);
    EXPECT_EQ(player.GetMagicCircle().state, CPlayerMagicCircle::kFadingOutState);
}

TEST_F(PlayerTest, HitAndGrazeDistancesByShape) {
    enum Kind { kCircle, kPolygon, kBox };
    struct Case {
        Kind kind;
        float dx;
        bool hit;
        bool graze;
    };
    // A circle of radius 2 is hit within 4 pixels and grazed within 10; a small square
    // polygon within 2 and 8 of its edge; a box through the player's 2- and 8-pixel boxes.
    const std::array<Case, 12> cases = {{
        {kCircle, 4.0f, true, false},
        {kCircle, 4.1f, false, true},
        {kCircle, 10.0f, false, true},
        {kCircle, 10.1f, false, false},
        {kPolygon, 2.0f, true, false},
        {kPolygon, 2.5f, false, true},
        {kPolygon, 8.0f, false, true},
        {kPolygon, 8.5f, false, false},
        {kBox, 0.0f, true, false},
        {kBox, 1.0f, false, true},
        {kBox, 3.0f, false, true},
        {kBox, 4.0f, false, false},
    }};
    for (const Case& c : cases) {
        CObjectRegistry::ClearAll();
        CPlayer player;
        // Each case needs its own player: a hit costs a life and starts invincibility, and graze
        // points stay in the gauge, so either would distort the next case.
        EnterVulnerable(player, 0);
        player.position = Point(300.0f, 300.0f);
        HitShape shape;
        const float near_x = 300.0f + c.dx;
        if (c.kind == kCircle) {
            shape.flags = SHAPE_CIRCLES;
            shape.circleCount = 1;
            shape.circleRadii[0] = 2.0f;
            shape.circleCentres[0] = Point(near_x, 300.0f);
        } else if (c.kind == kPolygon) {
            shape.flags = SHAPE_POLYGON;
            shape.pointCount = 4;
            shape.points[0] = Point(near_x, 290.0f);
            shape.points[1] = Point(near_x + 10.0f, 290.0f);
            shape.points[2] = Point(near_x + 10.0f, 310.0f);
            shape.points[3] = Point(near_x, 310.0f);
        } else {
            // Sides that only touch do not overlap. Around x = 300 the player's boxes end at 301
            // and 304, so a left side at 300 hits, 301 and 303 graze, and 304 does neither. The
            // cast drops fractions, hence the whole offsets in the box cases.
            shape.flags = SHAPE_BOX;
            const LONG left = static_cast<LONG>(near_x);
            shape.box = {left, 290, left + 10, 310};
        }
        const int lives = Lives;
        EXPECT_EQ(player.HitTest(&shape), c.hit) << c.kind << " " << c.dx;
        EXPECT_EQ(Lives, c.hit ? lives - 1 : lives) << c.kind << " " << c.dx;
        // A shape that hits is within graze distance too, yet it gives no points.
        EXPECT_EQ(player.GetGauge(), c.graze ? 10 : 0) << c.kind << " " << c.dx;
    }
}

TEST_F(PlayerTest, NoHitWhileInvincibleOrBombing) {
    CPlayer player;
    Enter(player, 0);
    HitShape shape;
    shape.flags = SHAPE_CIRCLES;
    shape.circleCount = 1;
    shape.circleRadii[0] = 2.0f;
    shape.circleCentres[0] = player.position;
    EXPECT_FALSE(player.HitTest(&shape)); // invincible after the entry
    // Invincibility has to run out first; otherwise it, and not the bomb, could be what turns the
    // second shape away.
    for (int i = 0; i < CPlayer::kInvincibleFrames; ++i) {
        Frame(player, 0);
    }
    Frame(player, INPUT_BIT_BOMB);
    shape.circleCentres[0] = player.position;
    EXPECT_FALSE(player.HitTest(&shape));
    EXPECT_EQ(Lives, 3);
}

TEST_F(PlayerTest, GrazeStopsAtTheFullGaugeAndTheOverflowIsTrimmed) {
    CPlayer player;
    EnterVulnerable(player, 0);
    HitShape shape;
    shape.flags = SHAPE_CIRCLES;
    shape.circleCount = 1;
    shape.circleRadii[0] = 2.0f;
    shape.circleCentres[0] = Point(player.position.x + 6.0f, player.position.y);
    // Sixty grazes of ten fill the gauge to 600, and the 61st adds nothing.
    for (int i = 0; i < 61; ++i) {
        EXPECT_FALSE(player.HitTest(&shape));
    }
    EXPECT_EQ(player.GetGauge(), 600);

    // A graze just below the top passes it; the next update brings it back.
    Frame(player, INPUT_BIT_SPECIAL);
    // The switching frame takes one point and this one another; the press that ends the mode costs
    // nothing, so 598 are left. The idle frame also releases the button, without which the second
    // press would not count.
    Frame(player, 0);
    Frame(player, INPUT_BIT_SPECIAL);
    ASSERT_FALSE(player.IsSpecialMode());
    ASSERT_EQ(player.GetGauge(), 598);
    // Only a full gauge refuses points, so 598 takes the whole ten and stands at 608 until Update
    // trims it.
    player.HitTest(&shape);
    EXPECT_EQ(player.GetGauge(), 608);
    Frame(player, 0);
    EXPECT_EQ(player.GetGauge(), 600);
}

TEST_F(PlayerTest, LosingALifeWithLivesLeft) {
    CPlayer player;
    EnterVulnerable(player, 0);
    player.position = Point(300.0f, 300.0f);
    player.LoseLife();
    EXPECT_EQ(Lives, 2);
    EXPECT_FALSE(player.IsNoMiss());
    EXPECT_EQ(player.GetInvincibleFrames(), 120);
    EXPECT_TRUE(player.GetVoice(4)->IsPlaying());
    EXPECT_TRUE(player.IsActive());
    // Pushed down for five frames whatever the input.
    for (int i = 0; i < 5; ++i) {
        Frame(player, INPUT_BIT_UP);
    }
    // The push is 4 pixels a frame: 300 + 5 x 4 = 320. In the sixth frame the held up button
    // counts again and takes 4 off, which gives 316.
    EXPECT_FLOAT_EQ(player.position.y, 320.0f);
    Frame(player, INPUT_BIT_UP);
    EXPECT_FLOAT_EQ(player.position.y, 316.0f);
}

TEST_F(PlayerTest, LosingTheLastLifeEndsThePlayer) {
    CPlayer player;
    Enter(player, 0);
    player.FillGauge();
    // Special mode and a volley are running when the life is lost, so there is a circle to fade
    // out and there are shots to clear.
    Frame(player, INPUT_BIT_SPECIAL);
    Frame(player, INPUT_BIT_SHOT);
    ASSERT_FALSE(CObjectRegistry::List(KIND_PLAYER_SHOT).empty());
    // Set directly, so that the next loss is the last one.
    Lives = 1;
    player.LoseLife();
    EXPECT_EQ(Lives, 0);
    EXPECT_EQ(player.state, CPlayer::kOutOfLivesState);
    EXPECT_FALSE(player.IsActive());
    // ApplyRemovals has not run since LoseLife, so the shots must have left the list by the time
    // LoseLife returned.
    EXPECT_TRUE(CObjectRegistry::List(KIND_PLAYER_SHOT).empty());
    EXPECT_EQ(player.GetMagicCircle().state, CPlayerMagicCircle::kFadingOutState);
    EXPECT_FALSE(player.GetBombSet().IsActive());
    EXPECT_FALSE(player.GetCutIn().IsActive());
    // The gauge keeps what special mode left, 566; losing the last life does not empty it.
    EXPECT_EQ(player.GetGauge(), 600 - 1 - 32 - 1);
}

// With no life left the player used to move, shoot, bomb and pick up items for one frame.
TEST_F(PlayerTest, OutOfLivesOnlyRecordsItsInput) {
    CPlayer player;
    Enter(player, 0);
    Lives = 1;
    player.LoseLife();
    const Vector3 at = player.position;
    // Lies right on the player, well within reach, so a pickup would show as Lives rising from 0.
    items_[0].Spawn(at, Vector3{}, ITEM_LIFE);
    Frame(player, INPUT_BIT_LEFT | INPUT_BIT_SHOT | INPUT_BIT_BOMB);
    EXPECT_EQ(player.GetInput(), INPUT_BIT_LEFT | INPUT_BIT_SHOT | INPUT_BIT_BOMB);
    EXPECT_FLOAT_EQ(player.position.x, at.x);
    EXPECT_EQ(player.GetBombs(), 3);
    EXPECT_FALSE(player.GetBombSet().IsActive());
    EXPECT_TRUE(ActiveShots(player).empty());
    EXPECT_EQ(Lives, 0);
    EXPECT_TRUE(items_[0].IsActive());
}

TEST_F(PlayerTest, PickupsAreCapped) {
    CPlayer player;
    Enter(player, 0);
    const std::uint32_t score = GetScore();
    // Three lives are the limit, so the item pays 1000 points instead of a fourth life.
    DropItems(player, ITEM_LIFE, 1);
    EXPECT_EQ(Lives, 3);
    EXPECT_EQ(GetScore(), score + 1000);
    // Three bombs and four more would make 7, but the count stops at 5.
    DropItems(player, ITEM_BOMB, 4);
    EXPECT_EQ(player.GetBombs(), 5);

    // The level is the number of full tens: 59 is still level 5, and the single item after it
    // makes 60 and level 6, where power stops.
    DropItems(player, ITEM_POWER, 59);
    EXPECT_EQ(player.GetPowerLevel(), 5);
    EXPECT_EQ(player.GetPower(), 59);
    DropItems(player, ITEM_POWER, 1);
    EXPECT_EQ(player.GetPower(), 60);
    EXPECT_EQ(player.GetPowerLevel(), 6);
    EXPECT_TRUE(player.GetPowerUpEffect().IsActive());
    DropItems(player, ITEM_POWER, 1);
    EXPECT_EQ(player.GetPower(), 60);

    // Items 24 pixels from the centre are in reach, farther ones are not.
    items_[0].Spawn(Point(player.position.x + 24.0f, player.position.y), Vector3{}, ITEM_SCORE);
    items_[1].Spawn(Point(player.position.x - 24.5f, player.position.y), Vector3{}, ITEM_SCORE);
    const std::uint32_t before = GetScore();
    Frame(player, 0);
    EXPECT_FALSE(items_[0].IsActive());
    EXPECT_TRUE(items_[1].IsActive());
    // Only the item in reach pays its 100 points.
    EXPECT_EQ(GetScore(), before + 100);
}

TEST_F(PlayerTest, BombLaunchesThePlayersOwnBombOncePerPress) {
    // The settings name the other heroine (as in the control demo): the player's own bomb runs.
    CSystemSettings::SetCharacter(1);
    CPlayer player;
    Enter(player, 0);
    Frame(player, INPUT_BIT_BOMB);
    EXPECT_EQ(player.GetBombs(), 2);
    EXPECT_TRUE(player.GetBombSet().GetWing().IsActive());
    EXPECT_FALSE(player.GetBombSet().GetBeam().IsActive());
    EXPECT_TRUE(player.GetVoice(3)->IsPlaying());
    EXPECT_EQ(player.GetCutIn().state, CCutIn::kFadeInState);
    EXPECT_EQ(player.GetAnimationMode(), 2);

    // Ignored while the bomb runs, and no shots either.
    Frame(player, 0);
    // The idle frame before this one released the button, so this is a real second press, refused
    // because the bomb is running and not because the button was held.
    Frame(player, INPUT_BIT_BOMB | INPUT_BIT_SHOT);
    EXPECT_EQ(player.GetBombs(), 2);
    EXPECT_TRUE(ActiveShots(player).empty());

    while (player.GetBombSet().IsActive()) {
        Frame(player, 0);
    }
    Frame(player, 0);
    EXPECT_EQ(player.GetAnimationMode(), 0);
    EXPECT_EQ(player.GetAnimationCounter(), 0);

    // With no bombs left nothing happens.
    Frame(player, INPUT_BIT_BOMB);
    Frame(player, 0);
    Frame(player, INPUT_BIT_BOMB);
    while (player.GetBombSet().IsActive()) {
        Frame(player, 0);
    }
    // Two presses but one bomb spent: the second fell while the first bomb was running, so the
    // count goes from 2 to 1.
    EXPECT_EQ(player.GetBombs(), 1);
    Frame(player, INPUT_BIT_BOMB);
    while (player.GetBombSet().IsActive()) {
        Frame(player, 0);
    }
    EXPECT_EQ(player.GetBombs(), 0);
    // Releases the button, so that the refusal below can only come from the empty stock.
    Frame(player, 0);
    Frame(player, INPUT_BIT_BOMB);
    EXPECT_FALSE(player.GetBombSet().IsActive());

    CPlayer beam;
    Enter(beam, 1);
    Frame(beam, INPUT_BIT_BOMB);
    EXPECT_TRUE(beam.GetBombSet().GetBeam().IsActive());
}

// A bomb running across a stage change left the animation counter high, and the idle cycle
// then indexed past its table.
TEST_F(PlayerTest, AnimationCounterStartsOverAtEveryStage) {
    for (int character = 0; character < 2; ++character) {
        CPlayer player;
        Enter(player, character);
        Frame(player, INPUT_BIT_BOMB);
        // Lets the animation counter climb while the bomb plays.
        for (int i = 0; i < 100; ++i) {
            Frame(player, 0);
        }
        // Guards the premise: unless the counter is past the 16 steps of the idle cycle, the reset
        // below would prove little.
        ASSERT_GT(player.GetAnimationCounter(), 16);
        player.EnterStage();
        EXPECT_EQ(player.GetAnimationCounter(), 0);
        for (int i = 0; i < 200; ++i) {
            // Left on alternate frames keeps switching between leaning and upright cells. The
            // first 24 frames are the entry, so the rectangle is checked there as well.
            Frame(player, i % 2 == 0 ? INPUT_BIT_LEFT : 0);
            const RECT cell = player.GetFrameRect();
            EXPECT_LT(player.GetAnimationCounter(), 16);
            EXPECT_GE(cell.left, 0);
            // Cells are 50 wide and 80 high, so a right side of at most 500 keeps the cell within
            // ten columns.
            EXPECT_LE(cell.right, 500);
            EXPECT_EQ(cell.bottom - cell.top, 80);
        }
    }
}

TEST_F(PlayerTest, FrameCellsByModeLeanAndCharacter) {
    CPlayer zero;
    Enter(zero, 0);
    CPlayer one;
    // Enter empties the registry, which drops the first player from it. That does not matter here,
    // since Frame updates a player directly and not through the registry.
    Enter(one, 1);
    // Leaning left uses different columns per heroine.
    Frame(zero, INPUT_BIT_LEFT);
    Frame(one, INPUT_BIT_LEFT);
    // Dividing by the cell width gives the column: a left side of 350 is column 7.
    const int zero_column = zero.GetFrameRect().left / 50;
    const int one_column = one.GetFrameRect().left / 50;
    EXPECT_GE(zero_column, 7);
    EXPECT_LE(zero_column, 9);
    EXPECT_GE(one_column, 6);
    EXPECT_LE(one_column, 8);
    Frame(zero, INPUT_BIT_SHOT);
    // Rows are 80 high and chosen by the animation mode: shooting uses the row at 80, bombing the
    // one at 160.
    EXPECT_EQ(zero.GetFrameRect().top, 80);
    Frame(one, INPUT_BIT_BOMB);
    // The bombing heroine 1 steps through columns 0..4 and then holds 4.
    for (int i = 0; i < 40; ++i) {
        Frame(one, 0);
    }
    EXPECT_EQ(one.GetFrameRect().top, 160);
    // Column 4 starts at 4 x 50 = 200.
    EXPECT_EQ(one.GetFrameRect().left, 200);
}

TEST_F(PlayerTest, HeldPlayerMovesButCannotAct) {
    CPlayer player;
    Enter(player, 0);
    player.FillGauge();
    Frame(player, INPUT_BIT_SPECIAL);
    ASSERT_TRUE(player.IsSpecialMode());
    player.Hold();
    const float x = player.position.x;
    // Hold removes shot and bomb from the input the player reports, so only right remains, and it
    // also ends special mode.
    Frame(player, INPUT_BIT_RIGHT | INPUT_BIT_SHOT | INPUT_BIT_BOMB);
    EXPECT_EQ(player.GetInput(), INPUT_BIT_RIGHT);
    EXPECT_FLOAT_EQ(player.position.x, x + 2.0f); // the shot bit still halved the speed
    EXPECT_FALSE(player.IsSpecialMode());
    EXPECT_TRUE(ActiveShots(player).empty());
    EXPECT_EQ(player.GetBombs(), 3);
    player.Release();
    // The shot button has been down since the held frame, and it fires as soon as the hold is
    // lifted.
    Frame(player, INPUT_BIT_SHOT);
    EXPECT_FALSE(ActiveShots(player).empty());
}

TEST_F(PlayerTest, RecordsOneInputBytePerPlayingFrame) {
    // The log is static and shared, so it is allocated, rewound and enabled here before the player
    // enters.
    ASSERT_TRUE(CReplayLog::Allocate());
    CReplayLog::Reset(0);
    CReplayLog::SetEnabled(true);
    CPlayer player;
    Enter(player, 0);
    EXPECT_EQ(CReplayLog::GetPosition(), 0u); // the entry reads no input
    const std::array<int, 5> inputs = {INPUT_BIT_SHOT | INPUT_BIT_LEFT, 0, INPUT_BIT_BOMB,
                                       INPUT_BIT_UP | INPUT_BIT_RIGHT, INPUT_BIT_SPECIAL};
    for (const int input : inputs) {
        Frame(player, input);
    }
    // Even the frame that finds the player out of lives is recorded.
    Lives = 1;
    player.LoseLife();
    Frame(player, INPUT_BIT_DOWN);
    // Five played frames and the one without lives make six bytes; the 24 entry frames add none.
    ASSERT_EQ(CReplayLog::GetPosition(), 6u);

    const std::string path = Folder() + "/replay_test.dat";
    // Save takes a Windows path, while the stream below opens the same file by its native one.
    ASSERT_TRUE(CReplayLog::Save(sorine::testing::WindowsPath(path), "test"));
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                                  std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 412u + 7u);
    // The inputs start at offset 412 of the file. Six recorded bytes are followed by a closing 0,
    // which makes seven to compare.
    const std::array<int, 7> recorded = {inputs[0], inputs[1],      inputs[2], inputs[3],
                                         inputs[4], INPUT_BIT_DOWN, 0};
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        EXPECT_EQ(bytes[412 + i], recorded[i]) << i;
    }
    // Turned off and freed again, so that players of later tests do not write into the log.
    CReplayLog::SetEnabled(false);
    CReplayLog::Free();
}

// The shot and item sounds may be missing: the player loads and plays without them.
TEST_F(PlayerTest, MissingShotAndItemSoundsAreNotAnError) {
    // Both files go before Enter, because the player looks for its sounds in Load. The cache is
    // empty at this point, so no earlier copy can stand in for them.
    RemoveFile("shoot001.ogg");
    RemoveFile("aitem001.ogg");
    CPlayer player;
    Enter(player, 0);
    Frame(player, INPUT_BIT_SHOT);
    EXPECT_FALSE(ActiveShots(player).empty());
    DropItems(player, ITEM_POWER, 1);
    EXPECT_EQ(player.GetPower(), 1);
}

TEST_F(PlayerTest, MissingPictureOrVoiceFailsTheLoad) {
    // The names cover the hit marker, the sprite, a bomb picture, a voice and the item picture of
    // character 1, so one missing file of each sort has to fail the load.
    for (const char* name : {"mato.bmp", "kesi.bmp", "Wing3.bmp", "kesi_05.ogg", "item.bmp"}) {
        RemoveFile(name);
        CPlayer player;
        EXPECT_FALSE(player.Load(1, kPadDevice)) << name;
        // TearDown empties the cache and SetUp writes the removed file back, so exactly one file
        // is missing in each round.
        TearDown();
        SetUp();
    }
}

} // namespace

namespace {

TEST_F(PlayerTest, FlickersWhileInvincibleAndShowsTheHitMarkerWhenSet) {
    struct Step {
        int frames; // updates before drawing
        int invincible;
        DWORD colour;
    };
    // The frames add up, so the draws fall at 120, 118, 116 and 114 invincible frames. Only the
    // top byte of the colour, its alpha, changes: FF, C0, A0 and C0 again.
    const std::array<Step, 4> steps = {{
        {0, 120, 0xFFFFFFFFu},
        {2, 118, 0xC0FFFFFFu},
        {2, 116, 0xA0FFFFFFu},
        {2, 114, 0xC0FFFFFFu},
    }};
    for (const bool marker : {true, false}) {
        CSystemSettings::SetHitMarker(marker ? 1 : 0);
        CPlayer flicker;
        Enter(flicker, 0);
        for (const Step& s : steps) {
            for (int i = 0; i < s.frames; ++i) {
                Frame(flicker, 0);
            }
            ASSERT_EQ(flicker.GetInvincibleFrames(), s.invincible);
            // Leaves only the quads of this one Draw: the sprite, and the marker when it is set.
            ClearDraws();
            flicker.Draw();
            ASSERT_EQ(DrawnQuads(), marker ? 2 : 1);
            // The marker flickers along with the sprite, so both must have the same colour.
            for (const sorine::testing::RecordedDraw& draw : Draws()) {
                EXPECT_EQ(draw.vertices[0].colour, s.colour) << s.invincible;
            }
            // The 50 x 80 cell centred on the player.
            EXPECT_FLOAT_EQ(Draws()[0].vertices[0].x,
                            static_cast<float>(static_cast<int>(flicker.position.x)) - 25.0f);
        }
    }
    // SetUp does not reset this setting, and the bomb column test below counts the marker among
    // its draws.
    CSystemSettings::SetHitMarker(1);
}

TEST_F(PlayerTest, BombColumnStandsAboveThePlayerAtDoubleSize) {
    CPlayer player;
    Enter(player, 1);
    // No direction is held in the bomb frame, so the player is still here when it is drawn.
    player.position = Point(300.0f, 500.0f);
    Frame(player, INPUT_BIT_BOMB);
    ClearDraws();
    player.Draw();
    // Sprite, hit marker, then the beam: a 150 x 300 cell scaled by 2 around (300, 210).
    ASSERT_EQ(Draws().size(), 3u);
    // The beam is drawn last, over sprite and marker.
    const sorine::testing::RecordedDraw& beam = Draws()[2];
    ASSERT_EQ(beam.vertices.size(), 4u);
    // Doubled, the cell is 300 x 600, so it reaches from 300 - 150 to 300 + 150 across and from
    // 210 - 300 to 210 + 300 down. Its top at -90 lies above the screen.
    EXPECT_FLOAT_EQ(beam.vertices[0].x, 150.0f);
    EXPECT_FLOAT_EQ(beam.vertices[0].y, -90.0f);
    EXPECT_FLOAT_EQ(beam.vertices[2].x, 450.0f);
    EXPECT_FLOAT_EQ(beam.vertices[2].y, 510.0f);
    EXPECT_EQ(beam.vertices[0].colour, 0xFFFFFFFFu);
}

} // namespace
