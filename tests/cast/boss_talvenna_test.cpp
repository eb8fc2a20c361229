/*
 * Drives the boss in two ways: by calling its attack methods directly with a timer record of the
 * test's own, and by stepping the game frame by frame from a state set by hand. The direct calls
 * check how many bullets leave, at what headings and speeds, and when the pattern ends. The
 * stepped tests check the order of states, blinks, circles and the defeat. Bullets are read from
 * the global object registry, so tests clear them before they count. The last test plays a whole
 * fight twice from one seed and compares the two frame by frame.
 */
#include "game/cast/boss_talvenna.h"

#include "game/engine/random.h"
#include "game/engine/system_settings.h"
#include "game/play/bullet.h"
#include "game/play/hud.h"
#include "game/play/object_registry.h"
#include "game/play/score.h"
#include "platform/testing.h"
#include "tests/cast/boss_fixture.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace sorine::cast::boss_test {
namespace {

using Attack = bool (CBossTalvenna::*)(ActionTimer*);

// Shared set-up for the tests below. Headings in this code run 4096 to a full turn, with 0 to the
// right, 1024 straight down and 2048 to the left, because y grows downward.
class BossTalvennaTest : public BossTest {
protected:
    CBossTalvenna* Spawn(int delay = 0) { return SpawnBoss<CBossTalvennaKind>(delay); }

    // A boss past its entrance at (289, 200), the player straight below.
    CBossTalvenna* Standing() {
        // With the player at the boss's own x, an aimed shot has the heading 1024 exactly, which
        // the angle checks rely on. The entrance is not played: state 12 is simply written, so a
        // test that needs the entrance uses Spawn instead.
        AddPlayer(289.0f, 500.0f);
        CBossTalvenna* boss = Spawn(0);
        if (boss != nullptr) {
            boss->state = 12;
            boss->position = Vector3{289.0f, 0.0f, 200.0f};
        }
        return boss;
    }

    // The checks read the whole bullet list, so shots left from an earlier call would mix with the
    // new ones. Collect follows the vanish so that the pool's active count starts afresh as well.
    static void ClearBullets(CBossTalvenna* boss) {
        CObjectRegistry::VanishBullets(KIND_ENEMY_BULLET, false, false);
        boss->Pool()->Collect();
    }

    static std::vector<CBullet*> Bullets() {
        std::vector<CBullet*> bullets;
        for (CGameObject* object : CObjectRegistry::List(KIND_ENEMY_BULLET)) {
            bullets.push_back(static_cast<CBullet*>(object));
        }
        return bullets;
    }

    // Keeps the registry's order, which is why a test can take front() and back() as the first and
    // last bullet of a volley.
    static std::vector<int> Headings() {
        std::vector<int> headings;
        for (CBullet* bullet : Bullets()) {
            headings.push_back(bullet->heading);
        }
        return headings;
    }

