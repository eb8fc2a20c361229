/*
 * Pins down the behaviour that enemies inherit from CEnemyBase: pattern timers, hit tests, the
 * retreat and defeat sequences, and the conversion of script values. A logging subclass records
 * pattern, defeat and spark calls together with the state at that moment, so the tests can check
 * order as well as results. Score, boss state and the object registry are global, and the fixture
 * resets them before registering its enemy. Removal from the registry is deferred, so tests call
 * ApplyRemovals before checking that an enemy is gone.
 */
#include "game/play/enemy_base.h"

#include "game/engine/random.h"
#include "game/engine/system_settings.h"
#include "game/play/hud.h"
#include "game/play/object_registry.h"
#include "game/play/score.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace sorine {
namespace {

// Shared by all logging enemies, including those that a test builds for itself. Tests with several
// phases clear it between them.
std::vector<std::string> g_log;

// An enemy whose patterns and reactions write to the log.
class LoggingEnemy : public CEnemyBase {
public:
    bool Attack0(ActionTimer* t) override { return Note("attack0", t); }
    bool Attack3(ActionTimer* t) override { return Note("attack3", t); }
    // Differs from the other two patterns: it stops its own timer and returns false, so it runs
    // once however often the timers are driven.
    bool Attack11(ActionTimer* t) override {
        g_log.push_back("attack11");
        t->countdown = TIMER_STOPPED;
        return false;
    }
    void OnDefeated(bool autoCollect) override {
        // The state is logged to show whether the enemy had already been marked dead when this was
        // called: 2 is active and 0 is dead in the expected strings.
        g_log.push_back(std::string("defeated ") + (autoCollect ? "auto" : "plain") + " state " +
                        std::to_string(state));
    }
    void EmitSparks(int kind, int count, float radius) override {
        g_log.push_back("sparks " + std::to_string(kind) + " state " + std::to_string(state));
        // The base version still runs, so its random draws happen as they would without logging.
        CEnemyBase::EmitSparks(kind, count, radius);
    }

    // Set by the test: what the next pattern call writes into its timer (-1:
    // nothing).
    int nextCountdown = -1;

private:
    bool Note(const char* what, ActionTimer* t) {
        g_log.push_back(what);
        // Negative values cannot be passed on this way, because they mean that the timer is left
        // as it is. TIMER_STOPPED can, as it is not negative.
        if (nextCountdown >= 0) {
            t->countdown = nextCountdown;
        }
        return true;
    }
};

// Stands in for the player: counts the shapes offered to it and whether it is
// held.
class FakePlayer : public CGameObject {
public:
    bool HitTest(HitShape* shape) override {
        // Stores a copy, so the test can look at the shape after TouchPlayer has returned.
        shapes.push_back(*shape);
        return true;
    }
    std::vector<HitShape> shapes;
};

// Offers an active enemy at (100, 200) with a default life of 1, so a single hit of power 1 kills
// it unless a test raises its life.
class EnemyBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        CObjectRegistry::ClearAll();
        ResetGameScore();
        ResetStageScore();
        BossState = BOSS_NONE;
        enemy.state = OBJ_ACTIVE;
        enemy.position = Vector3{100.0f, 0.0f, 200.0f};
        enemy.touchRadius = 10.0f;
        enemy.touchHalfWidth = 8;
        enemy.touchHalfHeight = 12;
        CObjectRegistry::Add(KIND_ENEMY, &enemy);
    }
    void TearDown() override { CObjectRegistry::ClearAll(); }

    // Leaves autoCollect at its default, so a kill by this shape is logged as "plain". Its spark
    // kind 2 also tells it apart from the box in the log.
    static HitShape Circle(float x, float y, float r, float power) {
        HitShape s;
        s.flags = SHAPE_CIRCLES;
        s.circleCount = 1;
        s.circleCentres[0] = Vector3{x, 0.0f, y};
        s.circleRadii[0] = r;
        s.power = power;
        s.sparkKind = 2;
        return s;
    }
    // Sets autoCollect, so a kill is logged as "auto". This shows that the flag travels from the
    // shape to OnDefeated.
    static HitShape Box(RECT box, float power) {
        HitShape s;
        s.flags = SHAPE_BOX;
        s.box = box;
        s.power = power;
        s.sparkKind = 1;
        s.autoCollect = 1;
        return s;
    }

    LoggingEnemy enemy;
};

