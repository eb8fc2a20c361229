/*
 * Checks the boss Aldwenby from loading to defeat. The fixture makes the kind, which loads the
 * shared files and spawns the boss, and steps it together with the registry's bullets. Some tests
 * enter a phase through the entrance or by damage, others set the state number or position and
 * call one pattern directly. A pattern keeps its counters in an ActionTimer and leaves there the
 * wait before its next call, or TIMER_STOPPED at its end. Angles are 4096 units a turn, and y
 * grows downward.
 */
#include "game/cast/boss_aldwenby.h"
#include "game/cast/boss_kinds.h"

#include "game/engine/math_tables.h"
#include "game/engine/resource_cache.h"
#include "game/engine/sound_effect.h"
#include "game/engine/sprite.h"
#include "game/engine/system_settings.h"
#include "game/play/bullet.h"
#include "game/play/enemy_roster.h"
#include "game/play/hud.h"
#include "game/play/object_registry.h"
#include "game/play/particle_pool.h"
#include "game/play/score.h"
#include "platform/testing.h"
#include "tests/cast/boss_fixture.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace sorine::cast::boss_test {
namespace {

// Name and size of one picture, kept so that a test can remove the file and AddFile can bring it
// back at the same size.
struct AddedPicture {
    const char* name;
    int width;
    int height;
};

constexpr AddedPicture kPictures[] = {
    {"aldwenby.bmp", 300, 160},         {"aldwenby_a.bmp", 300, 160},
    {"aldwenbey_magic.bmp", 180, 90},   {"bom03.bmp", 860, 600},
    {"aldwenby_cutin01.bmp", 540, 260}, {"magicefecct01.bmp", 64, 64},
    {"magicefecct02.bmp", 64, 64},      {"magicefecct03.bmp", 64, 64},
    {"magicefecct04.bmp", 64, 64},      {"magicefecct05.bmp", 64, 64},
};
constexpr const char* kVoices[] = {"ald_01.ogg", "ald_02.ogg", "ald_03.ogg", "ald_04.ogg"};

using Attack = bool (CBossAldwenby::*)(ActionTimer*);

// The bullets in the order of the registry's list; tests index the result, so they rely on that
// being the order of firing.
std::vector<CBullet*> EnemyBullets() {
    std::vector<CBullet*> bullets;
    for (CGameObject* object : CObjectRegistry::List(KIND_ENEMY_BULLET)) {
        bullets.push_back(static_cast<CBullet*>(object));
    }
    return bullets;
}

float Distance(const Vector3& a, const Vector3& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Holds the boss kind and, for the tests that count particles, a particle pool. A boss pointer
// belongs to the kind it came from: Spawn replaces the kind, so a pointer from an earlier call
// must not be used after it.
class BossAldwenbyTest : public BossTest {
protected:
    static void SetUpTestSuite() {
        BossTest::SetUpTestSuite();
        AddFiles();
    }

    void TearDown() override {
        // The registry lists plain pointers, so it is emptied before the objects it points to go.
        CObjectRegistry::ClearAll();
        aldwenby_.reset();
        particles_.reset();
        BossTest::TearDown();
    }

    static void AddFiles() {
        for (const AddedPicture& picture : kPictures) {
            AddPicture(picture.name, picture.width, picture.height);
        }
        for (const char* voice : kVoices) {
            AddSound(voice);
        }
    }

    // Brings back one file of the lists above.
    static void AddFile(const std::string& name) {
        for (const AddedPicture& picture : kPictures) {
            if (name == picture.name) {
                AddPicture(picture.name, picture.width, picture.height);
                return;
            }
        }
        AddSound(name);
    }

    CBossAldwenby* Spawn(int delay = 0) {
        // A new kind for every call, so an earlier boss or a failed load leaves nothing behind in
        // it. On failure the kind stays in aldwenby_, where a test can still look at it.
        aldwenby_ = std::make_unique<CBossAldwenbyKind>();
        if (!aldwenby_->Load() || !aldwenby_->SpawnDelayed(delay)) {
            return nullptr;
        }
        return aldwenby_->Newest();
    }

    void StepFrame() {
        // One game frame as the tests know it: bosses first, then bullets and items, and removals
        // last, when both walks are over.
        aldwenby_->UpdateAll();
        CObjectRegistry::UpdateBulletsAndItems();
        CObjectRegistry::ApplyRemovals();
    }

    // Steps until the boss is in `state`; false after `limit` frames.
    bool StepTo(CBossAldwenby* boss, int state, int limit) {
        // No frame runs if the boss is already in the state. The check comes between frames, so a
        // state entered and left within one frame is missed.
        for (int i = 0; i < limit && boss->state != state; ++i) {
            StepFrame();
        }
        return boss->state == state;
    }

    // Through the entrance into the first phase, the player below the boss.
    CBossAldwenby* Fighting() {
        // The player shares the boss's x of 289, so a shot aimed from the boss's centre goes
        // straight down.
        AddPlayer(289.0f, 500.0f);
        CBossAldwenby* boss = Spawn(0);
        // State 14 is where the entrance ends and the fight starts.
        if (boss != nullptr && !StepTo(boss, 14, 200)) {
            return nullptr;
        }
        return boss;
    }

    // A boss that stands at (289, 200) outside any state, to call its patterns directly.
    CBossAldwenby* Standing() {
        AddPlayer(289.0f, 500.0f);
        CBossAldwenby* boss = Spawn(0);
        if (boss != nullptr) {
            boss->state = 14;
            // Vector3 takes y as its third initialiser: this is x 289, y 200. The entrance is
            // skipped, so its circles have not been opened.
            boss->position = Vector3{289.0f, 0.0f, 200.0f};
        }
        return boss;
    }

    // Calls the pattern with a fresh started record until it stops itself; per call the
    // bullets it took from the pool and the countdown it left.
    struct Run {
        std::vector<int> fired;
        std::vector<int> countdowns;
    };
    static Run RunPattern(CBossAldwenby* boss, Attack attack, int limit = 400) {
        Run run;
        // The calls follow each other directly and the waits are just recorded, so fired.size()
        // counts calls, not frames. No bullet is updated meanwhile, which makes the rise of
        // ActiveCount the shots of that call. The limit ends a pattern that fails to stop.
        ActionTimer timer;
        timer.countdown = 0;
        for (int call = 0; call < limit && timer.countdown != TIMER_STOPPED; ++call) {
            const std::size_t before = boss->Pool()->ActiveCount();
            (boss->*attack)(&timer);
            run.fired.push_back(static_cast<int>(boss->Pool()->ActiveCount() - before));
            run.countdowns.push_back(timer.countdown);
        }
        return run;
    }

    int ActiveCircles(CBossAldwenby* boss, int first, int last) {
        // Both ends count; circles 0 to 7 are the inner ones and 8 to 15 the ring.
        int active = 0;
        for (int i = first; i <= last; ++i) {
            active += boss->Circle(i)->IsActive() ? 1 : 0;
        }
        return active;
    }

    void MakeParticles() {
        particles_ = std::make_unique<CParticlePool>();
        ASSERT_TRUE(particles_->Create(512));
    }

    std::unique_ptr<CBossAldwenbyKind> aldwenby_;
    std::unique_ptr<CParticlePool> particles_;
};

TEST_F(BossAldwenbyTest, LoadsItsFilesAndStartsAboveTheField) {
    CBossAldwenby* boss = Spawn(25);
    ASSERT_NE(boss, nullptr);
    EXPECT_FLOAT_EQ(boss->life, 300.0f);
    EXPECT_EQ(boss->Pool()->Size(), 2048);
    // The last slot stands for the pool: if slot 2047 is set up, the filling reached the end.
    EXPECT_EQ(boss->Pool()->At(2047)->targetKinds, KIND_PLAYER);
    EXPECT_EQ(boss->CircleCount(), 16);
    EXPECT_EQ(boss->mainSheet, aldwenby_->mainTexture) << "one cached sheet";
    EXPECT_EQ(boss->pillar.texture, aldwenby_->pillar.texture);
    EXPECT_EQ(aldwenby_->magicTexture->blendMode, BLEND_ADD);
    for (CSoundEffect* voice : boss->voices) {
        EXPECT_NE(voice, nullptr);
    }
    EXPECT_EQ(boss->state, OBJ_ACTIVE);
    EXPECT_FLOAT_EQ(boss->position.x, 289.0f);
    EXPECT_FLOAT_EQ(boss->position.y, -120.0f);
    EXPECT_EQ(boss->entryDelay, 25);
    EXPECT_FALSE(boss->hidden);
}

TEST_F(BossAldwenbyTest, RosterSpawnsItForItsTypeWithTheEventsDelay) {
    RegisterBossKinds();
    CEnemyRoster roster;
    ASSERT_TRUE(roster.EnsureKindLoaded(SPAWN_BOSS_ALDWENBY));
    sorine::RosterKind* kind = roster.KindOf(SPAWN_BOSS_ALDWENBY);
    ASSERT_NE(kind, nullptr);
    StageEvent event;
    event.category = STAGE_CAT_ENEMY;
    event.value.fill(0.0f);
    event.value[0] = 107.0f;
    // The second value of the event is the delay and has to arrive as entryDelay.
    event.value[1] = 40.0f;
    ASSERT_TRUE(kind->Spawn(event));
    auto& aldwenby = static_cast<sorine::RosterKindOf<CBossAldwenbyKind>*>(kind)->Get();
    ASSERT_EQ(aldwenby.live.size(), 1u);
    EXPECT_EQ(aldwenby.live[0]->entryDelay, 40);
    // Kinds are registered for the whole program, so the entry is taken out again once the roster
    // has let go of its bosses.
    roster.ReleaseAll();
    CEnemyRoster::RegisterKind(SPAWN_BOSS_ALDWENBY, nullptr);
}

TEST_F(BossAldwenbyTest, AMissingFileFailsTheKindOrTheSpawn) {
    const char* names[] = {"aldwenby.bmp", "aldwenby_a.bmp", "aldwenbey_magic.bmp", "bom03.bmp",
                           "ald_01.ogg",   "ald_04.ogg",     "aldwenby_cutin01.bmp"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // The cache would still serve a file loaded in the round before, so kind and cache are
        // dropped before the file is removed; the last step restores it for the next name.
        aldwenby_.reset();
        CResourceCache::ReleaseAll();
        RemoveFile(name);
        EXPECT_EQ(Spawn(0), nullptr);
        EXPECT_TRUE(aldwenby_->live.empty());
        AddFile(name);
    }
}

TEST_F(BossAldwenbyTest, EntranceShowsTheNarrowSilhouetteAndOpensTheCirclesOfTheLevel) {
    struct Case {
        int level;
        int inner;
        int ring;
        int firstRingAngle;
    };
    // Ring circles stand 4096 / ring apart: at level 3 two circles at 3072 and (3072 + 2048) &
    // 4095 = 1024, at level 5 three at 0, 1365 and 2730, the division dropping its remainder.
    for (const Case c :
         {Case{0, 2, 1, 0}, Case{3, 2, 2, 3072}, Case{5, 4, 3, 0}, Case{6, 4, 4, 0}}) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level);
        SetLevel(c.level);
        CObjectRegistry::ClearAll();
        CBossAldwenby* boss = Fighting();
        ASSERT_NE(boss, nullptr);
        EXPECT_EQ(BossState, BOSS_ACTIVE);
        EXPECT_EQ(ActiveCircles(boss, 0, 7), c.inner);
        EXPECT_EQ(ActiveCircles(boss, 8, 15), c.ring);
        for (int j = 0; j < c.ring; ++j) {
            const int angle = (c.firstRingAngle + j * (4096 / c.ring)) & 4095;
            EXPECT_EQ(boss->driftAngle[static_cast<std::size_t>(8 + j)], angle) << j;
            EXPECT_NEAR(Distance(boss->Circle(8 + j)->position, boss->position), 128.0f, 0.01f);
        }
        EXPECT_EQ(boss->Circle(0)->spin, 64);
        EXPECT_EQ(boss->Circle(8)->spin, -64);
    }
    // The silhouette of the scale-in, drawn with the overlay scales.
    CObjectRegistry::ClearAll();
    CBossAldwenby* boss = Spawn(0);
    ASSERT_TRUE(StepTo(boss, 4, 100));
    // One more frame lets state 4 set its scales: half the width, one and a half times the height,
    // full white.
    StepFrame();
    EXPECT_FLOAT_EQ(boss->xScale, 0.5f);
    EXPECT_FLOAT_EQ(boss->yScale, 1.5f);
    EXPECT_EQ(boss->whiteAlpha, 255);
}