    // Calls the pattern with a fresh record until its countdown is `end`; bullets per call.
    static std::vector<int> RunPattern(CBossTalvenna* boss, Attack attack, int end,
                                       int limit = 100) {
        // The game is not stepped here, so bullets neither move nor leave between two calls and
        // the rise in the active count is exactly what one call fired.
        ClearBullets(boss);
        std::vector<int> perCall;
        ActionTimer timer;
        timer.countdown = 0;
        // A pattern that never reaches its end value stops at the limit and returns that many
        // entries, so the size check of the caller fails instead of the loop hanging.
        for (int call = 0; call < limit; ++call) {
            const std::size_t before = boss->Pool()->ActiveCount();
            EXPECT_TRUE((boss->*attack)(&timer));
            perCall.push_back(static_cast<int>(boss->Pool()->ActiveCount() - before));
            if (timer.countdown == end) {
                break;
            }
        }
        // A finished pattern must have put both counters of its record back to zero, or its next
        // round would start in the middle.
        EXPECT_EQ(timer.first, 0);
        EXPECT_EQ(timer.second, 0);
        return perCall;
    }
};

TEST_F(BossTalvennaTest, PatternCensusAtEveryLevel) {
    CBossTalvenna* boss = Standing();
    ASSERT_NE(boss, nullptr);
    // The arrays are indexed by level, 0 to 6. For Attack0 at level 0 that means 8 calls of 16
    // bullets, 128 in all; at level 6 it is 8 calls of 44, or 352. The end field is the countdown
    // the last call leaves: a pause of 120, or TIMER_STOPPED for a pattern that does not repeat by
    // itself.
    struct Census {
        const char* name;
        Attack attack;
        int end;
        std::array<int, 7> calls;
        std::array<int, 7> perCall;
    };
    const Census table[] = {
        {"Attack0",
         &CBossTalvenna::Attack0,
         120,
         {8, 8, 8, 8, 8, 8, 8},
         {16, 20, 24, 32, 36, 40, 44}},
        {"Attack1",
         &CBossTalvenna::Attack1,
         120,
         {16, 16, 16, 16, 16, 16, 16},
         {3, 4, 5, 6, 7, 8, 9}},
        {"Attack2",
         &CBossTalvenna::Attack2,
         TIMER_STOPPED,
         {1, 2, 4, 6, 8, 10, 12},
         {3, 4, 5, 6, 7, 8, 9}},
        // Half rings up to and including 2048.
        {"Attack3",
         &CBossTalvenna::Attack3,
         TIMER_STOPPED,
         {4, 4, 4, 4, 4, 4, 4},
         {5, 5, 6, 7, 9, 11, 17}},
        {"Attack9",
         &CBossTalvenna::Attack9,
         TIMER_STOPPED,
         {15, 15, 15, 15, 15, 15, 15},
         {2, 3, 4, 5, 6, 7, 8}},
    };
    // One boss serves all 35 runs. That works because RunPattern clears the bullets and makes a
    // new record each time, so only the level carries over.
    for (const Census& census : table) {
        for (int level = 0; level < 7; ++level) {
            SCOPED_TRACE(::testing::Message() << census.name << " level " << level);
            SetLevel(level);
            const std::vector<int> perCall = RunPattern(boss, census.attack, census.end);
            EXPECT_EQ(static_cast<int>(perCall.size()),
                      census.calls[static_cast<std::size_t>(level)]);
            // Each call is compared, not just the total, so a pattern that fires unevenly fails
            // even if its sum is right.
            for (int n : perCall) {
                EXPECT_EQ(n, census.perCall[static_cast<std::size_t>(level)]);
            }
        }
    }
}

TEST_F(BossTalvennaTest, VolleyAnglesAndSpeeds) {
    CBossTalvenna* boss = Standing();
    ASSERT_NE(boss, nullptr);
    SetLevel(0);
    ClearBullets(boss);
    ActionTimer timer;
    boss->Attack2(&timer);
    // The player is straight below, so the middle shot goes at 1024 and the other two lie 512, or
    // 45 degrees, to either side.
    EXPECT_EQ(Headings(), (std::vector<int>{1024 - 512, 1024, 1024 + 512}));
    EXPECT_EQ(timer.countdown, TIMER_STOPPED) << "level 0: one fan";
    for (CBullet* bullet : Bullets()) {
        EXPECT_EQ(bullet->graphic, 45);
        EXPECT_EQ(bullet->spin, 128);
        EXPECT_FLOAT_EQ(bullet->speed, 1.5f);
    }

    // Each ring of a run is turned a quarter step on: 4096 / 16 = 256, so 0, 64, 128, 192, 0.
    ActionTimer ring;
    // The same record is passed to all five calls while the bullets are cleared in between, so
    // front() is the first shot of the newest ring. The fifth run, with index 4, is back at
    // heading 0.
    for (int run = 0; run < 5; ++run) {
        ClearBullets(boss);
        boss->Attack0(&ring);
        EXPECT_EQ(Headings().front(), (run % 4) * 64) << run;
    }

    SetLevel(6);
    ClearBullets(boss);
    ActionTimer half;
    // At level 6 a half ring has 17 bullets. With both ends included they leave 16 gaps over 2048,
    // so an even spread has 128 between neighbours, from right through down to left.
    boss->Attack3(&half);
    const std::vector<int> headings = Headings();
    EXPECT_EQ(headings.front(), 0);
    EXPECT_EQ(headings.back(), 2048);
    EXPECT_FLOAT_EQ(Bullets().front()->speed, 4.5f);

    // The aimed burst slows to 1.0 over 8 b frames; the first volley keeps its speed.
    ActionTimer burst;
    // Still at level 6. Volley b starts at 1.5 + 0.25b and has 8b frames to lose the excess over
    // 1.0. For b = 1 that is 0.75 over 8 frames, a delta of 0.09375; for b = 2 it is 1.0 over 16,
    // or 0.0625. The delta is positive and is subtracted.
    for (int b = 0; b < 3; ++b) {
        ClearBullets(boss);
        boss->Attack1(&burst);
        for (CBullet* bullet : Bullets()) {
            EXPECT_FLOAT_EQ(bullet->speed, 1.5f + 0.25f * static_cast<float>(b));
            EXPECT_EQ(bullet->speedRampFrames, 8 * b);
            // The first volley has no ramp frames, so there is no final speed of 1.0 to work out
            // for it.
            if (b > 0) {
                EXPECT_FLOAT_EQ(bullet->speed - bullet->speedRampDelta * static_cast<float>(8 * b),
                                1.0f);
            }
            // Adding 4096 before the remainder keeps the offset from going negative. A heading of
            // 1000 gives 4072, which passes as 24 to the other side of the aim; the permitted
            // spread is 156 either way.
            const int offset = (bullet->heading - 1024 + 4096) % 4096;
            EXPECT_TRUE(offset <= 156 || offset >= 4096 - 156) << bullet->heading;
        }
    }

    ClearBullets(boss);
    ActionTimer scatter;
    boss->Attack9(&scatter);
    for (CBullet* bullet : Bullets()) {
        // The range wraps through 0: from 256 before it up to, but not including, 2304. That
        // covers the lower half turn plus 256 beyond each end, and nothing flies straight up.
        EXPECT_TRUE(bullet->heading >= 3840 || bullet->heading < 2304) << bullet->heading;
        EXPECT_GE(bullet->speed, 1.5f);
        EXPECT_LT(bullet->speed, 2.5f);
    }
}

TEST_F(BossTalvennaTest, CircleRingsFireFromTheirCircleAndFadeIt) {
    CBossTalvenna* boss = Standing();
    ASSERT_NE(boss, nullptr);
    // Pairs a circle pattern with the circle it fires from and the bullet graphic that tells its
    // shots from the other's.
    struct Case {
        Attack attack;
        int circle;
        int graphic;
    };
    for (const Case& c :
         {Case{&CBossTalvenna::Attack10, 0, 8}, Case{&CBossTalvenna::Attack11, 1, 11}}) {
        SCOPED_TRACE(c.circle);
        CMagicCircle* circle = boss->Circle(c.circle);
        // Circle 0 stands at fixed point 1 and circle 1 at point 2, hence the offset of one. The
        // boss stays at (289, 200), so bullets fired from it would be seen as misplaced.
        circle->position = CBossTalvenna::FixedPoint(c.circle + 1);
        circle->Start(999, 16, 16);
        // The circle is run for a while first, so that it is past its start when the pattern fires
        // and the fade checked below comes from the pattern's end.
        for (int i = 0; i < 20; ++i) {
            circle->Update();
        }
        ClearBullets(boss);
        ActionTimer timer;
        timer.countdown = 0;
        int calls = 0;
        // The bound of 20 turns a pattern that never stops into a failed count of 8 rather than an
        // endless loop.
        while (timer.countdown != TIMER_STOPPED && calls < 20) {
            (boss->*c.attack)(&timer);
            ++calls;
        }
        EXPECT_EQ(calls, 8);
        for (CBullet* bullet : Bullets()) {
            EXPECT_EQ(bullet->graphic, c.graphic);
        }
        // Fired from the circle, not from the boss: every bullet lies on a ring around it.
        for (CBullet* bullet : Bullets()) {
            const float dx = bullet->position.x - circle->position.x;
            const float dy = bullet->position.y - circle->position.y;
            // No frame has been stepped since the shots, so they are still within one pixel of the
            // point they left.
            EXPECT_LT(dx * dx + dy * dy, 1.0f);
        }
        // The state is read after one more Update of the circle, since the fade is taken up there.
        circle->Update();
        EXPECT_EQ(circle->state, CMagicCircle::kFadingOutState);
    }
}

TEST_F(BossTalvennaTest, DriftFollowsThePlayerSideways) {
    // The values of facing are 0 for left, 1 for right and -1 for untouched. A player at 100 is
    // 189 to the left of the boss, so it drifts at -1.5; a player exactly 60 away on either side
    // causes no sideways drift and no turn.
    struct Case {
        float playerX;
        float bossY;
        float expectX;
        int facing;
    };
    const Case cases[] = {
        {100.0f, 200.0f, -1.5f, 0},         {289.0f + 60.0f, 200.0f, 0.0f, -1},
        {289.0f - 60.0f, 200.0f, 0.0f, -1}, {450.0f, 50.0f, 1.5f, 1},
        {289.0f, 350.0f, 0.0f, -1},
    };
    AddPlayer();
    CBossTalvenna* boss = Spawn(0);
    ASSERT_NE(boss, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playerX);
        player_->position.x = c.playerX;
        // The vertical drift is random and may be zero, so several seeds are tried, while the
        // sideways drift has to come out the same for each of them.
        for (std::uint32_t seed = 1; seed <= 40; ++seed) {
            // The step moves the boss and changes its state, so position, state, facing and
            // animation are set again for each seed. Without this a later pass would start from
            // where the one before ended.
            boss->position = Vector3{289.0f, 0.0f, c.bossY};
            boss->state = 16;
            // This is neither of the two real directions, so a facing that the step did not write
            // can be recognised.
            boss->facing = -1;
            boss->animationMode = 0;
            RandomGenerator.Seed(seed);
            Step();
            ASSERT_EQ(boss->state, 17);
            EXPECT_FLOAT_EQ(boss->driftVelocity.x, c.expectX);
            EXPECT_EQ(boss->facing, c.facing);
            const float vy = boss->driftVelocity.y;
            // A zero means no vertical drift was chosen. Otherwise the speed is at least 0.5 and
            // below 1.5, and near the top or bottom its sign must lead back toward the middle.
            if (vy != 0.0f) {
                EXPECT_GE(std::fabs(vy), 0.5f);
                EXPECT_LT(std::fabs(vy), 1.5f);
                if (c.bossY < 100.0f) {
                    EXPECT_GT(vy, 0.0f) << "high up it only drifts down";
                }
                if (c.bossY > 300.0f) {
                    EXPECT_LT(vy, 0.0f) << "low down it only drifts up";
                }
            }
            // Movement on either axis calls for the moving animation; standing still on both
            // leaves mode 0.
            const bool moves = vy != 0.0f || c.expectX != 0.0f;
            EXPECT_EQ(boss->animationMode, moves ? 1 : 0);
        }
    }
}