TEST_F(EnemyBaseTest, ConstructedState) {
    LoggingEnemy fresh;
    EXPECT_EQ(fresh.state, OBJ_CREATED);
    EXPECT_EQ(fresh.registryKind, KIND_ENEMY);
    EXPECT_EQ(fresh.life, 1.0f);
    EXPECT_EQ(fresh.scoreValue, 10);
    EXPECT_EQ(fresh.alpha, 255);
    EXPECT_EQ(fresh.dropItemKind, ITEM_SCORE);
    EXPECT_FALSE(fresh.IsActive());
    for (const ActionTimer& t : fresh.timers) {
        EXPECT_EQ(t.countdown, TIMER_STOPPED);
        EXPECT_EQ(t.first, 0);
        EXPECT_EQ(t.second, 0);
    }
    // With every timer stopped no pattern runs, and the result is false.
    EXPECT_FALSE(fresh.RunTimers());
}

TEST_F(EnemyBaseTest, TimerCountdownRunsThePatternNPlusOneFramesLater) {
    struct Case {
        int countdown;
        int firstRun; // the RunTimers call (1-based) that first calls the pattern
    };
    for (Case c : {Case{0, 1}, Case{1, 2}, Case{2, 3}, Case{5, 6}}) {
        LoggingEnemy e;
        // The pattern writes this into its timer when it runs, which makes it run once.
        e.nextCountdown = TIMER_STOPPED;
        e.timers[3].countdown = c.countdown;
        g_log.clear();
        int call = 1;
        // The limit of ten calls keeps a timer that never fires from looping forever.
        for (; call <= 10 && g_log.empty(); ++call) {
            bool ran = e.RunTimers();
            EXPECT_EQ(ran, !g_log.empty());
        }
        // The loop steps on once more after the call that ran the pattern. With a countdown of 0
        // the pattern runs in call 1, call becomes 2, and 2 - 1 gives 1. With 5, the first five
        // calls count down and the sixth runs it.
        EXPECT_EQ(call - 1, c.firstRun) << c.countdown;
        ASSERT_EQ(g_log, std::vector<std::string>{"attack3"});
        // It stopped itself: not called again.
        for (int i = 0; i < 5; ++i) {
            EXPECT_FALSE(e.RunTimers());
        }
        EXPECT_EQ(g_log.size(), 1u);
    }
}

TEST_F(EnemyBaseTest, APatternThatWritesNothingRunsEveryFrameInTimerOrder) {
    // The timers are started in falling order, so the log can come out rising only if RunTimers
    // goes by index.
    enemy.timers[11].countdown = 0;
    enemy.timers[3].countdown = 0;
    enemy.timers[0].countdown = -7; // below zero counts as due
    EXPECT_TRUE(enemy.RunTimers());
    EXPECT_TRUE(enemy.RunTimers());
    // attack11 is missing from the second round because it stopped its own timer in the first.
    EXPECT_EQ(g_log,
              (std::vector<std::string>{"attack0", "attack3", "attack11", "attack0", "attack3"}));
    // A timer may be bound to another pattern of the class.
    g_log.clear();
    // The pointer names the base class method, but the call is virtual and reaches the override,
    // which logs "attack0". Timers 0 and 3 are stopped so that only slot 5 can produce that entry.
    enemy.timers[5].attack = &CEnemyBase::Attack0;
    enemy.timers[0].countdown = TIMER_STOPPED;
    enemy.timers[3].countdown = TIMER_STOPPED;
    enemy.timers[5].countdown = 0;
    enemy.RunTimers();
    EXPECT_EQ(g_log, std::vector<std::string>{"attack0"});
}

