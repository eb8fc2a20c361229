/*
 * Tests CBossSefa on two levels: its attack patterns called directly with a local ActionTimer, and
 * the whole boss stepped through its phases. Direct calls leave the bullets unmoved between them,
 * so pool counts and headings show exactly what a pattern fired, while the stepped tests watch
 * states, timers and position. Standing skips the entrance by writing state 7, and ClearBullets
 * has to run before a count or a heading list for it to start from nothing. A full fight driven by
 * a seeded generator comes last and is run twice to show that it repeats exactly.
 */
#include "game/cast/boss_sefa.h"

#include "game/engine/random.h"
#include "game/engine/system_settings.h"
#include "game/play/bullet.h"
#include "game/play/bullet_pool.h"
#include "game/play/hud.h"
#include "game/play/object_registry.h"
#include "game/play/score.h"
#include "tests/cast/boss_fixture.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

namespace sorine::cast::boss_test {
namespace {

using Attack = bool (CBossSefa::*)(ActionTimer*);

class BossSefaTest : public BossTest {
protected:
    CBossSefa* Spawn(int delay = 0) { return SpawnBoss<CBossSefaKind>(delay); }

    // A boss past its entrance at (289, 150), the player straight below.
    CBossSefa* Standing(float playerX = 289.0f) {
        // The player's x sets the aim and the side the boss drifts to. At the default 289 the
        // player is straight below, which is heading 1024 in a turn of 4096.
        AddPlayer(playerX, 500.0f);
        CBossSefa* boss = Spawn(0);
        if (boss != nullptr) {
            // Writing the state by hand means nothing of the entrance has run, so the timers are
            // those the spawn left.
            boss->state = 7;
            boss->position = Vector3{289.0f, 0.0f, 150.0f};
        }
        return boss;
    }

    static void ClearBullets(CBossSefa* boss) {
        CObjectRegistry::VanishBullets(KIND_ENEMY_BULLET, false, false);
        // Vanishing the bullets is not enough on its own: the pool is collected right away so that
        // its counts and free bullets are up to date before the next pattern.
        boss->Pool()->Collect();
    }

    static std::vector<CBullet*> Bullets() {
        std::vector<CBullet*> bullets;
        for (CGameObject* object : CObjectRegistry::List(KIND_ENEMY_BULLET)) {
            bullets.push_back(static_cast<CBullet*>(object));
        }
        return bullets;
    }

    static std::vector<int> Headings() {
        std::vector<int> headings;
        for (CBullet* bullet : Bullets()) {
            headings.push_back(bullet->heading);
        }
        return headings;
    }