TEST_F(BossAldwenbyTest, FirstPhaseDriftsThenScattersOnALoop) {
    CBossAldwenby* boss = Fighting();
    ASSERT_NE(boss, nullptr);
    const Vector3 start = boss->Circle(0)->position;
    // State 14 lets the circles drift and state 15 holds them still while the aimed lasers begin;
    // the limits of 91 and 257 frames bound how long each may last.
    ASSERT_TRUE(StepTo(boss, 15, 91));
    EXPECT_GT(Distance(boss->Circle(0)->position, start), 1.0f) << "circle 0 drifted";
    EXPECT_EQ(boss->timers[1].countdown, 0) << "the aimed lasers start with the still circles";
    const auto before = boss->driftAngle;
    ASSERT_TRUE(StepTo(boss, 14, 257));
    EXPECT_NE(boss->driftAngle, before) << "new drift directions";
    EXPECT_EQ(boss->timers[0].first, 0) << "the volleys start again";
}

TEST_F(BossAldwenbyTest, DriftingCircleStopsForGoodAtTheBoxAndTheRingTurns) {
    CBossAldwenby* boss = Standing();
    ASSERT_NE(boss, nullptr);
    // Circles 0 and 1 are started and 2 is not, while all three get the same heading and rate,
    // which leaves the box and the start as the differences under test.
    boss->Circle(0)->Start(-1, 16, 16);
    boss->Circle(1)->Start(-1, 16, 16);
    boss->Circle(0)->position = Vector3{500.0f, 0.0f, 150.0f};
    boss->Circle(1)->position = Vector3{300.0f, 0.0f, 150.0f};
    boss->Circle(2)->position = Vector3{300.0f, 0.0f, 150.0f};
    for (int i : {0, 1, 2}) {
        boss->driftAngle[static_cast<std::size_t>(i)] = 0;
        boss->driftRate[static_cast<std::size_t>(i)] = 0.5f;
    }
    // Ring circles turn 8 units a call, and 4092 + 8 wraps to 4.
    boss->driftAngle[9] = 4092;
    // The step is rate times frame counter, 0.5 * 30 = 15: circle 1 goes from 300 to 315, circle 0
    // would reach 515 and is marked stopped instead.
    boss->frameCounter = 30;
    boss->MoveCircles(128.0f);
    EXPECT_FLOAT_EQ(boss->Circle(0)->position.x, 500.0f) << "515 is outside: it stays";
    EXPECT_EQ(boss->driftAngle[0], CBossAldwenby::kDriftStopped);
    EXPECT_FLOAT_EQ(boss->Circle(1)->position.x, 315.0f);
    EXPECT_FLOAT_EQ(boss->Circle(2)->position.x, 300.0f) << "a circle never started stays";
    EXPECT_EQ(boss->driftAngle[9], 4) << "ring circles turn, started or not";
    EXPECT_NEAR(boss->Circle(9)->position.x, 289.0f + 128.0f * AngleCos(4), 0.01f);
    // With counter 1 the step is just 0.5; the stop mark must hold circle 0 even so.
    boss->frameCounter = 1;
    boss->MoveCircles(128.0f);
    EXPECT_FLOAT_EQ(boss->Circle(0)->position.x, 500.0f) << "stopped until the next scatter";
    boss->ScatterCircles();
    EXPECT_NE(boss->driftAngle[0], CBossAldwenby::kDriftStopped);
}