TEST_F(EnemyBaseTest, NoHitWhileInactiveOrWaitingOrDead) {
    struct Case {
        const char* what;
        int state;
        int entryDelay;
        float life;
    };
    const Case cases[] = {
        {"created", OBJ_CREATED, 0, 1.0f},          {"dead", OBJ_DEAD, 0, 1.0f},
        {"entry delay", OBJ_ACTIVE, 1, 1.0f},       {"no life", OBJ_ACTIVE, 0, 0.0f},
        {"nan life", OBJ_ACTIVE, 0, std::nanf("")},
    };
    // Both shapes would hit a ready enemy, so only the state, delay or life can turn them away.
    // The NaN row matters because every ordered comparison with NaN is false: a check must demand
    // life above zero, since one that merely rejects life at or below zero would let NaN through.
    for (const Case& c : cases) {
        enemy.state = c.state;
        enemy.entryDelay = c.entryDelay;
        enemy.life = c.life;
        HitShape s = Circle(100, 200, 4, 1);
        EXPECT_FALSE(enemy.HitTest(&s)) << c.what;
        HitShape b = Box({0, 0, 600, 600}, 1);
        EXPECT_FALSE(enemy.HitTest(&b)) << c.what;
    }
    EXPECT_TRUE(g_log.empty());
}

TEST_F(EnemyBaseTest, ACircleKillScoresRemovesAndSparksAfterwards) {
    enemy.life = 2.0f;
    enemy.scoreValue = 30;
    HitShape miss = Circle(121, 200, 10, 1); // 21 away, reach 20
    EXPECT_FALSE(enemy.HitTest(&miss));
    // Exactly 20 away with a reach of 10 + 10: circles that just touch count as a hit.
    HitShape hit = Circle(120, 200, 10, 1);
    EXPECT_TRUE(enemy.HitTest(&hit));
    EXPECT_EQ(enemy.hitFlash, 3);
    EXPECT_EQ(enemy.life, 1.0f);
    // A hit that does not kill only sparks, with the enemy still active.
    EXPECT_EQ(g_log, std::vector<std::string>{"sparks 2 state 2"});
    g_log.clear();
    // A flash already running must not be set back to 3 by the next hit.
    enemy.hitFlash = 1;
    EXPECT_TRUE(enemy.HitTest(&hit));
    EXPECT_EQ(enemy.hitFlash, 1); // only restarted from 0
    // On a circle kill the enemy is marked dead first, then reacts, and only then sparks. A box
    // kill has its sparks first, so the two paths must not be merged without keeping their orders.
    EXPECT_EQ(g_log, (std::vector<std::string>{"defeated plain state 0", "sparks 2 state 0"}));
    EXPECT_EQ(enemy.state, OBJ_DEAD);
    EXPECT_EQ(GetScore(), 30u);
    EXPECT_EQ(GetChain(), 1);
    // The kill only queues the removal; the enemy leaves the list here.
    CObjectRegistry::ApplyRemovals();
    EXPECT_TRUE(CObjectRegistry::List(KIND_ENEMY).empty());
}

TEST_F(EnemyBaseTest, ABoxKillSparksBeforeTheEnemyEnds) {
    // The enemy's box is (92, 188) - (108, 212).
    HitShape edge = Box({108, 188, 120, 212}, 1);
    // The boxes share only the line x = 108, which is no hit. Edges are treated differently here
    // than with circles, where touching is enough.
    EXPECT_FALSE(enemy.HitTest(&edge));
    // Overlaps the enemy's lower right corner by one pixel each way: 107 is below 108 and 211 is
    // below 212.
    HitShape hit = Box({107, 211, 120, 230}, 1);
    EXPECT_TRUE(enemy.HitTest(&hit));
    EXPECT_EQ(g_log, (std::vector<std::string>{"sparks 1 state 2", "defeated auto state 0"}));
}

TEST_F(EnemyBaseTest, PolygonHitsAndShapesWithoutPartsMiss) {
    // A square of side 20 around the enemy's centre. Its power of 0.5 takes life from 1 to 0.5, so
    // the enemy survives for the next check.
    HitShape poly;
    poly.flags = SHAPE_POLYGON;
    poly.pointCount = 4;
    poly.points[0] = Vector3{90, 0, 190};
    poly.points[1] = Vector3{110, 0, 190};
    poly.points[2] = Vector3{110, 0, 210};
    poly.points[3] = Vector3{90, 0, 210};
    poly.power = 0.5f;
    EXPECT_TRUE(enemy.HitTest(&poly));
    EXPECT_EQ(enemy.life, 0.5f);
    HitShape empty;
    // Enough power to kill, so a shape without any part flag must be turned away before its power
    // is applied.
    empty.power = 5;
    EXPECT_FALSE(enemy.HitTest(&empty));
}