TEST_F(BossTalvennaTest, DescentIsInvulnerableFromTheFirstFrame) {
    AddPlayer();
    CBossTalvenna* boss = Spawn(0);
    ASSERT_NE(boss, nullptr);
    Step();
    EXPECT_EQ(boss->state, 3);
    EXPECT_EQ(boss->invulnerable, 1);
    ASSERT_TRUE(StepUntilState(boss, 12, 200));
    // The descent stops at the first step past its target and is not snapped back, so the boss
    // rests a quarter pixel below 200. Control of the fight is handed over by then: it can be hurt
    // and the player is no longer held.
    EXPECT_FLOAT_EQ(boss->position.y, 200.25f);
    EXPECT_EQ(boss->invulnerable, 0);
    EXPECT_EQ(BossState, BOSS_ACTIVE);
    EXPECT_EQ(player_->holdFlag, 0);
}

TEST_F(BossTalvennaTest, PhaseOneAlternatesRingsAndBurstsThenDrifts) {
    CBossTalvenna* boss = Standing();
    ASSERT_NE(boss, nullptr);
    SetLevel(0);
    std::vector<int> states;
    int ringBullets = 0;
    int burstBullets = 0;
    // Ends once the drift is reached, or after 400 frames if it never is. State 12 is missing from
    // the expected list because the first step already leaves it.
    for (int frame = 0; frame < 400 && (states.empty() || states.back() != 17); ++frame) {
        Step();
        // Shots fired this frame have moved once and still lie by the boss.
        for (CBullet* bullet : Bullets()) {
            const float dx = bullet->position.x - boss->position.x;
            const float dy = bullet->position.y - boss->position.y;
            // Makes sure each shot is counted in one frame only. A shot at speed 1.5 is 1.5 away
            // after its first move, inside the reach of 2.0; a frame later it is 3.0 away and
            // outside.
            const float reach = bullet->speed + 0.5f;
            if (dx * dx + dy * dy < reach * reach) {
                // Graphic 20 marks the rings and 27 the bursts, and each match adds one. The
                // totals expected below are the level 0 census: 8 calls of 16 and 16 calls of 3.
                ringBullets += bullet->graphic == 20;
                burstBullets += bullet->graphic == 27;
            }
        }
        if (states.empty() || states.back() != boss->state) {
            states.push_back(boss->state);
        }
    }
    EXPECT_EQ(states, (std::vector<int>{13, 14, 15, 16, 17}));
    EXPECT_EQ(ringBullets, 8 * 16) << "eight rings before the bursts";
    EXPECT_EQ(burstBullets, 16 * 3);
    // Run alone, both patterns end on a pause of 120. Here the countdowns stand one tick below
    // 1000, far longer than the drift of at most 50 steps, so neither fires again while the boss
    // drifts.
    EXPECT_EQ(boss->timers[0].countdown, 1000 - 1);
    EXPECT_EQ(boss->timers[1].countdown, 1000 - 1);
    ASSERT_TRUE(StepUntilState(boss, 12, 50));
    ASSERT_TRUE(StepUntilState(boss, 13, 2));
    EXPECT_EQ(boss->timers[0].first, 1) << "the next round starts with the rings again";
}

