/*
 * Follows the pirelle knight through its sweep, in which two magic circles cross the field in
 * opposite directions and shoot. RunCycle steps a battle through one cycle and sorts the new shots
 * by heading, and the pace test reads the start, the end and the gaps from the frames it records.
 * The path test checks the circles before and after the sweep, then calls both attacks directly
 * with a timer that is due.
 */
#include "tests/cast/knights_fixture.h"

#include "game/play/bullet.h"

#include <functional>
#include <vector>

namespace sorine::cast::boss_test {
namespace {

using KnightPirelleTest = KnightsTest;

// Frames count from 1 within one RunCycle; -1 means that the state has not been seen.
struct Sweep {
    std::vector<int> topShots; // frames of the top sweeper's shots
    std::vector<int> bottomShots;
    int sweepStart = -1;
    int sweepEnd = -1;
};

// Runs one full cycle of the pirelle knight from state 12, with the other knights off.
Sweep RunCycle(CKnightsBattle& battle, const std::function<void()>& step) {
    battle.morkel.state = battle.odra.state = battle.talvenna.state = OBJ_DEAD;
    CKnightPirelle& pirelle = battle.pirelle;
    CObjectRegistry::VanishBullets(KIND_ENEMY_BULLET, false, false);
    CObjectRegistry::ApplyRemovals();
    pirelle.Pool()->Collect();
    Sweep sweep;
    // One frame to enter the cycle, 90 before the sweep, 187 of sweep and 120 after it make 398.
    // The length must match the cycle, or the closing check for state 12 fails and the next cycle
    // starts out of step.
    for (int frame = 1; frame <= 1 + 90 + 187 + 120; ++frame) {
        const std::size_t before = pirelle.Pool()->ActiveCount();
        step();
        if (pirelle.state == 14 && sweep.sweepStart < 0) {
            sweep.sweepStart = frame;
        }
        if (pirelle.state == 15 && sweep.sweepEnd < 0) {
            sweep.sweepEnd = frame;
        }
        // No shot of a sweep leaves the field within the sweep, so the pool only grows, and the
        // newest bullets tell which sweeper fired.
        if (pirelle.Pool()->ActiveCount() > before) {
            const std::vector<CGameObject*>& list = CObjectRegistry::List(KIND_ENEMY_BULLET);
            const std::size_t fired = pirelle.Pool()->ActiveCount() - before;
            // New bullets stand at the end of the list: with 5 active before the step and 7 after
            // it, the last two are read.
            for (std::size_t i = list.size() - fired; i < list.size(); ++i) {
                auto* bullet = static_cast<CBullet*>(list[i]);
                (bullet->heading == 1024 ? sweep.topShots : sweep.bottomShots).push_back(frame);
            }
        }
    }
    EXPECT_EQ(pirelle.state, 12);
    return sweep;
}

TEST_F(KnightPirelleTest, SweepersFireOnlyWhileSweepingAtTheLevelsPace) {
    struct Case {
        int level;
        int shortest;
        int longest;
    };
    CKnightsBattle* battle = FightingBattle();
    ASSERT_NE(battle, nullptr);
    // Each cycle ends where the next begins, so one battle serves both levels.
    for (const Case& c : {Case{0, 17, 24}, Case{6, 5, 12}}) {
        SCOPED_TRACE(c.level);
        SetLevel(c.level);
        const Sweep sweep = RunCycle(*battle, [this] { StepBattle(); });
        EXPECT_EQ(sweep.sweepStart, 91);
        EXPECT_EQ(sweep.sweepEnd, 91 + 187);
        for (const std::vector<int>* shots : {&sweep.topShots, &sweep.bottomShots}) {
            // Reading the front and back needs a list that is not empty, and two shots are the
            // fewest that give a gap.
            ASSERT_GE(shots->size(), 2u);
            // With the sweep starting at frame 91, the first shot must fall on frames 92 to 99.
            EXPECT_GT(shots->front(), sweep.sweepStart);
            EXPECT_LE(shots->front(), sweep.sweepStart + 8);
            EXPECT_LE(shots->back(), sweep.sweepEnd);
            for (std::size_t i = 1; i < shots->size(); ++i) {
                const int gap = (*shots)[i] - (*shots)[i - 1];
                EXPECT_GE(gap, c.shortest);
                EXPECT_LE(gap, c.longest);
            }
        }
    }
}

TEST_F(KnightPirelleTest, SweepPathAndShots) {
    CKnightsBattle* battle = FightingBattle();
    ASSERT_NE(battle, nullptr);
    battle->morkel.state = battle->odra.state = battle->talvenna.state = OBJ_DEAD;
    CKnightPirelle& pirelle = battle->pirelle;
    StepBattle();
    // Held by reference, so the checks after the sweep see where the circles have moved to.
    CMagicCircle& top = *pirelle.Circle(0);
    CMagicCircle& bottom = *pirelle.Circle(1);
    EXPECT_FLOAT_EQ(top.position.x, 55.0f);
    EXPECT_FLOAT_EQ(top.position.y, 40.0f);
    EXPECT_EQ(top.spin, 48);
    EXPECT_EQ(top.GetFadeInFrames(), 16);
    EXPECT_FLOAT_EQ(bottom.position.x, 524.0f);
    EXPECT_FLOAT_EQ(bottom.position.y, 560.0f);
    EXPECT_EQ(bottom.spin, -48);
    ASSERT_GE(StepUntil(pirelle, 15, 400), 0);
    // 187 frames of 2.5 make 467.5, so the top circle ends at x 522.5 and the bottom one at 56.5.
    EXPECT_FLOAT_EQ(top.position.x, 55.0f + 2.5f * 187.0f);
    EXPECT_FLOAT_EQ(bottom.position.x, 524.0f - 2.5f * 187.0f);
    EXPECT_EQ(pirelle.timers[0].countdown, TIMER_STOPPED);
    EXPECT_EQ(pirelle.timers[1].countdown, TIMER_STOPPED);
    EXPECT_FLOAT_EQ(pirelle.position.x, 289.0f);
    EXPECT_FLOAT_EQ(pirelle.position.y, 45.0f);

    // One shot of each sweeper: straight down slowing by 0.75, straight up slowing by 1.05.
    CObjectRegistry::VanishBullets(KIND_ENEMY_BULLET, false, false);
    pirelle.Pool()->Collect();
    struct Case {
        // A pointer to member lets one loop body run both attacks.
        bool (CKnightPirelle::*attack)(ActionTimer*);
        int heading;
        float slowBy;
        const CMagicCircle* from;
    };
    for (const Case& c : {Case{&CKnightPirelle::Attack0, 1024, 0.75f, &top},
                          Case{&CKnightPirelle::Attack1, 3072, 1.05f, &bottom}}) {
        ActionTimer timer;
        timer.countdown = 0;
        // Counted anew for each attack, so bullets already in the pool do not disturb the check
        // for exactly one shot.
        const std::size_t before = pirelle.Pool()->ActiveCount();
        EXPECT_TRUE((pirelle.*c.attack)(&timer));
        ASSERT_EQ(pirelle.Pool()->ActiveCount(), before + 1);
        const auto* bullet =
            static_cast<const CBullet*>(CObjectRegistry::List(KIND_ENEMY_BULLET).back());
        EXPECT_EQ(bullet->heading, c.heading);
        EXPECT_EQ(bullet->graphic, 18);
        EXPECT_FLOAT_EQ(bullet->speed, 3.0f);
        EXPECT_GE(bullet->speedRampFrames, 45);
        EXPECT_LT(bullet->speedRampFrames, 90);
        // The ramp may last 45 to 89 frames, so the delta alone is not fixed, only its product
        // with the frames: 3.0 falls to 2.25 for the top shot and to 1.95 for the bottom one.
        EXPECT_NEAR(bullet->speedRampDelta * static_cast<float>(bullet->speedRampFrames), c.slowBy,
                    1e-4f);
        EXPECT_FLOAT_EQ(bullet->position.x, c.from->position.x);
        // The attack sets the timer again itself. A countdown of 16 to 23 fits the gaps of 17 to
        // 24 frames in the level 0 case above, one frame more than the countdown.
        EXPECT_GE(timer.countdown, 16);
        EXPECT_LE(timer.countdown, 23);
    }
}

} // namespace
} // namespace sorine::cast::boss_test