TEST_F(EnemyBaseTest, TouchPlayerOffersOneCircleWithoutPower) {
    FakePlayer player;
    CObjectRegistry::Add(KIND_PLAYER, &player);
    enemy.TouchPlayer();
    ASSERT_EQ(player.shapes.size(), 1u);
    const HitShape& s = player.shapes[0];
    EXPECT_EQ(s.flags, SHAPE_CIRCLES);
    EXPECT_EQ(s.circleCount, 1);
    EXPECT_EQ(s.circleCentres[0].x, 100.0f);
    EXPECT_EQ(s.circleCentres[0].y, 200.0f);
    EXPECT_EQ(s.circleRadii[0], 10.0f);
    // The touch is an offer without damage or sparks. What a touch does to the player is left to
    // the player's own HitTest.
    EXPECT_EQ(s.power, 0.0f);
    EXPECT_EQ(s.sparkKind, SPARK_NONE);
    EXPECT_EQ(s.autoCollect, 0);
}

TEST_F(EnemyBaseTest, SparksOfKindNoneDrawNoRandomNumbers) {
    // Equal numbers after reseeding mean that the call used none. A stray draw would shift every
    // later random value.
    RandomGenerator.Seed(77);
    enemy.EmitSparks(SPARK_NONE, 5, 10.0f);
    std::uint32_t next = RandomGenerator.Next();
    RandomGenerator.Seed(77);
    EXPECT_EQ(next, RandomGenerator.Next());
}

TEST_F(EnemyBaseTest, RetreatRisesHoldsAndReturns) {
    enemy.state = ENEMY_RETREAT;
    enemy.verticalSpeed = -5.0f;
    enemy.resumeState = 7;
    enemy.invincibleFrames = 120;
    int frames = 0;
    while (enemy.state == ENEMY_RETREAT) {
        enemy.RunSpecialStates();
        ++frames;
    }
    // The rise takes twenty frames, and 52.5 is the sum 5.0 + 4.75 + ... + 0.25: the upward speed
    // loses 0.25 a frame, and each frame moves before the speed changes.
    EXPECT_EQ(frames, 20);
    EXPECT_FLOAT_EQ(enemy.position.y, 200.0f - 52.5f);
    EXPECT_EQ(enemy.state, ENEMY_RETREAT_HOLD);
    // The remaining phases follow invincibleFrames, which the test sets by hand. The hold lasts
    // while it is above 60, the return starts at 60, and the enemy sinks by 0.85 a frame until it
    // reaches 0.
    enemy.invincibleFrames = 61;
    enemy.RunSpecialStates();
    EXPECT_EQ(enemy.state, ENEMY_RETREAT_HOLD);
    enemy.invincibleFrames = 60;
    enemy.RunSpecialStates();
    EXPECT_EQ(enemy.state, ENEMY_RETREAT_RETURN);
    const float y = enemy.position.y;
    enemy.invincibleFrames = 1;
    enemy.RunSpecialStates();
    EXPECT_EQ(enemy.state, ENEMY_RETREAT_RETURN);
    EXPECT_FLOAT_EQ(enemy.position.y, y + 0.85f);
    enemy.invincibleFrames = 0;
    enemy.RunSpecialStates();
    // When the return ends, the enemy goes back to whatever resumeState holds; 7 is simply a value
    // the test can recognise.
    EXPECT_EQ(enemy.state, 7);
    // Any other state is left alone.
    enemy.RunSpecialStates();
    EXPECT_EQ(enemy.state, 7);
}