TEST_F(BossTalvennaTest, DashesBlinkToTargetsAndEveryEleventhEndsWithHalfRings) {
    CBossTalvenna* boss = Standing();
    ASSERT_NE(boss, nullptr);
    // With life at 200 the gauge of bar 2 is empty, so its flag must already be set. Otherwise the
    // next gauge update would run the break of that bar and change the state under test.
    boss->barFlags = {0, 0, 1};
    boss->life = 200.0f;
    boss->state = 22;
    // The boss walks 100 pixels down to (289, 300). The walk may stop up to two pixels short,
    // hence the tolerance.
    ASSERT_TRUE(StepUntilState(boss, 23, 200));
    EXPECT_NEAR(boss->position.x, 289.0f, 2.0f);
    EXPECT_NEAR(boss->position.y, 300.0f, 2.0f);
    EXPECT_EQ(boss->invulnerable, 1) << "until the first blink ends";
    std::vector<int> selectors;
    for (int dash = 0; dash < 12; ++dash) {
        SCOPED_TRACE(dash);
        ASSERT_TRUE(StepUntilState(boss, 24, 40));
        // Copied, because the checks further down must compare with the target of this dash.
        const Vector3 target = boss->dashTarget;
        EXPECT_GE(target.x, 40.0f);
        EXPECT_LE(target.x, 498.0f);
        EXPECT_GE(target.y, 50.0f);
        EXPECT_LE(target.y, 99.0f);
        EXPECT_TRUE(boss->blinking);
        selectors.push_back(boss->targetIndex);
        // Invisible but open to hits for the 24 frames.
        sorine::testing::ClearVideoRecord();
        OtherKind<CBossTalvennaKind>()->DrawAll();
        std::size_t drawn = 0;
        // Primitives are summed rather than draw calls, so a call that puts nothing on the screen
        // does not count.
        for (const auto& draw : sorine::testing::GetVideoRecord().draws) {
            drawn += draw.primitive_count;
        }
        EXPECT_EQ(drawn, 0u) << "neither the boss nor its white sheet";
        HitShape shot;
        shot.flags = SHAPE_CIRCLES;
        shot.circleCount = 1;
        shot.circleCentres[0] = boss->position;
        shot.circleRadii[0] = 4.0f;
        // With no power the hit registers without costing life, so twelve dashes can be tested
        // without breaking a bar. During the first blink the boss is still invulnerable, and a hit
        // is reported then too.
        shot.power = 0.0f;
        EXPECT_TRUE(boss->HitTest(&shot)) << "shots still reach it while it is invisible";
        ASSERT_TRUE(StepUntilState(boss, 25, 30));
        EXPECT_FALSE(boss->blinking);
        const float dx = boss->position.x - target.x;
        const float dy = boss->position.y - target.y;
        // The boss reappears 30 pixels from the target and covers the rest in the next 16 frames,
        // leaving one trail record per frame.
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 30.0f, 0.01f);
        for (int i = 0; i < 16; ++i) {
            Step();
        }
        EXPECT_FLOAT_EQ(boss->position.x, target.x);
        EXPECT_FLOAT_EQ(boss->position.y, target.y);
        EXPECT_EQ(boss->trail[0].alpha, 128);
        // Index 0 is the newest record. A record loses 8 per frame, so the oldest of the 16 has
        // faded 15 times, from 128 to 8.
        EXPECT_EQ(boss->trail[15].alpha, 128 - 15 * 8) << "the first record, faded on its way";
        Step();
        EXPECT_EQ(boss->trail[0].alpha, 120) << "no record once settled";
        ASSERT_TRUE(StepUntilState(boss, 26, 200));
        // Index 0 comes on the eleventh dash and arms timer 3, the half rings; the other indices
        // arm timer 2. Only the timer that belongs to the index is checked.
        const bool halfRings = selectors.back() == 0;
        EXPECT_NE(boss->timers[halfRings ? 3 : 2].countdown, TIMER_STOPPED);
    }
    EXPECT_EQ(selectors, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 1}));
}