TEST_F(BossAldwenbyTest, VolleysComeFromTheInnerCirclesThatHaveARingPartner) {
    struct Case {
        int level;
        int volleys;
        int lastCall;
        int bullets; // per volley
    };
    // First and last volley bound the calls: at level 0 volleys come 9 calls apart, 1 + 15 * 9 =
    // 136; at level 3 they come 6 apart, 1 + 22 * 6 = 133; at level 6 they come 3 apart, 1 + 43 *
    // 3 = 130. Bullets are circles with a partner times ring size: 1 * 4, 2 * 6, 4 * 8.
    for (const Case c : {Case{0, 16, 136, 4}, Case{3, 23, 133, 12}, Case{6, 44, 130, 32}}) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level);
        SetLevel(c.level);
        CObjectRegistry::ClearAll();
        CBossAldwenby* boss = Fighting();
        ASSERT_NE(boss, nullptr);
        const Run run = RunPattern(boss, &CBossAldwenby::Attack0);
        int volleys = 0;
        for (int n : run.fired) {
            if (n != 0) {
                ++volleys;
                EXPECT_EQ(n, c.bullets);
            }
        }
        EXPECT_EQ(volleys, c.volleys);
        EXPECT_EQ(static_cast<int>(run.fired.size()), c.lastCall);
        EXPECT_NE(run.fired.front(), 0) << "the first call fires";
        EXPECT_NE(run.fired.back(), 0) << "the call that stops fires";
    }
    // At level 0 only inner circle 0 shoots: a turned ring of graphic 20.
    SetLevel(0);
    CObjectRegistry::ClearAll();
    CBossAldwenby* boss = Fighting();
    ASSERT_NE(boss, nullptr);
    ActionTimer timer;
    timer.countdown = 0;
    boss->Attack0(&timer);
    const std::vector<CBullet*> ring = EnemyBullets();
    ASSERT_EQ(ring.size(), 4u);
    for (std::size_t i = 0; i < ring.size(); ++i) {
        // Four shots a quarter turn apart, the whole ring turned by 32: 32, 1056, 2080, 3104.
        EXPECT_EQ(ring[i]->heading, static_cast<int>(32 + 1024 * i));
        EXPECT_EQ(ring[i]->graphic, 20);
        EXPECT_FLOAT_EQ(ring[i]->speed, 1.5f);
        EXPECT_FLOAT_EQ(ring[i]->position.x, boss->Circle(0)->position.x);
    }
}