    // Calls the pattern with a fresh record until it sets `end`; bullets of every call that
    // fired.
    static std::vector<int> RunPattern(CBossSefa* boss, Attack attack, int end, int limit = 400) {
        ClearBullets(boss);
        std::vector<int> fired;
        ActionTimer timer;
        timer.countdown = 0;
        // The limit turns a pattern that never sets its end value into a failed check after the
        // loop and not an endless run.
        for (int call = 0; call < limit; ++call) {
            const std::size_t before = boss->Pool()->ActiveCount();
            const bool ran = (boss->*attack)(&timer);
            // No bullet is updated between calls, so none can expire and the difference is just
            // what this call fired, children included.
            const int n = static_cast<int>(boss->Pool()->ActiveCount() - before);
            EXPECT_EQ(ran, n > 0) << "true exactly when it fired";
            if (ran) {
                fired.push_back(n);
            }
            if (timer.countdown == end) {
                break;
            }
        }
        EXPECT_EQ(timer.countdown, end);
        // A finished run must also reset the second counter, or the next run with the same record
        // would start partway through.
        EXPECT_EQ(timer.second, 0);
        return fired;
    }
};

TEST_F(BossSefaTest, PatternCensusAtEveryLevel) {
    CBossSefa* boss = Standing();
    ASSERT_NE(boss, nullptr);
    // The arrays are indexed by level, 0 to 6. A run is one call that fired, so a pattern can fire
    // the right total in the wrong number of volleys and still be caught.
    struct Census {
        const char* name;
        Attack attack;
        int end;
        std::array<int, 7> runs;
        std::array<int, 7> bullets; // over the whole run
    };
    // The totals can be worked out by hand. Attack0 at level 0 alternates fans of 8 and 7, so 6 *
    // 8 + 6 * 7 = 90. Attack3 fires L + 1 times with 3 (L + 1) bullets, so level 2 gives 3 * 9 =
    // 27. Attack4 counts the shells too: at level 0, 6 * 2 * (1 + 6) = 84. Attack5 fires 8 times
    // with 8 + L bullets.
    const Census table[] = {
        // Twelve half fans, every other one offset by half a step.
        {"Attack0",
         &CBossSefa::Attack0,
         300,
         {12, 12, 12, 12, 12, 12, 12},
         {90, 114, 126, 150, 186, 258, 378}},
        // One ring at level 0, else one ring per level.
        {"Attack1",
         &CBossSefa::Attack1,
         TIMER_STOPPED,
         {1, 1, 2, 3, 4, 5, 6},
         {32, 32, 74, 111, 172, 215, 312}},
        // Carriers, each with a ring of children.
        {"Attack2",
         &CBossSefa::Attack2,
         TIMER_STOPPED,
         {1, 1, 1, 1, 1, 1, 1},
         {10, 18, 36, 68, 102, 198, 520}},
        {"Attack3",
         &CBossSefa::Attack3,
         TIMER_STOPPED,
         {1, 2, 3, 4, 5, 6, 7},
         {3, 12, 27, 48, 75, 108, 147}},
        // L + 2 shells of 3 L + 6 children, six times.
        {"Attack4",
         &CBossSefa::Attack4,
         TIMER_STOPPED,
         {6, 6, 6, 6, 6, 6, 6},
         {84, 180, 312, 480, 684, 924, 1200}},
        {"Attack5",
         &CBossSefa::Attack5,
         TIMER_STOPPED,
         {8, 8, 8, 8, 8, 8, 8},
         {64, 72, 80, 88, 96, 104, 112}},
    };
    for (const Census& census : table) {
        for (int level = 0; level < 7; ++level) {
            SCOPED_TRACE(::testing::Message() << census.name << " level " << level);
            // The boss is reused for all levels, so the patterns have to read the level when
            // called and not when the boss was spawned.
            SetLevel(level);
            const std::vector<int> fired = RunPattern(boss, census.attack, census.end);
            EXPECT_EQ(static_cast<int>(fired.size()), census.runs[static_cast<std::size_t>(level)]);
            int total = 0;
            for (int n : fired) {
                total += n;
            }
            EXPECT_EQ(total, census.bullets[static_cast<std::size_t>(level)]);
        }
    }
}

TEST_F(BossSefaTest, FanAndRingAngles) {
    CBossSefa* boss = Standing();
    ASSERT_NE(boss, nullptr);
    SetLevel(0);
    ClearBullets(boss);
    ActionTimer fan;
    fan.countdown = 0;
    EXPECT_TRUE(boss->Attack0(&fan)) << "the first call fires";
    EXPECT_EQ(Headings(), (std::vector<int>{0, 256, 512, 768, 1024, 1280, 1536, 1792}));
    // Fifteen silent calls and then a shot put the fans 16 calls apart. The bullets of the first
    // fan are cleared in between so that the next headings belong to the second fan alone.
    for (int call = 0; call < 15; ++call) {
        EXPECT_FALSE(boss->Attack0(&fan));
    }
    ClearBullets(boss);
    EXPECT_TRUE(boss->Attack0(&fan));
    EXPECT_EQ(Headings(), (std::vector<int>{128, 384, 640, 896, 1152, 1408, 1664}))
        << "the offset fan stops short of 2048 - 128";
    // The pattern runs on a local record but arms the boss's own timer 1, and it must not do so
    // before the last fan. That is why this is checked both here and after the loop.
    EXPECT_EQ(boss->timers[1].countdown, TIMER_STOPPED);
    while (fan.countdown == 0) {
        boss->Attack0(&fan);
    }
    EXPECT_EQ(fan.countdown, 300);
    EXPECT_EQ(boss->timers[1].countdown, 30) << "the finished fans arm the rings";

    SetLevel(6);
    ClearBullets(boss);
    ActionTimer ring;
    boss->Attack1(&ring);
    const std::vector<int> headings = Headings();
    ASSERT_EQ(headings.size(), 52u);
    // A last heading of 4080 is 51 * 80, which fits 52 bullets at steps of 80 from 0. The closing
    // gap is then 16 and not 80.
    EXPECT_EQ(headings.back(), 4080);
    EXPECT_FLOAT_EQ(Bullets().front()->speed, 1.0f);

    // The aimed fan of level 0: aim - 896, aim, aim + 896, slowing from 2.5 to 1.25.
    SetLevel(0);
    ClearBullets(boss);
    ActionTimer aimed;
    boss->Attack3(&aimed);
    EXPECT_EQ(Headings(), (std::vector<int>{1024 - 896, 1024, 1024 + 896}));
    const CBullet* first = Bullets().front();
    // The end speed is rebuilt as the start speed minus the change per frame times the number of
    // frames. The tolerance takes up the rounding of that product.
    EXPECT_NEAR(first->speed - first->speedRampDelta * static_cast<float>(first->speedRampFrames),
                1.25f, 1e-5f);
}

TEST_F(BossSefaTest, CarriersReleaseOrbitingChildrenWhereTheyEnd) {
    CBossSefa* boss = Standing();
    ASSERT_NE(boss, nullptr);
    SetLevel(0);
    ClearBullets(boss);
    ActionTimer timer;
    timer.countdown = 0;
    boss->Attack2(&timer);
    EXPECT_EQ(timer.countdown, TIMER_STOPPED);
    std::vector<CBullet*> carriers;
    std::vector<CBullet*> children;
    for (CBullet* bullet : Bullets()) {
        (bullet->graphic == 13 ? carriers : children).push_back(bullet);
    }
    ASSERT_EQ(carriers.size(), 2u);
    ASSERT_EQ(children.size(), 8u);
    // Lanes k = 0..3 by index: spin 16, 12, 8, 4 slowing to 2.
    for (std::size_t i = 0; i < children.size(); ++i) {
        const CBullet* child = children[i];
        EXPECT_EQ(child->graphic, 25);
        EXPECT_EQ(child->state, BULLET_ORBIT);
        EXPECT_EQ(child->startDelay, 125);
        constexpr std::array<int, 4> kSpin = {16, 12, 8, 4};
        // Children are listed four to a carrier, so i % 4 is the lane and i < 4 further down picks
        // the first carrier. A lane at spin 16 has 14 changes to go before it reaches 2, and the
        // lane at 4 has two.
        EXPECT_EQ(child->angularSpeed, kSpin[i % 4]);
        EXPECT_EQ(child->SpinChangeCount(), kSpin[i % 4] - 2);
    }
    Vector3 lastPlace[2];
    for (int frame = 0; frame < 90; ++frame) {
        for (int c = 0; c < 2; ++c) {
            // The place is read before each update and only while the carrier is active, so the
            // value kept at the end is where it stood when its last update began. The children
            // must orbit that point.
            if (carriers[static_cast<std::size_t>(c)]->IsActive()) {
                lastPlace[c] = carriers[static_cast<std::size_t>(c)]->position;
            }
        }
        CObjectRegistry::UpdateBulletsAndItems();
        CObjectRegistry::ApplyRemovals();
    }
    for (CBullet* carrier : carriers) {
        EXPECT_FALSE(carrier->IsActive()) << "a carrier lives 90 frames";
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
        const Vector3 centre = children[i]->orbitCentre;
        const Vector3 expected = lastPlace[i < 4 ? 0 : 1];
        EXPECT_FLOAT_EQ(centre.x, expected.x) << i;
        EXPECT_FLOAT_EQ(centre.y, expected.y) << i;
        // The delay began at 125 but is 0 after 90 updates, so the carrier's end releases the
        // children early and they do not wait the delay out.
        EXPECT_EQ(children[i]->startDelay, 0);
    }
    // The fastest lane spins down to 2 steps a frame: 14 steps, from 40 frames on every 10.
    for (int frame = 0; frame < 40 + 13 * 10; ++frame) {
        CObjectRegistry::UpdateBulletsAndItems();
        CObjectRegistry::ApplyRemovals();
    }
    // The child may have left play by now, in which case its spin is no longer checked.
    if (children[0]->IsActive()) {
        EXPECT_EQ(children[0]->angularSpeed, 2);
    }

    // With no free bullet for a carrier the run ends and the pattern stops.
    ClearBullets(boss);
    // Taking until null leaves nothing free, so the very first carrier finds no bullet. The call
    // still returns true although it fired nothing, unlike the rule RunPattern checks with bullets
    // to spare.
    while (boss->Pool()->Take() != nullptr) {
    }
    ActionTimer empty;
    empty.countdown = 0;
    EXPECT_TRUE(boss->Attack2(&empty));
    EXPECT_EQ(empty.countdown, TIMER_STOPPED);
}

TEST_F(BossSefaTest, ShellsBurstIntoChildrenFlyingTheirOwnWays) {
    CBossSefa* boss = Standing();
    ASSERT_NE(boss, nullptr);
    SetLevel(0);
    ClearBullets(boss);
    ActionTimer timer;
    boss->Attack4(&timer);
    std::vector<CBullet*> shells;
    std::vector<CBullet*> children;
    for (CBullet* bullet : Bullets()) {
        (bullet->graphic == 43 ? shells : children).push_back(bullet);
    }
    ASSERT_EQ(shells.size(), 2u);
    ASSERT_EQ(children.size(), 12u);
    for (const CBullet* shell : shells) {
        // The lifetime is drawn from 30 to 44 frames, so the 46 updates below outlast the
        // longest-lived shell and every child checked has been released.
        EXPECT_GE(shell->lifetime, 30);
        EXPECT_LT(shell->lifetime, 45);
        EXPECT_GE(shell->speed, 4.0f);
        EXPECT_LT(shell->speed, 6.0f);
        EXPECT_EQ(shell->ChildCount(), 6u);
    }
    // Six children over five steps of 4096 / 5: the last lies next to the first.
    const int first = children[0]->heading;
    for (int k = 0; k < 6; ++k) {
        // The step is cut to a whole number: 4096 / 5 is 819. The sixth child is at first + 4095,
        // one unit short of the first, and the mask wraps headings that pass a full turn.
        EXPECT_EQ(children[static_cast<std::size_t>(k)]->heading, (first + k * 819) & 4095);
        EXPECT_GE(children[static_cast<std::size_t>(k)]->graphic, 20);
        EXPECT_LE(children[static_cast<std::size_t>(k)]->graphic, 23);
    }
    for (int frame = 0; frame < 46; ++frame) {
        CObjectRegistry::UpdateBulletsAndItems();
        CObjectRegistry::ApplyRemovals();
    }
    for (std::size_t k = 0; k < 6; ++k) {
        const CBullet* child = children[k];
        ASSERT_TRUE(child->IsActive()) << k;
        EXPECT_EQ(child->heading, (first + static_cast<int>(k) * 819) & 4095)
            << "keeps its own way";
        EXPECT_GT(child->speed, 0.0f);
        // The small margin allows for rounding where a child's speed has been ramped up to 1.25.
        EXPECT_LE(child->speed, 1.25f + 1e-4f);
    }
}

// An empty pool ends the volley at the first missing bullet: the generator is drawn for that
// bullet and no further, so a run stays reproducible however full the pool is.
TEST_F(BossSefaTest, EmptyPoolEndsTheVolleyWithoutFurtherDraws) {
    CBossSefa* boss = Standing();
    ASSERT_NE(boss, nullptr);
    SetLevel(2);
    struct Case {
        Attack attack;
        std::size_t freeBullets;
        int draws;
    };
    // Attack5: one draw for the bullet that fires, one for the one that finds none. Attack4:
    // four draws (angle, lifetime, speed, child graphic) for the shell that fires childless and
    // four for the shell that finds none.
    const Case cases[] = {{&CBossSefa::Attack5, 1, 2}, {&CBossSefa::Attack4, 1, 8}};
    for (const Case& c : cases) {
        ClearBullets(boss);
        // Bullets are taken and never fired, which leaves exactly the wanted number free without
        // drawing from the generator.
        while (boss->Pool()->FreeCount() > c.freeBullets) {
            boss->Pool()->Take();
        }
        RandomGenerator.Seed(1234u);
        // A second generator with the same seed is advanced by the expected number of draws. If
        // the next values of both agree, the pattern drew that many; one draw more or less would
        // put them out of step.
        CRandom reference;
        reference.Seed(1234u);
        for (int k = 0; k < c.draws; ++k) {
            reference.Next();
        }
        ActionTimer timer;
        timer.countdown = 0;
        EXPECT_TRUE((boss->*c.attack)(&timer));
        EXPECT_EQ(RandomGenerator.Next(), reference.Next()) << c.draws;
        EXPECT_EQ(boss->Pool()->FreeCount(), 0u);
        // A volley cut short still counts as fired, so a full pool changes how many bullets appear
        // but not how long the pattern runs.
        EXPECT_EQ(timer.second, 1) << "the record moves on as usual";
    }
}

TEST_F(BossSefaTest, StandThenDiamondDriftBackToTheStart) {
    struct Case {
        float playerX;
        int heading;
        int turn;
        std::array<int, 4> legs;
    };
    // Each leg turns the heading by 1024 times the turn, wrapped at 4096: from 2560 with turn 1
    // come 3584, then 4608 - 4096 = 512, then 1536. Opposite legs differ by 2048, half a turn, so
    // they cancel and the boss ends where it began. A player level with the boss counts as the
    // other side and gives turn -1.
    for (const Case& c : {Case{100.0f, 2560, 1, {2560, 3584, 512, 1536}},
                          Case{289.0f, 3584, -1, {3584, 2560, 1536, 512}}}) {
        SCOPED_TRACE(c.playerX);
        CBossSefa* boss = Standing(c.playerX);
        ASSERT_NE(boss, nullptr);
        ASSERT_TRUE(StepUntilState(boss, 8, 300));
        EXPECT_EQ(boss->timers[0].countdown, 300);
        EXPECT_EQ(boss->driftHeading, c.heading);
        EXPECT_EQ(boss->stepValue, c.turn);
        const Vector3 start = boss->position;
        std::vector<int> headings;
        for (int frame = 0; frame < 240; ++frame) {
            // The heading is read before the step, at frames 0, 60, 120 and 180, so each sample is
            // the one its leg is about to fly.
            if (frame % 60 == 0) {
                headings.push_back(boss->driftHeading);
            }
            Step();
        }
        EXPECT_EQ(boss->state, 7);
        EXPECT_EQ(headings, (std::vector<int>(c.legs.begin(), c.legs.end())));
        EXPECT_NEAR(boss->position.x, start.x, 0.01f);
        EXPECT_NEAR(boss->position.y, start.y, 0.01f);
        EXPECT_LT(boss->Pool()->ActiveCount(), 2048u);
        EXPECT_EQ(boss->timers[1].countdown, TIMER_STOPPED) << "the ring ran during the drift";
        // The next case adds its own player and boss, so the first pair has to leave the registry
        // before it starts.
        CObjectRegistry::ClearAll();
    }
}

TEST_F(BossSefaTest, SecondBarReturnsHomeAndAlternatesCarriersAndAimedFans) {
    CBossSefa* boss = Standing();
    ASSERT_NE(boss, nullptr);
    boss->position = Vector3{200.0f, 0.0f, 120.0f};
    boss->timers[1].countdown = 5;
    // 300 - 120 would be 180, but the damage stops at the second bar's edge, 200. Damage itself
    // does not touch the timers; the step that follows enters state 13 and stops them all.
    boss->Damage(120.0f);
    EXPECT_EQ(boss->life, 200.0f);
    EXPECT_EQ(boss->timers[0].countdown, 0) << "a crossing keeps the timers";
    Step();
    EXPECT_EQ(boss->state, 13);
    for (const ActionTimer& timer : boss->timers) {
        EXPECT_EQ(timer.countdown, TIMER_STOPPED);
    }
    EXPECT_EQ(boss->invulnerable, 1);
    ASSERT_TRUE(StepUntilState(boss, 14, 200));
    EXPECT_EQ(boss->invulnerable, 0);
    EXPECT_NEAR(boss->position.x, 289.0f, 2.0f);
    EXPECT_NEAR(boss->position.y, 250.0f, 2.0f);
    std::vector<int> states;
    std::set<int> graphics;
    // The sum is one round of states 14 to 17 in frames, taken twice so that the return to 14 and
    // a second round are seen.
    for (int frame = 0; frame < 2 * (2 + 60 + 30 + 90); ++frame) {
        Step();
        if (states.empty() || states.back() != boss->state) {
            states.push_back(boss->state);
        }
        for (CBullet* bullet : Bullets()) {
            graphics.insert(bullet->graphic);
        }
    }
    const std::vector<int> cycle = {15, 16, 17, 14, 15, 16, 17, 14};
    ASSERT_GE(states.size(), cycle.size());
    EXPECT_EQ(std::vector<int>(states.begin(), states.begin() + 8), cycle);
    // 13 and 25 are the carriers and their children. The shells of Attack4 also use 43, but none
    // of their children's graphics, 20 to 23, is in the set, so 43 stands for the aimed fans here.
    EXPECT_EQ(graphics, (std::set<int>{13, 25, 43}));
}

TEST_F(BossSefaTest, LastBarStandsStillAndFiresTwoFramesAfterTheBreakWithoutCutIn) {
    CSystemSettings::SetCutIn(0);
    CBossSefa* boss = Standing();
    ASSERT_NE(boss, nullptr);
    boss->barFlags = {0, 0, 1};
    boss->life = 150.0f;
    boss->state = 15;
    // The place is deliberately not the home point: were the boss to fly home after this break, as
    // it does after the second bar, the position checks below would fail.
    boss->position = Vector3{250.0f, 0.0f, 260.0f};
    // 150 - 60 = 90 takes the life below the last bar's edge at 100, which starts the break on the
    // next step.
    boss->Damage(60.0f);
    ClearBullets(boss);
    Step();
    EXPECT_EQ(boss->state, 23) << "the break";
    EXPECT_EQ(boss->Pool()->ActiveCount(), 0u);
    Step();
    EXPECT_EQ(boss->state, 24);
    EXPECT_EQ(boss->Pool()->ActiveCount(), 0u);
    Step();
    EXPECT_GT(boss->Pool()->ActiveCount(), 0u) << "the shells";
    std::set<int> states;
    for (int frame = 0; frame < 600; ++frame) {
        Step();
        states.insert(boss->state);
        EXPECT_FLOAT_EQ(boss->position.x, 250.0f);
        EXPECT_FLOAT_EQ(boss->position.y, 260.0f);
    }
    // 600 steps cover the loop of the last phase, and no drift or flight state may turn up among
    // them.
    EXPECT_EQ(states, (std::set<int>{24, 25, 26, 27}));
}

TEST_F(BossSefaTest, CutInHoldsTheLastPhaseInvulnerable) {
    CBossSefa* boss = Standing();
    ASSERT_NE(boss, nullptr);
    boss->barFlags = {0, 0, 1};
    boss->life = 100.0f;
    // Starting at 22 enters the break without any damage, so the invulnerability seen next comes
    // from the state and not from a hit.
    boss->state = 22;
    Step();
    EXPECT_EQ(boss->state, 23);
    EXPECT_EQ(boss->invulnerable, 1);
    ASSERT_TRUE(StepUntilState(boss, 24, 200));
    EXPECT_EQ(boss->invulnerable, 0);
}

class SefaFightTest : public BossSefaTest {
protected:
    struct Result {
        bool defeated = false;
        std::vector<std::uint64_t> trace;
        std::set<int> states;
    };

