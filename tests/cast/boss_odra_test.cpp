/*
 * Checks the attack patterns and phases of CBossOdra against exact expected numbers. The pattern
 * tests stand the boss in place and call an attack directly with an ActionTimer, then read the
 * bullets from the pool and the registry and the pause from the record. The phase tests step
 * frames and watch state, position and life. The fight test adds a regular hit, hashes every frame
 * and plays the same seed twice. Registry, score and BossState outlive a single boss, so passes
 * that reuse them clear them in between.
 */
#include "tests/cast/boss_fixture.h"

#include "game/engine/random.h"
#include "game/engine/system_settings.h"
#include "game/play/bullet.h"
#include "game/play/hud.h"
#include "game/play/object_registry.h"
#include "game/play/score.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace sorine::cast::boss_test {
namespace {

using Attack = bool (CBossOdra::*)(ActionTimer*);

struct PatternRun {
    std::vector<int> perCall; // bullets fired by each call
    std::vector<int> countdowns;
};

class BossOdraTest : public BossTest {
protected:
    // A boss standing at (289, 200) with the player straight below it.
    CBossOdra* StandingOdra() {
        AddPlayer(289.0f, 500.0f);
        CBossOdra* boss = SpawnOdra(0);
        if (boss != nullptr) {
            boss->state = 12;
            // The third value of the braces is read back as position.y, the screen height. It
            // grows downward, so a player at 500 is 300 pixels below the boss.
            boss->position = Vector3{289.0f, 0.0f, 200.0f};
        }
        return boss;
    }

    // Calls the pattern with a fresh record until it sets `pause` (or `limit` calls).
    static PatternRun RunPattern(CBossOdra* boss, Attack attack, int pause, int limit = 400) {
        CObjectRegistry::VanishBullets(KIND_ENEMY_BULLET, false, false);
        // Collect after the vanishing hands the last run's bullets back to the pool; without it a
        // long census could run the pool dry and change the counts.
        boss->Pool()->Collect();
        PatternRun run;
        ActionTimer timer;
        timer.countdown = 0;
        for (int call = 0; call < limit; ++call) {
            const std::size_t before = boss->Pool()->ActiveCount();
            (boss->*attack)(&timer);
            const std::size_t after = boss->Pool()->ActiveCount();
            run.perCall.push_back(static_cast<int>(after - before));
            run.countdowns.push_back(timer.countdown);
            // The pause has to differ from the shorter waits inside a run. Attack4 at level 3
            // writes 4, 4, 4, 12, 4, 4 and then 60, so 60 ends the run after seven calls, with
            // that last pause already recorded.
            if (timer.countdown == pause) {
                break;
            }
        }
        return run;
    }

    static int Total(const PatternRun& run) {
        int total = 0;
        for (int n : run.perCall) {
            total += n;
        }
        return total;
    }