TEST_F(BossAldwenbyTest, EachCircleFiresItsOwnRingTurningWithTheCallCount) {
    SetLevel(6);
    CBossAldwenby* boss = Fighting();
    ASSERT_NE(boss, nullptr);
    struct Volley {
        int graphic;
        int firstHeading;
    };
    // Call 1 and call 4 fire (a wait of 2 at this level): the second ring is turned by 96 more.
    const Volley kFirst[] = {{20, 32}, {22, 2080}, {23, 2080}, {21, 32}};
    ActionTimer timer;
    timer.countdown = 0;
    for (const int call : {1, 4}) {
        SCOPED_TRACE(::testing::Message() << "call " << call);
        // The bullets of the call before are dropped while the timer lives on, so the list holds
        // the rings of the firing call alone; the silent calls 2 and 3 add none.
        CObjectRegistry::ClearAll();
        while (timer.first < call) {
            boss->Attack0(&timer);
        }
        const std::vector<CBullet*> rings = EnemyBullets();
        ASSERT_EQ(rings.size(), 32u);
        for (int k = 0; k < 4; ++k) {
            for (int i = 0; i < 8; ++i) {
                const CBullet* bullet = rings[static_cast<std::size_t>(8 * k + i)];
                // Each call turns the rings by 32. For call 4, circle 1 and shot 4 that is 2080 +
                // 96 + 2048 = 4224, wrapped to 128.
                const int heading = (kFirst[k].firstHeading + (call - 1) * 32 + 512 * i) & 4095;
                EXPECT_EQ(bullet->heading, heading) << k << " " << i;
                EXPECT_EQ(bullet->graphic, kFirst[k].graphic) << k;
                EXPECT_FLOAT_EQ(bullet->position.x, boss->Circle(k)->position.x) << k;
                EXPECT_FLOAT_EQ(bullet->position.y, boss->Circle(k)->position.y) << k;
            }
        }
    }
}

TEST_F(BossAldwenbyTest, AimedLasersLeaveTheInnerCirclesOneByOne) {
    for (const int level : {0, 6}) {
        SCOPED_TRACE(::testing::Message() << "level " << level);
        SetLevel(level);
        CObjectRegistry::ClearAll();
        CBossAldwenby* boss = Fighting();
        ASSERT_NE(boss, nullptr);
        const Run run = RunPattern(boss, &CBossAldwenby::Attack1);
        const std::size_t lasers = level == 0 ? 2 : 4;
        ASSERT_EQ(run.fired.size(), lasers);
        EXPECT_EQ(run.countdowns.front(), 4);
        const std::vector<CBullet*> shots = EnemyBullets();
        ASSERT_EQ(shots.size(), lasers);
        for (std::size_t i = 0; i < lasers; ++i) {
            const Vector3 from = boss->Circle(static_cast<int>(i))->position;
            EXPECT_EQ(shots[i]->state, BULLET_LASER);
            EXPECT_FLOAT_EQ(shots[i]->position.x, from.x);
            // The aim runs from the circle, not the boss, to the player at (289, 500); the mask
            // brings a negative angle into 0 to 4095.
            EXPECT_EQ(shots[i]->heading, AngleOf(289.0f - from.x, 500.0f - from.y) & 4095);
            EXPECT_EQ(shots[i]->laserColour, 0xFFFF80FFu);
            EXPECT_EQ(shots[i]->laserDelay, 90);
            EXPECT_EQ(shots[i]->laserActiveFrames, 60);
            EXPECT_EQ(shots[i]->laserWidth, 32);
        }
    }
}

TEST_F(BossAldwenbyTest, ScissorFansOpenByTheirStepOverFourWaves) {
    struct Case {
        int level;
        int shotsPerWave;
        int countdown;
    };
    for (const Case c : {Case{0, 6, 8}, Case{3, 8, 6}, Case{6, 11, 4}}) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level);
        SetLevel(c.level);
        CObjectRegistry::ClearAll();
        CBossAldwenby* boss = Standing();
        ASSERT_NE(boss, nullptr);
        const Run run = RunPattern(boss, &CBossAldwenby::Attack2);
        ASSERT_EQ(static_cast<int>(run.fired.size()), 4 * c.shotsPerWave);
        std::vector<int> expected;
        // A wave's last shot leaves the gap to the next wave instead of the shot wait. At level 0
        // the first wave gives 8 five times, then 10.
        const int gaps[] = {10, 15, 10, TIMER_STOPPED};
        for (int wave = 0; wave < 4; ++wave) {
            for (int shot = 0; shot + 1 < c.shotsPerWave; ++shot) {
                expected.push_back(c.countdown);
            }
            expected.push_back(gaps[wave]);
        }
        EXPECT_EQ(run.countdowns, expected);
        for (int n : run.fired) {
            // Eight directions with two shots each, one turning either way.
            EXPECT_EQ(n, 16);
        }
    }
    // Level 0: the second shot of wave 0 opens 24 steps either way of the eight directions;
    // wave 1 starts twisted by 256 both ways.
    SetLevel(0);
    CObjectRegistry::ClearAll();
    CBossAldwenby* boss = Standing();
    ASSERT_NE(boss, nullptr);
    ActionTimer timer;
    timer.countdown = 0;
    // `first` is the wave and `second` the shot in it, so setting them jumps straight to the
    // second shot of wave 0.
    timer.second = 1;
    boss->Attack2(&timer);
    std::vector<CBullet*> pairs = EnemyBullets();
    ASSERT_EQ(pairs.size(), 16u);
    for (int k = 0; k < 8; ++k) {
        // Direction 0 gives 0 - 24, wrapped to 4072, and 24.
        EXPECT_EQ(pairs[2 * k]->heading, (512 * k - 24) & 4095);
        EXPECT_EQ(pairs[2 * k + 1]->heading, 512 * k + 24);
        EXPECT_FLOAT_EQ(pairs[2 * k]->speed, 2.5f);
        EXPECT_FLOAT_EQ(pairs[2 * k]->speedRampDelta, 0.75f);
        EXPECT_EQ(pairs[2 * k]->speedRampFrames, 1);
    }
    EXPECT_EQ(pairs[0]->graphic, 8);
    EXPECT_EQ(pairs[2]->graphic, 9);
    EXPECT_EQ(pairs[4]->graphic, 11);
    EXPECT_EQ(pairs[6]->graphic, 10);
    CObjectRegistry::ClearAll();
    timer.first = 1;
    timer.second = 0;
    boss->Attack2(&timer);
    pairs = EnemyBullets();
    ASSERT_EQ(pairs.size(), 16u);
    EXPECT_EQ(pairs[0]->heading, 256);
    EXPECT_EQ(pairs[1]->heading, 4096 - 256);
    CObjectRegistry::UpdateBulletsAndItems();
    // The ramp is taken off: 2.5 - 0.75 = 1.75 after its single frame.
    EXPECT_FLOAT_EQ(pairs[0]->speed, 1.75f);
}