    // Plays one fight from a fixed seed with one shot of power 1 every fourth frame, and keeps one
    // number per frame for comparison. If the spawn fails, the result comes back with defeated
    // still false. 20000 frames is the cap for a boss that cannot be beaten.
    Result Fight(std::uint32_t seed) {
        RandomGenerator.Seed(seed);
        Result result;
        AddPlayer(220.0f, 500.0f);
        CBossSefa* boss = Spawn(10);
        if (boss == nullptr) {
            return result;
        }
        for (int frame = 0; frame < 20000 && !result.defeated; ++frame) {
            Step();
            result.states.insert(boss->state);
            if (frame % 4 == 0) {
                HitShape shot;
                shot.flags = SHAPE_CIRCLES;
                shot.circleCount = 1;
                shot.circleCentres[0] = boss->position;
                shot.circleRadii[0] = 4.0f;
                shot.power = 1.0f;
                CObjectRegistry::HitTest(KIND_ENEMY, &shot, HIT_STOP_AT_FIRST);
            }
            std::uint64_t value = static_cast<std::uint64_t>(boss->state);
            // State, position and bullet count are folded into one value by multiplying and
            // adding; unsigned overflow wraps and does no harm. Scaling by 64 lets movements of a
            // 64th of a unit show in the trace.
            value = value * 1000003u + static_cast<std::uint64_t>(boss->position.x * 64.0f);
            value = value * 1000003u + static_cast<std::uint64_t>(boss->position.y * 64.0f);
            value = value * 1000003u + boss->Pool()->ActiveCount();
            result.trace.push_back(value);
            result.defeated = BossState == BOSS_DEFEATED;
        }
        return result;
    }
};

TEST_F(SefaFightTest, SteadyDamageReachesTheDefeatAndRepeatsExactly) {
    SetLevel(4);
    const Result first = Fight(5);
    ASSERT_TRUE(first.defeated);
    for (int state : {7, 8, 13, 14, 15, 16, 17, 23, 24, 25, 26, 27, ENEMY_DEFEAT_FADE}) {
        EXPECT_TRUE(first.states.count(state)) << state;
    }
    // Each bar break here moves the boss to a new phase, so the plain retreat must not be seen at
    // all.
    EXPECT_EQ(first.states.count(ENEMY_RETREAT), 0u) << "every break takes the state over";
    EXPECT_GE(GetScore(), BOSS_DEFEAT_SCORE_HIGH);

    CObjectRegistry::ClearAll();
    ResetGameScore();
    // Fight stops as soon as BossState is BOSS_DEFEATED, so the value left by the first fight is
    // reset, along with the registry and the score, to give the second the same start.
    BossState = BOSS_NONE;
    const Result second = Fight(5);
    EXPECT_EQ(second.trace, first.trace);
}

} // namespace
} // namespace sorine::cast::boss_test