TEST_F(EnemyBaseTest, DefeatSequenceTimingHoldsThePlayer) {
    FakePlayer player;
    CObjectRegistry::Add(KIND_PLAYER, &player);
    enemy.state = ENEMY_DEFEAT;
    enemy.facing = 1;
    enemy.animationMode = 3;
    enemy.hitFlash = 2;
    // The first call only prepares the sequence: it holds the player, resets facing and animation,
    // and hides the enemy. The fields were set to other values above so that each reset shows.
    enemy.RunSpecialStates();
    EXPECT_EQ(enemy.state, ENEMY_DEFEAT_FLASH);
    EXPECT_EQ(player.holdFlag, 1);
    EXPECT_EQ(enemy.facing, 0);
    EXPECT_EQ(enemy.animationMode, 0);
    EXPECT_EQ(enemy.alpha, 0);
    std::vector<int> whites;
    // The flash lasts 40 calls, and whiteAlpha rises by 255 / 40 = 6.375 in each, cut to a whole
    // number.
    for (int i = 0; i < 40; ++i) {
        ASSERT_EQ(enemy.state, ENEMY_DEFEAT_FLASH) << i;
        enemy.RunSpecialStates();
        whites.push_back(enemy.whiteAlpha);
        EXPECT_EQ(enemy.alpha, 255);
    }
    EXPECT_EQ(whites[0], 6);    // trunc(6.375)
    EXPECT_EQ(whites[39], 255); // 40 x 6.375
    EXPECT_EQ(enemy.state, ENEMY_DEFEAT_FADE);
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(enemy.state, ENEMY_DEFEAT_FADE) << i;
        enemy.RunSpecialStates();
        // The fade takes 255 / 20 = 12.75 off per call and then cuts: the first gives 242.25, so
        // 242, and the twentieth gives 0. Both alphas fall together.
        EXPECT_EQ(enemy.alpha, static_cast<int>(255.0f - (i + 1) * 12.75f));
        EXPECT_EQ(enemy.whiteAlpha, enemy.alpha);
    }
    EXPECT_EQ(enemy.alpha, 0);
    EXPECT_EQ(enemy.state, ENEMY_DEFEAT_END);
    // Reaching the end state does not yet report the defeat. One more call is needed, which marks
    // the enemy dead, sets BossState and queues the removal.
    EXPECT_EQ(BossState, BOSS_NONE);
    enemy.RunSpecialStates();
    EXPECT_EQ(enemy.state, OBJ_DEAD);
    EXPECT_EQ(BossState, BOSS_DEFEATED);
    CObjectRegistry::ApplyRemovals();
    EXPECT_TRUE(CObjectRegistry::List(KIND_ENEMY).empty());
}

TEST_F(EnemyBaseTest, DefeatWithoutARegisteredPlayer) {
    // Holding the player must be skipped when none is registered, and the sequence still moves on.
    enemy.state = ENEMY_DEFEAT;
    enemy.RunSpecialStates();
    EXPECT_EQ(enemy.state, ENEMY_DEFEAT_FLASH);
    Vector3 aim = CEnemyBase::AimPoint();
    EXPECT_EQ(aim.x, DEFAULT_AIM_X);
    EXPECT_EQ(aim.y, DEFAULT_AIM_Y);
    FakePlayer player;
    // Once a player is registered the aim follows it instead of the default point.
    player.position = Vector3{3.0f, 0.0f, 4.0f};
    CObjectRegistry::Add(KIND_PLAYER, &player);
    EXPECT_EQ(CEnemyBase::AimPoint().y, 4.0f);
}

TEST(EnemyBaseValues, TheLevelIsClampedWhateverTheSettingHolds) {
    // Each pair is the stored setting and the level expected from it: values below 0 become 0 and
    // values above 6 become 6.
    const std::pair<int, int> cases[] = {{-5, 0}, {0, 0}, {3, 3}, {6, 6}, {9, 6}, {INT32_MAX, 6}};
    for (auto [stored, level] : cases) {
        CSystemSettings::SetLevel(stored);
        EXPECT_EQ(CEnemyBase::Level(), level) << stored;
    }
    // The setting is global, so it is put back for tests that run later.
    CSystemSettings::SetLevel(LEVEL_NORMAL);
}

TEST(EnemyBaseValues, ItemKindsFromScriptValues) {
    // Values are cut toward zero, so 3.9 gives 3 and -1.5 gives -1. Results outside -1 to 3 become
    // -1, and NaN becomes 0. The huge values matter because converting a float that does not fit
    // an int is undefined in C++, so the range has to be tested before the cast.
    const std::pair<float, int> cases[] = {
        {-1.0f, -1}, {0.0f, 0},   {3.9f, 3},    {-1.5f, -1},        {4.0f, -1},
        {-2.0f, -1}, {1e30f, -1}, {-1e30f, -1}, {std::nanf(""), 0},
    };
    for (auto [value, kind] : cases) {
        EXPECT_EQ(CEnemyBase::ItemKindFromValue(value), kind) << value;
    }
}

} // namespace
} // namespace sorine