TEST_F(BossAldwenbyTest, TrapRingsCloseOnWhereThePlayerWas) {
    SetLevel(1);
    CBossAldwenby* boss = Standing();
    ASSERT_NE(boss, nullptr);
    ActionTimer timer;
    timer.countdown = 0;
    std::vector<int> countdowns;
    // The player is moved 3 pixels after each call, so a ring that followed the player instead of
    // its stored point would come out bent.
    for (int call = 0; call < 40 && timer.countdown != TIMER_STOPPED; ++call) {
        boss->Attack5(&timer);
        countdowns.push_back(timer.countdown);
        // The ring stays around the point of its first shot.
        player_->position.x += 3.0f;
    }
    std::vector<int> expected(7, 7);
    expected.push_back(90);
    expected.insert(expected.end(), 7, 7);
    expected.push_back(TIMER_STOPPED);
    EXPECT_EQ(countdowns, expected) << "n = 8 shots a wave, two waves";
    // The second wave opens with call 9, after eight moves: 289 + 24 = 313.
    EXPECT_FLOAT_EQ(boss->aimPoint.x, 289.0f + 3.0f * 8) << "the second wave's point";

    std::vector<CBullet*> markers;
    std::vector<CBullet*> waiting;
    // Each call adds a marker and a shot waiting at delay 999, which tells the two apart; 16 calls
    // give 16 of both.
    for (CBullet* bullet : EnemyBullets()) {
        (bullet->startDelay == 999 ? waiting : markers).push_back(bullet);
    }
    ASSERT_EQ(markers.size(), 16u);
    ASSERT_EQ(waiting.size(), 16u);
    const Vector3 firstPoint{289.0f, 0.0f, 500.0f};
    EXPECT_NEAR(Distance(markers[0]->position, firstPoint), 96.0f, 0.01f);
    EXPECT_NEAR(markers[0]->position.y, 500.0f - 96.0f, 0.01f) << "the first shot is above";
    for (CBullet* marker : markers) {
        EXPECT_GE(marker->lifetime, 90);
        EXPECT_LT(marker->lifetime, 122);
        EXPECT_FLOAT_EQ(marker->speed, 0.0f);
        EXPECT_EQ(marker->graphic, 42);
    }
    // The first wave's shots, released when their markers end, reach 4.5 toward the point.
    const Vector3 released = waiting[0]->position;
    // Markers live at most 121 frames, so 122 frames see the last of them end, and 60 more let the
    // released shots come up to speed.
    for (int frame = 0; frame < 122 + 60; ++frame) {
        CObjectRegistry::UpdateBulletsAndItems();
        CObjectRegistry::ApplyRemovals();
    }
    EXPECT_FLOAT_EQ(waiting[0]->speed, 4.5f);
    EXPECT_EQ(waiting[0]->heading, 1024) << "straight down onto the point";
    EXPECT_GT(waiting[0]->position.y, released.y);
    EXPECT_FALSE(markers[0]->IsActive());
}

TEST_F(BossAldwenbyTest, RadialLasersMatchTheRingOfCircles) {
    for (const int level : {0, 6}) {
        SCOPED_TRACE(::testing::Message() << "level " << level);
        SetLevel(level);
        CObjectRegistry::ClearAll();
        CBossAldwenby* boss = Standing();
        ASSERT_NE(boss, nullptr);
        // The lasers are compared with this ring, so it has to stand before the pattern runs.
        boss->PlaceCircleRing();
        const int n = level + 8;
        EXPECT_EQ(ActiveCircles(boss, 0, 15), n);
        const Run run = RunPattern(boss, &CBossAldwenby::Attack6);
        ASSERT_EQ(run.fired, std::vector<int>{n});
        const std::vector<CBullet*> lasers = EnemyBullets();
        // At level 6 the step is 4096 / 14 = 292, so the last laser points to 4088; at level 0 it
        // is 512 and the eighth laser wraps to 0.
        const int step = 4096 / n;
        for (int i = 0; i < n; ++i) {
            const CBullet* laser = lasers[static_cast<std::size_t>(i)];
            EXPECT_EQ(laser->heading, ((i + 1) * step) & 4095);
            EXPECT_NEAR(Distance(laser->position, boss->position), 64.0f, 0.01f);
            EXPECT_EQ(laser->laserActiveFrames, 150);
            EXPECT_EQ(laser->laserDelay, 30);
        }
    }
}

TEST_F(BossAldwenbyTest, RandomShotsThirtyCallsFourFramesApart) {
    for (const int level : {0, 6}) {
        SCOPED_TRACE(::testing::Message() << "level " << level);
        SetLevel(level);
        CObjectRegistry::ClearAll();
        CBossAldwenby* boss = Standing();
        ASSERT_NE(boss, nullptr);
        const Run run = RunPattern(boss, &CBossAldwenby::Attack7);
        ASSERT_EQ(run.fired.size(), 30u);
        // 8 shots a call at level 0 and 32 at level 6; 30 * 32 = 960 stays within the pool of
        // 2048, so no shot is lost.
        EXPECT_EQ(run.fired, std::vector<int>(30, 4 * level + 8));
        EXPECT_EQ(run.countdowns.front(), 4);
        const CBullet* shot = EnemyBullets().front();
        EXPECT_EQ(shot->graphic, 21);
        EXPECT_FLOAT_EQ(shot->speed, 1.5f);
    }
}