TEST_F(BossTalvennaTest, PhaseThreeBlinksBetweenTheThreePointsAndCastsFromTheCircles) {
    CSystemSettings::SetCutIn(0);
    CBossTalvenna* boss = Standing();
    ASSERT_NE(boss, nullptr);
    // The same rule as in the dash test: at life 100 the gauges of bars 1 and 2 are empty, so both
    // flags are set to keep their breaks from running.
    boss->barFlags = {0, 1, 1};
    boss->life = 100.0f;
    boss->state = 42;
    // Placed so that the walk of state 42 ends within the 50 steps allowed below.
    boss->position = Vector3{300.0f, 0.0f, 290.0f};
    ASSERT_TRUE(StepUntilState(boss, 43, 50));
    Step();
    EXPECT_EQ(boss->state, 33) << "with the cut-in off the wait passes at once";
    EXPECT_EQ(boss->invulnerable, 0);

    ASSERT_TRUE(StepUntilState(boss, 36, 100));
    EXPECT_FLOAT_EQ(boss->position.x, 170.0f);
    EXPECT_FLOAT_EQ(boss->position.y, 150.0f);
    // The boss arrives in state 36 first; its circle is looked at one step later, when that state
    // has run.
    Step();
    EXPECT_FLOAT_EQ(boss->Circle(0)->position.x, 170.0f);
    EXPECT_NE(boss->Circle(0)->state, OBJ_DEAD);
    // By the time the boss is at the third point, circle 1 has been set at x 409, so both circles
    // stand before the casting begins.
    ASSERT_TRUE(StepUntilState(boss, 38, 200));
    EXPECT_FLOAT_EQ(boss->position.x, 289.0f);
    EXPECT_FLOAT_EQ(boss->position.y, 300.0f);
    EXPECT_FLOAT_EQ(boss->Circle(1)->position.x, 409.0f);
    Step();
    EXPECT_EQ(boss->state, 39);
    EXPECT_EQ(boss->animationMode, 2);
    EXPECT_EQ(boss->timers[9].countdown, 8);

    // Circle 1's rings start on the next frame from (409, 150).
    ClearBullets(boss);
    Step();
    // One matching bullet is enough, as other patterns may fire in the same frame. Graphic 11
    // belongs to circle 1, and the boss itself is 120 pixels away at x 289.
    bool fromCircle1 = false;
    for (CBullet* bullet : Bullets()) {
        fromCircle1 =
            fromCircle1 || (bullet->graphic == 11 && std::fabs(bullet->position.x - 409.0f) < 2.0f);
    }
    EXPECT_TRUE(fromCircle1);
    ASSERT_TRUE(StepUntilState(boss, 33, 260));
    // The round closes: both circle timers have stopped and the next blink leads to the first
    // point again.
    EXPECT_EQ(boss->nextState, 36);
    EXPECT_EQ(boss->timers[10].countdown, TIMER_STOPPED);
    EXPECT_EQ(boss->timers[11].countdown, TIMER_STOPPED);
}