    // Keeps the registry's order, which the angle tests compare as the order of fire. The cast
    // holds because the list asked for is that of the enemy bullets.
    static std::vector<int> ActiveHeadings() {
        std::vector<int> headings;
        for (CGameObject* object : CObjectRegistry::List(KIND_ENEMY_BULLET)) {
            headings.push_back(static_cast<CBullet*>(object)->heading);
        }
        return headings;
    }
};

// Bullets per call, calls per run and the pause ending a run, at every level.
TEST_F(BossOdraTest, PatternCensusAtEveryLevel) {
    CBossOdra* boss = StandingOdra();
    ASSERT_NE(boss, nullptr);
    struct Census {
        const char* name;
        Attack attack;
        int pause;
        std::array<int, 7> calls;
        std::array<int, 7> bullets; // per run
    };
    // Calls and bullets check each other. Attack7 at level 1 takes 64 calls with a ring every 16,
    // so 4 rings of 10 make 40. Attack8 at level 0 fires on calls 1, 17 and 33, so 3 times 16
    // makes 48. Attack4 at level 3 is 4 volleys of 6 and 3 of 5, 39 bullets in 7 calls.
    const Census table[] = {
        {"Attack0",
         &CBossOdra::Attack0,
         180,
         {12, 14, 16, 18, 20, 22, 24},
         {12, 14, 16, 18, 20, 22, 24}},
        {"Attack1",
         &CBossOdra::Attack1,
         75,
         {16, 19, 22, 26, 32, 43, 64},
         {16, 19, 22, 26, 32, 43, 64}},
        {"Attack2", &CBossOdra::Attack2, 240, {3, 3, 4, 5, 5, 6, 7}, {6, 6, 8, 10, 10, 12, 14}},
        // count1 volleys of 1536 / step, then `level` volleys one narrower.
        {"Attack4",
         &CBossOdra::Attack4,
         60,
         {2, 3, 6, 7, 10, 11, 14},
         {6, 8, 34, 39, 116, 127, 162}},
        {"Attack5",
         &CBossOdra::Attack5,
         200,
         {4, 6, 8, 10, 12, 14, 16},
         {16, 24, 32, 40, 48, 56, 64}},
        {"Attack6",
         &CBossOdra::Attack6,
         180,
         {12, 14, 16, 18, 20, 22, 24},
         {12, 14, 16, 18, 20, 22, 24}},
        // A ring every 16 calls: 8, 10, 10, 16, 16, 32, 32 bullets.
        {"Attack7",
         &CBossOdra::Attack7,
         300,
         {32, 64, 96, 128, 160, 192, 224},
         {16, 40, 60, 128, 160, 384, 448}},
        // Sixteen orbiting bullets every 16 calls.
        {"Attack8",
         &CBossOdra::Attack8,
         150,
         {33, 49, 65, 81, 97, 113, 129},
         {48, 64, 80, 96, 112, 128, 144}},
        {"Attack9",
         &CBossOdra::Attack9,
         120,
         {17, 25, 33, 41, 49, 57, 65},
         {24, 32, 40, 48, 56, 64, 72}},
    };
    for (const Census& census : table) {
        for (int level = 0; level < 7; ++level) {
            SCOPED_TRACE(::testing::Message() << census.name << " level " << level);
            SetLevel(level);
            const PatternRun run = RunPattern(boss, census.attack, census.pause);
            EXPECT_EQ(static_cast<int>(run.perCall.size()),
                      census.calls[static_cast<std::size_t>(level)]);
            EXPECT_EQ(Total(run), census.bullets[static_cast<std::size_t>(level)]);
            // Tells a run that ended by itself from one cut off at 400 calls; the longest row
            // needs 224.
            EXPECT_EQ(run.countdowns.back(), census.pause);
        }
    }
}

TEST_F(BossOdraTest, Attack4CountdownsAndLevelZeroAngles) {
    CBossOdra* boss = StandingOdra();
    ASSERT_NE(boss, nullptr);
    SetLevel(0);
    CObjectRegistry::VanishBullets(KIND_ENEMY_BULLET, false, false);
    boss->Pool()->Collect();
    ActionTimer timer;
    ASSERT_TRUE(boss->Attack4(&timer));
    // The width of 1536 is split into 3 shots 512 apart, starting 256 before the player's
    // direction of 1024: 768, 1280 and 1792.
    EXPECT_EQ(ActiveHeadings(), (std::vector<int>{1024 - 256, 1024 + 256, 1024 + 768}));
    EXPECT_EQ(timer.countdown, 4);
    // Level 0 has no narrower volleys, so the second wide one already ends the run: the countdown
    // goes straight to 60 and the count returns to 0, without the 12 that level 3 shows below.
    ASSERT_TRUE(boss->Attack4(&timer));
    EXPECT_EQ(timer.countdown, 60) << "at level 0 the reset's pause stands";
    EXPECT_EQ(timer.first, 0);

    SetLevel(3);
    const PatternRun run = RunPattern(boss, &CBossOdra::Attack4, 60);
    EXPECT_EQ(run.countdowns, (std::vector<int>{4, 4, 4, 12, 4, 4, 60}));
    EXPECT_EQ(run.perCall, (std::vector<int>{6, 6, 6, 6, 5, 5, 5}));
}

TEST_F(BossOdraTest, RingAndArcAngles) {
    CBossOdra* boss = StandingOdra();
    ASSERT_NE(boss, nullptr);
    CObjectRegistry::VanishBullets(KIND_ENEMY_BULLET, false, false);
    boss->Pool()->Collect();
    SetLevel(1);
    ActionTimer ring;
    boss->Attack7(&ring);
    std::vector<int> expected;
    for (int k = 0; k < 10; ++k) {
        // Ten headings from 0 to 3456 leave a last gap of 640 instead of 384, because 4096 / 384
        // is cut down to 10.
        expected.push_back(384 * k);
    }
    EXPECT_EQ(ActiveHeadings(), expected) << "4096 / 384 whole steps: the ring is not closed";

    struct Arc {
        int level;
        int count;
        int last;
    };
    // The arc covers the half turn from 0 to 2048. With even steps, 9 bullets are 256 apart and 33
    // are 64 apart, both landing on 2048; 22 bullets are 96 apart, where 21 * 96 = 2016 and one
    // more would pass the end.
    for (const Arc& arc : {Arc{0, 9, 2048}, Arc{4, 22, 2016}, Arc{6, 33, 2048}}) {
        SCOPED_TRACE(arc.level);
        CObjectRegistry::VanishBullets(KIND_ENEMY_BULLET, false, false);
        boss->Pool()->Collect();
        SetLevel(arc.level);
        ActionTimer timer;
        boss->Attack11(&timer);
        const std::vector<int> headings = ActiveHeadings();
        ASSERT_EQ(static_cast<int>(headings.size()), arc.count);
        EXPECT_EQ(headings.front(), 0);
        EXPECT_EQ(headings.back(), arc.last);
    }
}

TEST_F(BossOdraTest, Attack1WrapsOnStepsThatMissTheTurn) {
    CBossOdra* boss = StandingOdra();
    ASSERT_NE(boss, nullptr);
    SetLevel(1);
    // The step at level 1 is 224: 18 steps reach 4032 and the 19th reaches 4256, past the turn. A
    // pattern that waited for exactly 4096 would run into the limit of 100 calls without writing
    // 75.
    const PatternRun run = RunPattern(boss, &CBossOdra::Attack1, 75, 100);
    ASSERT_EQ(run.countdowns.back(), 75) << "224 never lands on 4096";
    EXPECT_EQ(run.perCall.size(), 19u);
}

TEST_F(BossOdraTest, DiveBurstsAndAimedPairs) {
    CBossOdra* boss = StandingOdra();
    ASSERT_NE(boss, nullptr);
    for (int level = 0; level < 7; ++level) {
        SCOPED_TRACE(level);
        SetLevel(level);
        CObjectRegistry::VanishBullets(KIND_ENEMY_BULLET, false, false);
        boss->Pool()->Collect();
        ActionTimer timer;
        int bullets = 0;
        for (int frame = 0; frame < 80; ++frame) {
            const std::size_t before = boss->Pool()->ActiveCount();
            boss->Attack10(&timer);
            bullets += static_cast<int>(boss->Pool()->ActiveCount() - before);
        }
        constexpr std::array<int, 7> kCount = {2, 3, 3, 4, 4, 5, 5};
        constexpr std::array<int, 7> kInterval = {8, 8, 6, 6, 4, 4, 2};
        // The integer division matters at interval 6: 80 / 6 is 13, so level 2 expects 13 * 3 = 39
        // bullets. A burst on the very first call would make 14 bursts, so the first has to wait
        // for a full interval.
        EXPECT_EQ(bullets, 80 / kInterval[static_cast<std::size_t>(level)] *
                               kCount[static_cast<std::size_t>(level)]);
        // With 1024 straight down, 2048 up to 4096 is the upper half of the turn, so the bullets
        // leave upward.
        for (int heading : ActiveHeadings()) {
            EXPECT_GE(heading, 2048);
            EXPECT_LT(heading, 4096);
        }
    }
    // Attack2: two shots from either side, both toward the point half way to the player.
    CObjectRegistry::VanishBullets(KIND_ENEMY_BULLET, false, false);
    boss->Pool()->Collect();
    ActionTimer pair;
    boss->Attack2(&pair);
    const std::vector<int> headings = ActiveHeadings();
    ASSERT_EQ(headings.size(), 2u);
    // From (311.6, 222.6) and (266.4, 222.6) toward (289, 350).
    EXPECT_NEAR(headings[0], 1138, 2);
    // The shot from the right leans about 114 past 1024 and the one from the left mirrors it,
    // which gives 910. The margin of 2 covers the rounding of the angle.
    EXPECT_NEAR(headings[1], 2048 - 1138, 2);
}

TEST_F(BossOdraTest, EmptyPoolRetriesWithoutTouchingTheRecord) {
    CBossOdra* boss = StandingOdra();
    ASSERT_NE(boss, nullptr);
    while (boss->Pool()->Take() != nullptr) {
    }
    for (Attack attack : {&CBossOdra::Attack1, &CBossOdra::Attack2, &CBossOdra::Attack4}) {
        ActionTimer timer;
        timer.first = 1;
        timer.countdown = 0;
        // False with the record unchanged lets the same shot be tried again on the next call;
        // advancing here would drop it from the pattern.
        EXPECT_FALSE((boss->*attack)(&timer));
        EXPECT_EQ(timer.first, 1);
        EXPECT_EQ(timer.countdown, 0);
    }
    ActionTimer skipping;
    EXPECT_TRUE(boss->Attack0(&skipping));
    EXPECT_EQ(skipping.first, 1) << "the other patterns skip the bullet and count on";
}

class OdraPhaseTest : public BossOdraTest {
protected:
    // Steps `frames` frames and returns the states the boss passed.
    std::set<int> StatesSeen(CBossOdra* boss, int frames) {
        std::set<int> seen;
        for (int i = 0; i < frames; ++i) {
            Step();
            // Read after the step, so a state that is entered and left inside one step does not
            // appear in the set.
            seen.insert(boss->state);
        }
        return seen;
    }
};

TEST_F(OdraPhaseTest, EveryPhaseCyclesAtEveryLevelWithoutDamage) {
    for (int level = 0; level < 7; ++level) {
        SCOPED_TRACE(level);
        SetLevel(level);
        AddPlayer(289.0f, 500.0f);
        CBossOdra* boss = SpawnOdra(0);
        ASSERT_NE(boss, nullptr);
        ASSERT_TRUE(StepUntilState(boss, 12, 200));
        // Four legs of the patrol bring the boss back to the centre and to leg 0.
        std::set<int> seen = StatesSeen(boss, 4 * (140 + 90));
        EXPECT_EQ(seen, (std::set<int>{12, 13}));
        EXPECT_EQ(boss->state, 12);
        EXPECT_EQ(boss->stepValue, 0);
        EXPECT_FLOAT_EQ(boss->position.x, 289.0f);

        boss->Damage(100.0f);
        seen = StatesSeen(boss, 300 + 4 * (140 + 90));
        EXPECT_TRUE(seen.count(33) && seen.count(12) && seen.count(13));
        EXPECT_NE(boss->timers[4].countdown, TIMER_STOPPED);

        boss->Damage(100.0f);
        seen = StatesSeen(boss, 2000);
        for (int state : {35, 36, 22, 23, 24, 25, 26, 27, 28}) {
            EXPECT_TRUE(seen.count(state)) << state;
        }
        EXPECT_LT(boss->position.y, 520.0f + 1.0f);
        EXPECT_EQ(boss->life, 100.0f);
        EXPECT_NE(BossState, BOSS_DEFEATED);
        // The next level spawns a new boss, so the old one, its bullets and the player go first;
        // the boss pointer is not used past this point.
        kind_.reset();
        CObjectRegistry::ClearAll();
    }
}

TEST_F(OdraPhaseTest, DiveGoesDownAndBackUp) {
    AddPlayer(289.0f, 500.0f);
    CBossOdra* boss = SpawnOdra(0);
    ASSERT_NE(boss, nullptr);
    ASSERT_TRUE(StepUntilState(boss, 12, 200));
    boss->barFlags = {0, 0, 1};
    boss->life = 100.0f;
    boss->state = 22;
    boss->frameCounter = 0;
    ASSERT_TRUE(StepUntilState(boss, 26, 400));
    const float top = boss->position.y;
    ASSERT_TRUE(StepUntilState(boss, 27, 100));
    EXPECT_FLOAT_EQ(boss->position.y - top, 320.0f);
    ASSERT_TRUE(StepUntilState(boss, 23, 400));
    EXPECT_FLOAT_EQ(boss->position.y, top);
    // The way back enters 23 with 45 frames already on the counter, not with 0.
    EXPECT_EQ(boss->frameCounter, 45);
}

TEST_F(OdraPhaseTest, CutInOffPassesTheWaitAtOnce) {
    CSystemSettings::SetCutIn(0);
    CBossOdra* boss = SpawnOdra(0);
    ASSERT_NE(boss, nullptr);
    ASSERT_TRUE(StepUntilState(boss, 12, 200));
    boss->barFlags = {0, 0, 1};
    boss->life = 150.0f;
    boss->Damage(60.0f);
    ASSERT_TRUE(StepUntilState(boss, 36, 400));
    Step();
    EXPECT_EQ(boss->state, 22);
}

struct FightResult {
    bool defeated = false;
    int frames = 0;
    std::vector<std::uint64_t> hashes;
    std::set<int> states;
};

// One FNV-1a step, xor then multiply, on a whole 64-bit value instead of a byte. The order of the
// values matters, and the unsigned overflow wraps by definition.
std::uint64_t Mix(std::uint64_t hash, std::uint64_t value) {
    return (hash ^ value) * 1099511628211ull;
}

// Copies the raw bits, so two runs that differ in the last place of a float get different hashes
// where a comparison with a margin would miss it.
std::uint64_t Bits(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

class OdraFightTest : public BossOdraTest {
protected:
    // One damage every fourth frame once the boss can be hit, as a steady stream of shots.
    FightResult Fight(std::uint32_t seed, int limit) {
        // Seeded before the spawn, so random numbers drawn while the boss is set up repeat as
        // well.
        RandomGenerator.Seed(seed);
        FightResult result;
        AddPlayer(289.0f, 500.0f);
        CBossOdra* boss = SpawnOdra(10);
        if (boss == nullptr) {
            return result;
        }
        for (int frame = 0; frame < limit; ++frame) {
            Step();
            if (frame % 4 == 0) {
                HitShape shot;
                shot.flags = SHAPE_CIRCLES;
                shot.circleCount = 1;
                shot.circleCentres[0] = boss->position;
                shot.circleRadii[0] = 4.0f;
                shot.power = 1.0f;
                CObjectRegistry::HitTest(KIND_ENEMY, &shot, HIT_STOP_AT_FIRST);
            }
            // Starts anew for each frame, so the first unequal entry of two runs names a frame
            // where they differ.
            std::uint64_t hash = 14695981039346656037ull;
            hash = Mix(hash, static_cast<std::uint64_t>(boss->state));
            hash = Mix(hash, Bits(boss->position.x));
            hash = Mix(hash, Bits(boss->position.y));
            hash = Mix(hash, Bits(boss->life));
            for (CGameObject* bullet : CObjectRegistry::List(KIND_ENEMY_BULLET)) {
                hash = Mix(hash, Bits(bullet->position.x));
                hash = Mix(hash, Bits(bullet->position.y));
            }
            result.hashes.push_back(hash);
            result.states.insert(boss->state);
            if (BossState == BOSS_DEFEATED) {
                result.defeated = true;
                result.frames = frame + 1;
                break;
            }
        }
        return result;
    }
};

TEST_F(OdraFightTest, SteadyDamageReachesTheDefeatAndRepeatsExactly) {
    SetLevel(4);
    const FightResult first = Fight(77, 20000);
    ASSERT_TRUE(first.defeated);
    for (int state : {12, 13, 33, 36, 22, 23, 26, 28, ENEMY_DEFEAT_FLASH, ENEMY_DEFEAT_FADE}) {
        EXPECT_TRUE(first.states.count(state)) << state;
    }
    EXPECT_GE(GetScore(), BOSS_DEFEAT_SCORE);
    const std::uint32_t score = GetScore();

    // Puts back what the first fight changed. BossState matters because Fight stops when it reads
    // BOSS_DEFEATED, so a leftover value could end the second run on its first frame.
    CObjectRegistry::ClearAll();
    kind_.reset();
    ResetGameScore();
    BossState = BOSS_NONE;
    const FightResult second = Fight(77, 20000);
    EXPECT_EQ(second.frames, first.frames);
    EXPECT_EQ(second.hashes, first.hashes);
    EXPECT_EQ(GetScore(), score);
}

} // namespace
} // namespace sorine::cast::boss_test