TEST_F(BossAldwenbyTest, AnEmptyPoolSkipsShotsButThePatternsStillCount) {
    CBossAldwenby* boss = Standing();
    ASSERT_NE(boss, nullptr);
    // Takes all bullets out, so each pattern below meets a null from Take.
    while (boss->Pool()->Take() != nullptr) {
    }
    struct Case {
        const char* name;
        Attack attack;
        std::size_t calls;
    };
    const Case cases[] = {{"volleys", &CBossAldwenby::Attack0, 136},
                          {"aimed lasers", &CBossAldwenby::Attack1, 2},
                          {"scissors", &CBossAldwenby::Attack2, 24},
                          {"traps", &CBossAldwenby::Attack5, 12},
                          {"random", &CBossAldwenby::Attack7, 30}};
    // Volleys need a ring circle as partner, and Standing opens none.
    boss->Circle(8)->Start(-1, 16, 16);
    // The call counts are those of a pool with bullets: 136, 2 and 24 are the level 0 figures of
    // the tests above.
    for (const Case& c : cases) {
        const Run run = RunPattern(boss, c.attack);
        EXPECT_EQ(run.fired.size(), c.calls) << c.name;
        EXPECT_EQ(run.countdowns.back(), TIMER_STOPPED) << c.name;
    }
    EXPECT_TRUE(EnemyBullets().empty());
}

TEST_F(BossAldwenbyTest, HitRulesWithHiddenInvincibleAndInvulnerable) {
    struct Case {
        const char* name;
        bool hidden;
        int invincible;
        bool invulnerable;
        bool hit;
        float life;
        int flash;
    };
    // The result says whether the shot is used up. An invincible or hidden boss returns false, so
    // the shot goes on; an invulnerable one returns true but keeps its 300 life and does not
    // flash.
    const Case cases[] = {
        {"open", false, 0, false, true, 299.0f, 3},
        {"hidden", true, 0, false, false, 300.0f, 0},
        {"invincible: the shot flies on", false, 5, false, false, 300.0f, 0},
        {"invulnerable: consumed, no damage", false, 0, true, true, 300.0f, 0},
    };
    CBossAldwenby* boss = Standing();
    ASSERT_NE(boss, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All the fields are set anew for each row because the boss is shared.
        boss->life = 300.0f;
        boss->hitFlash = 0;
        boss->hidden = c.hidden;
        boss->invincibleFrames = c.invincible;
        boss->invulnerable = c.invulnerable ? 1 : 0;
        HitShape shot;
        shot.flags = SHAPE_CIRCLES;
        shot.circleCount = 1;
        shot.circleCentres[0] = Vector3{300.0f, 0.0f, 205.0f};
        shot.circleRadii[0] = 2.0f;
        shot.power = 1.0f;
        EXPECT_EQ(boss->HitTest(&shot), c.hit);
        EXPECT_FLOAT_EQ(boss->life, c.life);
        EXPECT_EQ(boss->hitFlash, c.flash);
    }
    // The body box is 24 pixels from trunc(x - 12).
    boss->hidden = false;
    boss->invincibleFrames = 0;
    boss->invulnerable = 0;
    boss->position = Vector3{100.5f, 0.0f, 100.5f};
    HitShape box;
    box.flags = SHAPE_BOX;
    box.power = 1.0f;
    // 100.5 - 12 is cut to 88, so the body spans 88 to 112: a box from 111 overlaps by a pixel,
    // one from 113 misses.
    box.box = RECT{111, 95, 130, 105};
    EXPECT_TRUE(boss->HitTest(&box));
    box.box = RECT{113, 95, 130, 105};
    EXPECT_FALSE(boss->HitTest(&box));
}

TEST_F(BossAldwenbyTest, HiddenBossDoesNotTouchThePlayer) {
    CBossAldwenby* boss = Standing();
    ASSERT_NE(boss, nullptr);
    boss->TouchPlayer();
    EXPECT_EQ(player_->touches, 1);
    boss->hidden = true;
    boss->TouchPlayer();
    EXPECT_EQ(player_->touches, 1);
}

TEST_F(BossAldwenbyTest, BarCrossingsBurstStopEverythingAndPickThePhase) {
    MakeParticles();
    CBossAldwenby* boss = Fighting();
    ASSERT_NE(boss, nullptr);
    ASSERT_TRUE(StepTo(boss, 15, 100));
    const int freeBefore = CParticlePool::GetFreeCount();
    // The blow would leave 150, but life stops at the edge of the bar, 200, so one hit does not
    // eat into the next bar.
    boss->Damage(150.0f);
    EXPECT_FLOAT_EQ(boss->life, 200.0f);
    EXPECT_EQ(CParticlePool::GetFreeCount(), freeBefore - 4);
    for (const ActionTimer& timer : boss->timers) {
        EXPECT_EQ(timer.countdown, TIMER_STOPPED);
    }
    EXPECT_EQ(boss->Circle(0)->state, CMagicCircle::kFadingOutState);
    EXPECT_EQ(boss->Circle(8)->state, CMagicCircle::kFadingOutState);
    StepFrame();
    EXPECT_EQ(boss->state, 23) << "22 set by the break, run in the same frame";
    EXPECT_TRUE(boss->voices[1]->IsPlaying());
    EXPECT_FALSE(boss->voices[2]->IsPlaying());
    EXPECT_EQ(boss->invincibleFrames, 119);
    EXPECT_FALSE(boss->pillar.IsActive());

    ASSERT_TRUE(StepTo(boss, 24, 61));
    // Damage counts again from state 24 on, which the next blow needs.
    EXPECT_EQ(boss->invulnerable, 0);
    StepFrame();
    // 200 - 100 lands exactly on the next edge, and reaching it already breaks the bar.
    boss->Damage(100.0f);
    EXPECT_FLOAT_EQ(boss->life, 100.0f);
    StepFrame();
    EXPECT_EQ(boss->state, 33);
    EXPECT_TRUE(boss->voices[2]->IsPlaying());
    EXPECT_EQ(boss->invulnerable, 1);
}