TEST_F(BossTalvennaTest, DefeatStopsTimersAndFadesBothCircles) {
    CBossTalvenna* boss = Standing();
    ASSERT_NE(boss, nullptr);
    boss->barFlags = {0, 1, 1};
    boss->life = 5.0f;
    boss->state = 39;
    for (int i = 0; i < 2; ++i) {
        boss->Circle(i)->Start(999, 16, 16);
        for (int f = 0; f < 20; ++f) {
            boss->Circle(i)->Update();
        }
    }
    // A running timer is needed here, or the check that the defeat stops the timers would prove
    // nothing for it.
    boss->timers[9].countdown = 3;
    boss->Damage(10.0f);
    EXPECT_EQ(boss->state, ENEMY_DEFEAT);
    // No step lies between the damage and this loop, so the timers must be stopped by Damage
    // itself. The circles are only looked at after the next step.
    for (const ActionTimer& timer : boss->timers) {
        EXPECT_EQ(timer.countdown, TIMER_STOPPED);
    }
    Step();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(boss->Circle(i)->state, CMagicCircle::kFadingOutState) << i;
    }
    EXPECT_EQ(GetScore(), BOSS_DEFEAT_SCORE);
    ASSERT_TRUE(StepUntilState(boss, OBJ_DEAD, 100));
    EXPECT_EQ(BossState, BOSS_DEFEATED);
}