TEST_F(BossAldwenbyTest, SecondPhaseCastsThenJumpsToARandomPlace) {
    CBossAldwenby* boss = Fighting();
    ASSERT_NE(boss, nullptr);
    boss->Damage(100.0f);
    ASSERT_TRUE(StepTo(boss, 25, 200));
    EXPECT_EQ(boss->animationMode, 2);
    ASSERT_TRUE(StepTo(boss, 26, 400)) << "the scissors end";
    // Timer 5 drives the trap pattern, Attack5; a countdown of 0 means it is due.
    EXPECT_EQ(boss->timers[5].countdown, 0);
    ASSERT_TRUE(StepTo(boss, 27, 400)) << "the traps end";
    EXPECT_TRUE(boss->Circle(8)->IsActive());
    ASSERT_TRUE(StepTo(boss, 28, 61));
    EXPECT_EQ(boss->invulnerable, 1);
    // The fifteenth frame works with counter 14, as the first has 0; the scales are 14 / 30 of the
    // way, and white is 255 * 14 / 30 = 119.
    for (int frame = 0; frame < 15; ++frame) {
        StepFrame();
    }
    EXPECT_FLOAT_EQ(boss->xScale, 1.0f - 14.0f / 30.0f);
    EXPECT_FLOAT_EQ(boss->yScale, 1.0f + 0.5f * 14.0f / 30.0f);
    EXPECT_EQ(boss->whiteAlpha, static_cast<int>(255.0f * 14.0f / 30.0f));
    ASSERT_TRUE(StepTo(boss, 29, 16));
    EXPECT_TRUE(boss->hidden);
    // Only the body offers itself to the player from here on.
    CObjectRegistry::VanishBullets(KIND_ENEMY_BULLET, false, false);
    // Bullets were cleared first, because their hits would raise the same count as the body.
    const int touches = player_->touches;
    ASSERT_TRUE(StepTo(boss, 30, 31));
    EXPECT_EQ(player_->touches, touches) << "no body while hidden";
    EXPECT_FALSE(boss->hidden);
    EXPECT_EQ(boss->invulnerable, 0);
    // The place is random, so the test holds it to the allowed rectangle, 20 to 494 by 40 to 189.
    EXPECT_GE(boss->position.x, 20.0f);
    EXPECT_LE(boss->position.x, 494.0f);
    EXPECT_GE(boss->position.y, 40.0f);
    EXPECT_LE(boss->position.y, 189.0f);
    EXPECT_FLOAT_EQ(boss->Circle(8)->position.x, boss->position.x);
    ASSERT_TRUE(StepTo(boss, 24, 31));
}

TEST_F(BossAldwenbyTest, ThirdPhaseWaitsForTheCutInOnlyWhenItIsOn) {
    for (const int cutIn : {1, 0}) {
        SCOPED_TRACE(::testing::Message() << "cut-in " << cutIn);
        CSystemSettings::SetCutIn(cutIn);
        CObjectRegistry::ClearAll();
        CBossAldwenby* boss = Fighting();
        ASSERT_NE(boss, nullptr);
        // Starts the third phase directly, without the damage that leads to it.
        boss->state = 32;
        int frames = 0;
        bool sawHiddenAtCentre = false;
        // The longest expected run is 81 + 135 = 216 frames, so the limit of 400 is reached just
        // by a phase that hangs.
        while (boss->state != 42 && frames < 400) {
            StepFrame();
            ++frames;
            EXPECT_EQ(boss->invulnerable, boss->state == 42 ? 0 : 1);
            if (boss->state == 34 && boss->hidden) {
                sawHiddenAtCentre = boss->position.x == 289.0f && boss->position.y == 100.0f;
            }
        }
        EXPECT_TRUE(sawHiddenAtCentre);
        // The cut-in's 135 updates start in the frame after the one that started it.
        EXPECT_EQ(frames, cutIn ? 81 + 135 : 82);
        EXPECT_FALSE(boss->cutIn.IsActive());
    }
}

TEST_F(BossAldwenbyTest, LastPhaseBringsThePillarDownThenReturnsAboveThePlayer) {
    // Level 2 gives level + 8 = 10 circles, and so the 10 lasers counted below.
    SetLevel(2);
    CBossAldwenby* boss = Fighting();
    ASSERT_NE(boss, nullptr);
    boss->state = 42;
    boss->position = Vector3{289.0f, 0.0f, 100.0f};
    StepFrame();
    EXPECT_EQ(boss->pillar.state, CAldwenbyPillar::kWarmUpState);
    EXPECT_FLOAT_EQ(boss->pillar.position.x, 289.0f);
    EXPECT_EQ(boss->invulnerable, 1);
    // The pillar takes its 28 + 60 + 32 = 120 updates, and the boss stays invulnerable until state
    // 44.
    ASSERT_TRUE(StepTo(boss, 44, 121));
    EXPECT_FALSE(boss->pillar.IsActive());
    EXPECT_EQ(boss->invulnerable, 0);
    ASSERT_TRUE(StepTo(boss, 45, 31));
    EXPECT_EQ(ActiveCircles(boss, 0, 15), 10);
    ASSERT_TRUE(StepTo(boss, 46, 17));
    StepFrame();
    int lasers = 0;
    // Other bullets may be in flight, so lasers are picked out by state.
    for (CBullet* bullet : EnemyBullets()) {
        lasers += bullet->state == BULLET_LASER ? 1 : 0;
    }
    EXPECT_EQ(lasers, 10);
    ASSERT_TRUE(StepTo(boss, 47, 200));
    EXPECT_EQ(boss->Circle(0)->state, CMagicCircle::kFadingOutState);
    ASSERT_TRUE(StepTo(boss, 49, 61));
    EXPECT_TRUE(boss->hidden);
    // Moved while the boss is hidden: a return at 420 shows that the place is taken from the
    // player now, not from before the vanishing.
    player_->position.x = 420.0f;
    ASSERT_TRUE(StepTo(boss, 50, 61));
    EXPECT_FLOAT_EQ(boss->position.x, 420.0f);
    EXPECT_FLOAT_EQ(boss->position.y, 100.0f);
    ASSERT_TRUE(StepTo(boss, 43, 32));
    EXPECT_FLOAT_EQ(boss->pillar.position.x, 420.0f) << "the next pillar falls on the player";
}

TEST_F(BossAldwenbyTest, VanishAndEmergeNarrowTheSilhouetteAndSpeedUpTheFlash) {
    struct Case {
        bool vanish;
        int counter;
        float xScale;
        float yScale;
        int whiteAlpha;
        int spin;
    };
    // Vanishing at counter c has gone c / 30 of the way, and emerging is the same run backwards.
    // Half-way, x is 0.5, y 1 + 0.5 * 0.5 = 1.25, white 127 and spin 32 + 96 / 2 = 80; at 29 the
    // vanishing spin is 124.8, cut to 124.
    const Case cases[] = {
        {true, 0, 1.0f, 1.0f, 0, 32},          {true, 15, 0.5f, 1.25f, 127, 80},
        {true, 29, 0.0333333f, 1.4833333f, 246, 124}, {false, 0, 0.0f, 1.5f, 255, 128},
        {false, 15, 0.5f, 1.25f, 127, 80},     {false, 29, 0.9666667f, 1.0166667f, 8, 35},
    };
    CBossAldwenby* boss = Standing();
    ASSERT_NE(boss, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.vanish ? "vanish " : "emerge ") << c.counter);
        boss->frameCounter = c.counter;
        if (c.vanish) {
            boss->VanishStep();
        } else {
            boss->EmergeStep();
        }
        EXPECT_NEAR(boss->xScale, c.xScale, 1e-5f);
        EXPECT_NEAR(boss->yScale, c.yScale, 1e-5f);
        EXPECT_EQ(boss->whiteAlpha, c.whiteAlpha);
        EXPECT_EQ(boss->Circle(CBossAldwenby::kFlashCircle)->spin, c.spin);
        EXPECT_EQ(boss->frameCounter, c.counter) << "the state counts its own frames";
    }
}