// A boss caught in the middle of a blink shows again for what follows: its walk to the last
// phase after the break, and its defeat flash.
TEST_F(BossTalvennaTest, BreakOrDefeatDuringABlinkShowsTheBossAgain) {
    struct Case {
        std::array<std::uint8_t, 3> bars;
        float life;
        int expectedState;
    };
    // In the first case 2 points take the life from 101 to the bar boundary at 100, which breaks
    // bar 1 and leads to state 42. In the second they use up the last point, which is the defeat.
    for (const Case& c : {Case{{0, 0, 1}, 101.0f, 42}, Case{{0, 1, 1}, 1.0f, ENEMY_DEFEAT_FLASH}}) {
        SCOPED_TRACE(c.expectedState);
        CBossTalvenna* boss = Standing();
        ASSERT_NE(boss, nullptr);
        boss->barFlags = c.bars;
        boss->life = c.life;
        // State, frame counter and blinking flag are set together, since a blink of 24 frames in
        // its sixth is described by all three.
        boss->state = 24;
        boss->frameCounter = 5;
        boss->blinking = true;
        boss->Damage(2.0f);
        Step();
        Step();
        EXPECT_EQ(boss->state, c.expectedState);
        EXPECT_FALSE(boss->blinking);
        sorine::testing::ClearVideoRecord();
        OtherKind<CBossTalvennaKind>()->DrawAll();
        std::size_t drawn = 0;
        for (const auto& draw : sorine::testing::GetVideoRecord().draws) {
            drawn += draw.primitive_count;
        }
        EXPECT_GT(drawn, 0u);
        // Out of the next case's drawing.
        boss->state = OBJ_DEAD;
        CObjectRegistry::ClearAll();
    }
}