TEST_F(BossAldwenbyTest, ThePillarBurnsThePlayerThroughTheBossUpdate) {
    CBossAldwenby* boss = Fighting();
    ASSERT_NE(boss, nullptr);
    // Patterns still running would put bullets on the player and spoil the count of touches.
    for (ActionTimer& timer : boss->timers) {
        timer.countdown = TIMER_STOPPED;
    }
    boss->state = 42;
    const int touches = player_->touches;
    int frames = 0;
    while (boss->state != 44 && frames < 200) {
        StepFrame();
        ++frames;
    }
    ASSERT_EQ(boss->state, 44);
    EXPECT_EQ(frames, 1 + 28 + 60 + 32) << "started by the step, ended before it";
    // 121 frames give 121 body touches, and the burning frames 60 more, 181 in all.
    EXPECT_EQ(player_->touches - touches, frames + 60) << "the body every frame, the beam 60";
}

TEST_F(BossAldwenbyTest, DefeatBurstsScoresAndEndsTheBoss) {
    MakeParticles();
    CBossAldwenby* boss = Fighting();
    ASSERT_NE(boss, nullptr);
    // With all three bars marked as broken, the blow of 10 against 5 life goes on to the defeat
    // instead of a bar break.
    boss->barFlags = {1, 1, 1};
    boss->life = 5.0f;
    const int freeBefore = CParticlePool::GetFreeCount();
    boss->Damage(10.0f);
    EXPECT_EQ(boss->state, ENEMY_DEFEAT);
    EXPECT_EQ(CParticlePool::GetFreeCount(), freeBefore - 12);
    EXPECT_EQ(GetScore(), 450000u);
    EXPECT_EQ(boss->Circle(0)->state, CMagicCircle::kFadingOutState);
    EXPECT_EQ(boss->timers[0].countdown, TIMER_STOPPED);
    // BossState is checked after the defeat has run out, so the boss is first stepped until it is
    // dead.
    ASSERT_TRUE(StepTo(boss, OBJ_DEAD, 100));
    EXPECT_EQ(BossState, BOSS_DEFEATED);
}

TEST_F(BossAldwenbyTest, DrawHidesTheBodyNotTheSilhouetteAndFlushesBeamsLast) {
    CBossAldwenby* boss = Fighting();
    ASSERT_NE(boss, nullptr);
    boss->state = 28;
    // Half-way through the vanishing, so the silhouette is 60 * 0.5 = 30 wide with alpha 127.
    boss->frameCounter = 15;
    boss->VanishStep();
    boss->pillar.position = boss->position;
    boss->pillar.Start();
    sorine::testing::ClearVideoRecord();
    aldwenby_->DrawAll();
    const auto& draws = sorine::testing::GetVideoRecord().draws;
    ASSERT_EQ(draws.size(), 4u) << "magic, main, white, then the beam";
    EXPECT_EQ(draws[0].dest_blend, static_cast<DWORD>(D3DBLEND_ONE));
    EXPECT_EQ(draws[1].primitive_count, 2u);
    EXPECT_EQ(draws[3].dest_blend, static_cast<DWORD>(D3DBLEND_ONE));
    EXPECT_EQ(draws[3].primitive_count, 2u);
    const auto& white = draws[2].vertices;
    ASSERT_EQ(white.size(), 4u);
    EXPECT_FLOAT_EQ(white[1].x - white[0].x, 30.0f) << "half as wide";
    EXPECT_EQ(white[0].colour >> 24, 127u);

    boss->hidden = true;
    // The first drawing is dropped from the record, so the three that follow belong to the hidden
    // boss.
    sorine::testing::ClearVideoRecord();
    aldwenby_->DrawAll();
    const auto& hidden = sorine::testing::GetVideoRecord().draws;
    for (const auto& draw : hidden) {
        EXPECT_NE(draw.texture, nullptr);
    }
    ASSERT_EQ(hidden.size(), 3u) << "no main sheet while hidden";
}

TEST_F(BossAldwenbyTest, CellsOfTheIdleAndCastingModes) {
    CBossAldwenby* boss = Standing();
    ASSERT_NE(boss, nullptr);
    struct Case {
        int mode;
        int counter;
        RECT cell;
    };
    // Cells are 60 x 80, idle in the upper row and casting in the lower. The rows fit four counts
    // a cell: idle goes through columns 0, 1, 2, 1, while casting runs on to column 4 and stays
    // there, as at 24.
    const Case cases[] = {
        {0, 0, {0, 0, 60, 80}},       {0, 5, {60, 0, 120, 80}},     {0, 9, {120, 0, 180, 80}},
        {0, 15, {60, 0, 120, 80}},    {2, 0, {0, 80, 60, 160}},     {2, 15, {180, 80, 240, 160}},
        {2, 16, {240, 80, 300, 160}}, {2, 24, {240, 80, 300, 160}},
    };
    for (const Case& c : cases) {
        boss->animationMode = c.mode;
        boss->animationCounter = c.counter;
        const RECT cell = boss->FrameRect();
        EXPECT_EQ(cell.left, c.cell.left) << c.mode << " " << c.counter;
        EXPECT_EQ(cell.top, c.cell.top) << c.mode << " " << c.counter;
        EXPECT_EQ(cell.right, c.cell.right) << c.mode << " " << c.counter;
        EXPECT_EQ(cell.bottom, c.cell.bottom) << c.mode << " " << c.counter;
    }
}

} // namespace
} // namespace sorine::cast::boss_test