// Folds one value into a running hash. The result depends on order, so swapping x and y changes
// it, and the unsigned product wraps instead of overflowing.
std::uint64_t Mix(std::uint64_t hash, std::uint64_t value) {
    return (hash ^ value) * 1099511628211ull;
}

// Takes the exact bit pattern, so the smallest difference between two runs shows, where a
// comparison with a tolerance would hide it.
std::uint64_t Bits(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// What one fight leaves behind: one hash for each frame played, and the set of states seen at the
// end of a frame.
struct FightResult {
    bool defeated = false;
    std::vector<std::uint64_t> hashes;
    std::set<int> states;
};

class TalvennaFightTest : public BossTalvennaTest {
protected:
    // A shot at the boss every fourth frame: the whole fight, every phase.
    FightResult Fight(std::uint32_t seed) {
        // Seeded before the player and the boss are made, so any random draw during the spawn
        // repeats as well.
        RandomGenerator.Seed(seed);
        FightResult result;
        AddPlayer(200.0f, 500.0f);
        CBossTalvenna* boss = Spawn(10);
        if (boss == nullptr) {
            return result;
        }
        for (int frame = 0; frame < 20000 && !result.defeated; ++frame) {
            Step();
            // At one point per shot and one shot in four frames, a bar of 100 points lasts at
            // least 400 frames, which gives each phase time to go through its states.
            if (frame % 4 == 0) {
                HitShape shot;
                shot.flags = SHAPE_CIRCLES;
                shot.circleCount = 1;
                shot.circleCentres[0] = boss->position;
                shot.circleRadii[0] = 4.0f;
                shot.power = 1.0f;
                // The shot goes through the registry and not straight to the boss, so it can only
                // hit once the boss is listed as an enemy, after its delay.
                CObjectRegistry::HitTest(KIND_ENEMY, &shot, HIT_STOP_AT_FIRST);
            }
            std::uint64_t hash = 14695981039346656037ull;
            hash = Mix(hash, static_cast<std::uint64_t>(boss->state));
            hash = Mix(hash, Bits(boss->position.x));
            hash = Mix(hash, Bits(boss->position.y));
            hash = Mix(hash, Bits(boss->life));
            hash = Mix(hash, boss->Pool()->ActiveCount());
            result.hashes.push_back(hash);
            result.states.insert(boss->state);
            // Read last, so the frame of the defeat is still hashed. The loop then ends, and the
            // boss is not touched after it has gone.
            result.defeated = BossState == BOSS_DEFEATED;
        }
        return result;
    }
};

TEST_F(TalvennaFightTest, SteadyDamageReachesTheDefeatAndRepeatsExactly) {
    SetLevel(3);
    const FightResult first = Fight(91);
    ASSERT_TRUE(first.defeated);
    for (int state : {13, 15, 17, 22, 24, 25, 26, 42, 43, 34, 35, 39, ENEMY_DEFEAT_FADE}) {
        EXPECT_TRUE(first.states.count(state)) << state;
    }
    const std::uint32_t score = GetScore();
    EXPECT_GE(score, BOSS_DEFEAT_SCORE);

    CObjectRegistry::ClearAll();
    ResetGameScore();
    // Without this reset the second fight would find the state still at BOSS_DEFEATED and could
    // stop after its first frame. The level is left at 3 for both fights.
    BossState = BOSS_NONE;
    const FightResult second = Fight(91);
    // Comparing the whole vectors covers the length too, so both fights must also last the same
    // number of frames.
    EXPECT_EQ(second.hashes, first.hashes);
    EXPECT_EQ(GetScore(), score);
}

} // namespace
} // namespace sorine::cast::boss_test
