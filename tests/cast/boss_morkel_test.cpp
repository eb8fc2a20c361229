/*
 * Drives one spawned boss frame by frame and checks its entrance, attacks, phases, drawing and
 * defeat. Attack tests bring the boss to its first fighting state, then call an attack directly
 * with their own ActionTimer and read the bullets it left in the registry. Phase tests set state,
 * life and bar flags by hand, then step until a given state number comes up. The object registry,
 * the level, BossState, the score and the random generator are shared by the whole program, so the
 * tests clear, set or seed what they depend on. The registry has to be emptied before the kind
 * that owns the boss is destroyed.
 */
#include "tests/cast/boss_fixture.h"

#include "game/cast/boss_kinds.h"
#include "game/cast/boss_morkel.h"
#include "game/engine/math_tables.h"
#include "game/engine/random.h"
#include "game/engine/resource_cache.h"
#include "game/engine/system_settings.h"
#include "game/play/bullet.h"
#include "game/play/enemy_roster.h"
#include "game/play/hud.h"
#include "game/play/object_registry.h"
#include "game/play/score.h"
#include "platform/testing.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace sorine::cast::boss_test {
namespace {

using Attack = bool (CBossMorkel::*)(ActionTimer*);

constexpr std::array<const char*, 4> kMorkelSounds = {"morkel_01.ogg", "morkel_02.ogg",
                                                      "morkel_03.ogg", "morkel_04.ogg"};

// Returns the bullets in registry order, which the tests read as firing order: a leader comes
// before its follower and a bomb before its shards. The cast holds because the list is the one for
// KIND_ENEMY_BULLET.
std::vector<CBullet*> Bullets() {
    std::vector<CBullet*> bullets;
    for (CGameObject* object : CObjectRegistry::List(KIND_ENEMY_BULLET)) {
        bullets.push_back(static_cast<CBullet*>(object));
    }
    return bullets;
}

// Headings are compared in 4096ths of a turn, wrapped with & 4095, so 4120 and 24 are the same
// direction.
std::vector<int> Headings(const std::vector<CBullet*>& bullets) {
    std::vector<int> headings;
    for (const CBullet* bullet : bullets) {
        headings.push_back(bullet->heading);
    }
    return headings;
}

// Moves the bullets while the boss stands still and fires nothing, so the counts and indexes a
// test took earlier stay right. It does not call the pool's Collect(), since tests still read
// bullets that have ended.
void StepBullets(int frames) {
    for (int i = 0; i < frames; ++i) {
        CObjectRegistry::UpdateBulletsAndItems();
        CObjectRegistry::ApplyRemovals();
    }
}

// Builds a single circle of radius 4 centred on `at`, so a shot aimed at the boss's own position
// overlaps it. `power` is the damage it carries.
HitShape ShotAt(const Vector3& at, float power) {
    HitShape shape;
    shape.flags = SHAPE_CIRCLES;
    shape.circleCount = 1;
    shape.circleCentres[0] = at;
    shape.circleRadii[0] = 4.0f;
    shape.power = power;
    return shape;
}

// Measures in x and y only; z is left out. Beware of the order when writing a Vector3 in braces: y
// is the third value, so {289, 0, 200} stands at y 200.
float DistanceBetween(const Vector3& a, const Vector3& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Keeps its own kind in `morkel_` rather than in the base fixture's members, so the base Step()
// does not update this boss. Tests here must use StepFrame() and StepUntil().
class BossMorkelTest : public BossTest {
protected:
    static void AddMorkelFiles() {
        AddPicture("morkel.bmp", 450, 400);
        AddPicture("morkel_a.bmp", 450, 400);
        AddPicture("morkel_magic.bmp", 180, 90);
        AddPicture("morkel_cutin01.bmp", 540, 260);
        for (const char* sound : kMorkelSounds) {
            AddSound(sound);
        }
    }

    // This static function hides the base one, so the base set-up has to be called by name. It
    // goes first, because the extra pictures and sounds are written into the program folder. A
    // derived fixture such as MorkelFightTest inherits it and runs it for its own suite.
    static void SetUpTestSuite() {
        BossTest::SetUpTestSuite();
        AddMorkelFiles();
    }

    // The registry lists hold plain pointers to the boss and its bullets. They are emptied before
    // the kind is destroyed, or they would be left pointing at freed objects.
    void TearDown() override {
        CObjectRegistry::ClearAll();
        morkel_.reset();
        BossTest::TearDown();
    }

    // Returns null when loading or spawning fails, so callers check it before use. A second call
    // destroys the earlier kind together with its boss: clear the registry first, as the repeated
    // fight does.
    CBossMorkel* SpawnMorkel(int delay = 0) {
        morkel_ = std::make_unique<CBossMorkelKind>();
        if (!morkel_->Load() || !morkel_->SpawnDelayed(delay)) {
            return nullptr;
        }
        return morkel_->Newest();
    }

    // The boss acts before the bullets move, so a bullet it fires takes its first step in the same
    // frame. Removals are applied last, when nothing is walking the lists any more.
    void StepFrame() {
        morkel_->UpdateAll();
        CObjectRegistry::UpdateBulletsAndItems();
        CObjectRegistry::ApplyRemovals();
    }

    // The state is tested before each frame: a boss already in `state` returns true without a
    // step, and a limit of 0 is a plain check. The limit keeps a boss that never gets there from
    // hanging the test.
    bool StepUntil(CBossMorkel* boss, int state, int limit) {
        for (int i = 0; i < limit && boss->state != state; ++i) {
            StepFrame();
        }
        return boss->state == state;
    }

    // A boss past its entrance, in the first state of phase 1.
    CBossMorkel* FightingMorkel(float playerX = 289.0f, float playerY = 500.0f) {
        // The player is added before the boss, since the entrance sets the player's hold flag and
        // contact is tested against it. The result is null if state 12 is not reached within 200
        // frames.
        AddPlayer(playerX, playerY);
        CBossMorkel* boss = SpawnMorkel(0);
        if (boss == nullptr || !StepUntil(boss, 12, 200)) {
            return nullptr;
        }
        return boss;
    }

    // The steps depend on their order: the bullets are first made to vanish, then taken off the
    // registry lists, and then collected by the pool. Without the last step, the next count would
    // start from a pool still short of free bullets.
    static void ClearBullets(CBossMorkel* boss) {
        CObjectRegistry::VanishBullets(KIND_ENEMY_BULLET, false, false);
        CObjectRegistry::ApplyRemovals();
        boss->Pool()->Collect();
    }

    // Bullets fired by each call and the countdown it left, from a fresh record until the
    // pattern stops itself.
    struct PatternRun {
        // The two vectors run in parallel, one entry for each call. A call that fires nothing
        // still adds a 0, so their size is the number of calls and not of volleys.
        std::vector<int> perCall;
        std::vector<int> countdowns;
        int total = 0;
    };
    // Calls the attack back to back without waiting out the countdown it leaves; that wait is
    // recorded instead. No bullet moves or ends between calls, so the growth of the pool's active
    // count is exactly what the call fired. A pattern that never stops ends at `limit`, and its
    // last countdown then differs from TIMER_STOPPED.
    static PatternRun RunPattern(CBossMorkel* boss, Attack attack, int limit = 200) {
        ClearBullets(boss);
        PatternRun run;
        ActionTimer timer;
        timer.countdown = 0;
        for (int call = 0; call < limit && timer.countdown != TIMER_STOPPED; ++call) {
            const std::size_t before = boss->Pool()->ActiveCount();
            (boss->*attack)(&timer);
            const int fired = static_cast<int>(boss->Pool()->ActiveCount() - before);
            run.perCall.push_back(fired);
            run.countdowns.push_back(timer.countdown);
            run.total += fired;
        }
        return run;
    }

    std::unique_ptr<CBossMorkelKind> morkel_;
};

TEST_F(BossMorkelTest, PatternCensusAtEveryLevel) {
    CBossMorkel* boss = FightingMorkel();
    ASSERT_NE(boss, nullptr);
    // Attack6 fires from the satellites, so they have to stand in their places before the table
    // reaches it.
    boss->PlaceFixedSatellites();
    struct Census {
        const char* name;
        Attack attack;
        std::array<int, 7> calls;
        std::array<int, 7> bullets;
    };
    // At level 3, Attack0 fires on calls 0, 3, 6 up to 63, which makes 22 volleys of 2 arms and 44
    // bullets. At level 6, Attack7 fires 8 volleys of 8 bombs, and with its 18 shards each bomb
    // takes 19 bullets: 8 x 8 x 19 = 1216. They are all alive at once here, so the pool must have
    // room for that many.
    const Census table[] = {
        // Volleys every 6, 5, 4, 3, 2, 1, 1 calls of 1, 1, 2, 2, 2, 4, 4 arms over 64 calls.
        {"Attack0",
         &CBossMorkel::Attack0,
         {64, 64, 64, 64, 64, 64, 64},
         {11, 13, 32, 44, 64, 256, 256}},
        // Two volleys of 2L + 16 pairs.
        {"Attack1", &CBossMorkel::Attack1, {2, 2, 2, 2, 2, 2, 2}, {64, 72, 80, 88, 96, 104, 112}},
        // Four fans of 7L + 16.
        {"Attack5",
         &CBossMorkel::Attack5,
         {4, 4, 4, 4, 4, 4, 4},
         {64, 92, 120, 148, 176, 204, 232}},
        // 1536 / S volleys from the four fixed satellites.
        {"Attack6",
         &CBossMorkel::Attack6,
         {27, 29, 32, 34, 38, 42, 48},
         {108, 116, 128, 136, 152, 168, 192}},
        // Eight volleys of L + 2 bombs, each with a ring of 2L + 6.
        {"Attack7",
         &CBossMorkel::Attack7,
         {8, 8, 8, 8, 8, 8, 8},
         {112, 216, 352, 520, 720, 952, 1216}},
    };
    for (const Census& census : table) {
        for (int level = 0; level < 7; ++level) {
            SCOPED_TRACE(::testing::Message() << census.name << " level " << level);
            // The level is set before the run because the attack takes its volley size and
            // interval from it. RunPattern() empties the pool itself, so the rows do not disturb
            // one another.
            SetLevel(level);
            const PatternRun run = RunPattern(boss, census.attack);
            EXPECT_EQ(static_cast<int>(run.perCall.size()),
                      census.calls[static_cast<std::size_t>(level)]);
            EXPECT_EQ(run.total, census.bullets[static_cast<std::size_t>(level)]);
            EXPECT_EQ(run.countdowns.back(), TIMER_STOPPED) << "the pattern stops itself";
        }
    }
}

TEST_F(BossMorkelTest, CountdownsBetweenVolleys) {
    CBossMorkel* boss = FightingMorkel();
    ASSERT_NE(boss, nullptr);
    boss->PlaceFixedSatellites();
    SetLevel(3);
    EXPECT_EQ(RunPattern(boss, &CBossMorkel::Attack1).countdowns,
              (std::vector<int>{8, TIMER_STOPPED}));
    // The four fans come in two pairs: 8 frames between the fans of a pair and 24 between the
    // pairs.
    EXPECT_EQ(RunPattern(boss, &CBossMorkel::Attack5).countdowns,
              (std::vector<int>{8, 24, 8, TIMER_STOPPED}));
    const PatternRun bombs = RunPattern(boss, &CBossMorkel::Attack7);
    // The last entry is TIMER_STOPPED and is left off, so 8 calls leave 7 waits to compare. The
    // same cut gives 33 waits for the 34 stream volleys and 63 for the 64 spiral calls.
    EXPECT_EQ(std::vector<int>(bombs.countdowns.begin(), bombs.countdowns.end() - 1),
              std::vector<int>(7, 16));
    // S 44: every 3 + 1 frames.
    const PatternRun streams = RunPattern(boss, &CBossMorkel::Attack6);
    EXPECT_EQ(std::vector<int>(streams.countdowns.begin(), streams.countdowns.end() - 1),
              std::vector<int>(33, 2));
    const PatternRun spiral = RunPattern(boss, &CBossMorkel::Attack0);
    EXPECT_EQ(std::vector<int>(spiral.countdowns.begin(), spiral.countdowns.end() - 1),
              std::vector<int>(63, 0))
        << "every frame";
}

TEST_F(BossMorkelTest, SpiralArmsOrbitOutward) {
    CBossMorkel* boss = FightingMorkel();
    ASSERT_NE(boss, nullptr);
    SetLevel(6);
    ClearBullets(boss);
    ActionTimer timer;
    timer.countdown = 0;
    boss->Attack0(&timer);
    boss->Attack0(&timer);
    const std::vector<CBullet*> bullets = Bullets();
    ASSERT_EQ(bullets.size(), 8u);
    // The first four are one volley, with arms a quarter turn apart and opposite arms next to each
    // other. The second call adds 64 to each start angle, so the 64 calls of the pattern make one
    // full turn.
    const std::array<int, 8> startAngles = {0, 2048, 1024, 3072, 64, 2112, 1088, 3136};
    // The first opposite pair turns one way and the second pair the other, hence the index i % 4
    // across both volleys.
    const std::array<int, 4> spins = {1, 1, -1, -1};
    for (std::size_t i = 0; i < bullets.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bullets[i]->state, BULLET_ORBIT);
        EXPECT_EQ(bullets[i]->orbitAngle, startAngles[i]);
        EXPECT_EQ(bullets[i]->angularSpeed, spins[i % 4]);
        EXPECT_FLOAT_EQ(bullets[i]->orbitRadius, 16.0f);
        EXPECT_FLOAT_EQ(bullets[i]->radiusGrowth, 1.5f);
        EXPECT_EQ(bullets[i]->graphic, 23);
        EXPECT_FLOAT_EQ(bullets[i]->orbitCentre.x, boss->position.x);
    }
    StepBullets(10);
    // Ten frames show nine steps of growth, because the bullet is still at its starting radius
    // after the first: 16 + 9 x 1.5 = 29.5.
    EXPECT_NEAR(DistanceBetween(bullets[0]->position, boss->position), 16.0f + 9 * 1.5f, 0.01f);

    // Two arms turn the same way at level 2.
    SetLevel(2);
    ClearBullets(boss);
    ActionTimer two;
    two.countdown = 0;
    boss->Attack0(&two);
    const std::vector<CBullet*> pair = Bullets();
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(pair[0]->angularSpeed, 1);
    EXPECT_EQ(pair[1]->angularSpeed, 1);
    EXPECT_EQ(pair[1]->orbitAngle, 2048);
}

// The hand-over comes after 60 frames, the leader's lifetime. The follower waits in place as the
// leader's child and takes over where the leader ended.
TEST_F(BossMorkelTest, RelayPairsHandOverAfterAMinute) {
    CBossMorkel* boss = FightingMorkel();
    ASSERT_NE(boss, nullptr);
    SetLevel(0);
    ClearBullets(boss);
    ActionTimer timer;
    timer.countdown = 0;
    boss->Attack1(&timer);
    std::vector<CBullet*> bullets = Bullets();
    ASSERT_EQ(bullets.size(), 32u);
    // 16 shots, 1796 / 16 = 112 apart, from 2304 + 56 turning down the half below.
    std::vector<CBullet*> leaders;
    std::vector<int> expected;
    for (int k = 0; k < 16; ++k) {
        // A pair is fired leader first, so shot k is found at 2k and its follower at 2k + 1.
        CBullet* leader = bullets[static_cast<std::size_t>(2 * k)];
        CBullet* follower = bullets[static_cast<std::size_t>(2 * k + 1)];
        EXPECT_EQ(leader->heading, follower->heading);
        EXPECT_EQ(leader->lifetime, 60);
        EXPECT_EQ(follower->startDelay, 120);
        EXPECT_EQ(leader->ChildCount(), 1u);
        leaders.push_back(leader);
        // The headings run from 2360 down to 2360 - 15 x 112 = 680.
        expected.push_back(2360 - 112 * k);
    }
    EXPECT_EQ(Headings(leaders), expected);

    const CBullet* leader = bullets[0];
    const CBullet* follower = bullets[1];
    StepBullets(60);
    EXPECT_FALSE(leader->IsActive());
    // The follower's own delay was 120, so after 60 frames it could not have run out by itself:
    // the end of the leader sets it to 0.
    EXPECT_EQ(follower->startDelay, 0);
    EXPECT_EQ(follower->heading, leader->heading);
    // Released from the leader's last place, it takes its first step in the same frame.
    EXPECT_NEAR(DistanceBetween(follower->position, leader->position), 1.6f, 1e-3f);
    StepBullets(14);
    // The first step was already taken at 1.6, which is 1.5 plus one rise of 0.1. Fourteen more
    // rises reach 3.0, and the five frames after that show the speed staying there.
    EXPECT_NEAR(follower->speed, 3.0f, 1e-4f) << "speeds up from 1.5 to 3.0";
    StepBullets(5);
    EXPECT_NEAR(follower->speed, 3.0f, 1e-4f);

    // The second volley turns the other way from 3840 + 56.
    ClearBullets(boss);
    // The same timer record is passed again, because it holds which volley comes next. A fresh one
    // would repeat the first volley.
    boss->Attack1(&timer);
    bullets = Bullets();
    ASSERT_EQ(bullets.size(), 32u);
    EXPECT_EQ(bullets[0]->heading, 3896);
    EXPECT_EQ(bullets[2]->heading, 4008);
    // The third shot passes the end of the circle: 3896 + 224 = 4120, which wraps to 24.
    EXPECT_EQ(bullets[4]->heading, (3896 + 224) & 4095);
}

TEST_F(BossMorkelTest, FanVolleysTurnAwayFromTheirStarts) {
    CBossMorkel* boss = FightingMorkel();
    ASSERT_NE(boss, nullptr);
    SetLevel(0);
    ClearBullets(boss);
    ActionTimer timer;
    timer.countdown = 0;
    struct Volley {
        int graphic;
        int first;
        int firstSpread; // the start may lie this far past `first`
        int turn;
    };
    // The rows stand in the order the pattern fires them, and one timer is carried through the
    // loop, so they cannot be reordered or tested alone. A spread of 127 means the start is drawn
    // at random; the later shots are therefore checked against the start found, not against
    // `first`.
    const Volley volleys[] = {
        {29, 2303, 0, -1}, {31, 2303, 127, -1}, {29, 3841, 0, 1}, {31, 3841, 127, 1}};
    for (const Volley& volley : volleys) {
        SCOPED_TRACE(volley.first);
        ClearBullets(boss);
        boss->Attack5(&timer);
        const std::vector<CBullet*> bullets = Bullets();
        ASSERT_EQ(bullets.size(), 16u);
        const int start = bullets[0]->heading;
        EXPECT_GE(start, volley.first);
        EXPECT_LE(start, volley.first + volley.firstSpread);
        for (std::size_t k = 0; k < bullets.size(); ++k) {
            // The upward volleys pass the end of the circle: from 3841, shot 15 lies at 3841 +
            // 1680 = 5521, which wraps to 1425.
            EXPECT_EQ(bullets[k]->heading,
                      (start + volley.turn * 112 * static_cast<int>(k)) & 4095);
            EXPECT_EQ(bullets[k]->graphic, volley.graphic);
        }
        EXPECT_FLOAT_EQ(bullets[0]->speed, 2.25f);
        StepBullets(40);
        // The shots slow down to seven tenths of their first speed: 2.25 x 0.7 = 1.575.
        EXPECT_NEAR(bullets[0]->speed, 1.575f, 1e-4f);
    }
}

TEST_F(BossMorkelTest, SatelliteStreamsSweepFromTheFixedPoints) {
    CBossMorkel* boss = FightingMorkel();
    ASSERT_NE(boss, nullptr);
    boss->PlaceFixedSatellites();
    SetLevel(0);
    ClearBullets(boss);
    ActionTimer timer;
    timer.countdown = 0;
    const std::array<Vector3, 4> from = {{{50.0f, 0.0f, 200.0f},
                                          {529.0f, 0.0f, 200.0f},
                                          {120.0f, 0.0f, 60.0f},
                                          {459.0f, 0.0f, 60.0f}}};
    // Volley 0, then volley 26 of S 56: each satellite turns 26 x 56 away from its base.
    std::vector<std::vector<int>> expected = {
        {1536, 512, 3584, 2560}, {1536 - 1456, 512 + 1456, (3584 + 1456) & 4095, 2560 - 1456}};
    // All 27 volleys of level 0 have to be fired to bring the timer to its end, though just the
    // first and the last are compared. Clearing before each volley leaves its own four bullets in
    // the list.
    for (int volley = 0; volley < 27; ++volley) {
        ClearBullets(boss);
        boss->Attack6(&timer);
        if (volley != 0 && volley != 26) {
            continue;
        }
        const std::vector<CBullet*> bullets = Bullets();
        ASSERT_EQ(bullets.size(), 4u);
        EXPECT_EQ(Headings(bullets), expected[volley == 0 ? 0 : 1]);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(bullets[i]->position.x, from[i].x);
            EXPECT_FLOAT_EQ(bullets[i]->position.y, from[i].y);
            EXPECT_EQ(bullets[i]->graphic, 0);
        }
    }
    EXPECT_EQ(timer.countdown, TIMER_STOPPED);
    EXPECT_EQ(timer.first, 0) << "ready for the next arming";
}

TEST_F(BossMorkelTest, SatelliteShotsComeStaggeredStraightOut) {
    CBossMorkel* boss = FightingMorkel();
    ASSERT_NE(boss, nullptr);
    SetLevel(3); // interval 8: countdowns 0, 2, 4, 6
    boss->StartOrbitSatellites();
    // Staggering follows the start of the orbit, as it spreads the countdowns of satellites that
    // are already running.
    boss->StaggerSatellites();
    ClearBullets(boss);
    ActionTimer timer;
    std::array<std::vector<int>, 4> shotCalls;
    for (int call = 0; call < 200; ++call) {
        // No bullet is removed in this loop, so the list only grows and the entries from `before`
        // on are the shots of this call.
        const std::size_t before = CObjectRegistry::List(KIND_ENEMY_BULLET).size();
        boss->Attack2(&timer);
        const std::vector<CBullet*> bullets = Bullets();
        for (std::size_t k = before; k < bullets.size(); ++k) {
            // Each satellite fires its own graphic, 8 to 11, which tells here whose shot it is.
            const int satellite = bullets[k]->graphic - 8;
            ASSERT_GE(satellite, 0);
            ASSERT_LT(satellite, 4);
            EXPECT_EQ(bullets[k]->heading, boss->Circle(satellite)->orbitAngle);
            EXPECT_FLOAT_EQ(bullets[k]->speed, 1.25f);
            shotCalls[static_cast<std::size_t>(satellite)].push_back(call);
        }
    }
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const std::vector<int>& calls = shotCalls[static_cast<std::size_t>(i)];
        ASSERT_GE(calls.size(), 2u);
        // A countdown of 0 fires on call 0. One of 2 is lowered on calls 0 and 1 and fires on call
        // 1, so the first shots fall on calls 0, 1, 3 and 5.
        EXPECT_EQ(calls[0], i == 0 ? 0 : 2 * i - 1) << "staggered by a quarter interval";
        for (std::size_t k = 1; k < calls.size(); ++k) {
            // The wait between two shots varies from one interval up to just under two, so the gap
            // is held to a range and not to a number.
            EXPECT_GE(calls[k] - calls[k - 1], 8);
            EXPECT_LT(calls[k] - calls[k - 1], 16);
        }
    }
}

TEST_F(BossMorkelTest, BombsStopAndBurstIntoRings) {
    CBossMorkel* boss = FightingMorkel();
    ASSERT_NE(boss, nullptr);
    SetLevel(0);
    ClearBullets(boss);
    ActionTimer timer;
    timer.countdown = 0;
    boss->Attack7(&timer);
    const std::vector<CBullet*> bullets = Bullets();
    ASSERT_EQ(bullets.size(), 14u) << "two bombs with six shards each";
    CBullet* bomb = bullets[0];
    EXPECT_EQ(bomb->graphic, 47);
    EXPECT_EQ(bomb->ChildCount(), 6u);
    // The lifetime is the slowing time plus 30 frames of standing still. With 30 to 44 frames of
    // slowing, the bomb lives 60 to 74 frames.
    const int frames = bomb->lifetime - 30;
    EXPECT_GE(frames, 30);
    EXPECT_LT(frames, 45);
    EXPECT_GE(bomb->speed, 4.0f);
    EXPECT_LT(bomb->speed, 6.0f);
    for (int k = 0; k < 6; ++k) {
        const CBullet* shard = bullets[static_cast<std::size_t>(1 + k)];
        // A shard is held back by its long delay until its bomb ends, which sets the delay to 0.
        EXPECT_EQ(shard->startDelay, 999);
        EXPECT_EQ(shard->heading, (bomb->heading + k * 819) & 4095);
        EXPECT_EQ(shard->graphic, 21);
    }
    StepBullets(frames);
    EXPECT_NEAR(bomb->speed, 0.0f, 1e-3f) << "the bomb stops after its ramp";
    // The place is noted while the bomb stands still, so the shards released 30 frames later can
    // be measured from it.
    const Vector3 stop = bomb->position;
    StepBullets(30);
    EXPECT_FALSE(bomb->IsActive());
    for (int k = 0; k < 6; ++k) {
        const CBullet* shard = bullets[static_cast<std::size_t>(1 + k)];
        EXPECT_EQ(shard->startDelay, 0);
        EXPECT_EQ(shard->heading, (bomb->heading + k * 819) & 4095) << "keeps its own heading";
        // Released where the bomb stood, each has taken its first 0.05-pixel step.
        EXPECT_NEAR(DistanceBetween(shard->position, stop), 0.05f, 1e-3f);
    }
    StepBullets(30);
    EXPECT_NEAR(bullets[1]->speed, 1.25f, 1e-4f);
}

TEST_F(BossMorkelTest, ShortPoolSkipsPairsAndCutsRings) {
    CBossMorkel* boss = FightingMorkel();
    ASSERT_NE(boss, nullptr);
    SetLevel(0);
    ClearBullets(boss);
    // Bullets taken straight from the pool are in use but not in the registry, so they use up room
    // without showing in Bullets().
    while (boss->Pool()->FreeCount() > 3) {
        boss->Pool()->Take();
    }
    // Three free: one bomb with two shards, the second bomb skipped.
    ActionTimer bombs;
    bombs.countdown = 0;
    EXPECT_TRUE(boss->Attack7(&bombs));
    EXPECT_EQ(Bullets().size(), 3u);
    // A bomb that cannot get its full ring keeps the shards it got: one bomb and two of the six
    // shards use up the three bullets.
    EXPECT_EQ(Bullets()[0]->ChildCount(), 2u);
    EXPECT_EQ(bombs.countdown, 16) << "the pattern goes on";

    // One free: no half pair is fired.
    ClearBullets(boss);
    while (boss->Pool()->FreeCount() > 1) {
        boss->Pool()->Take();
    }
    ActionTimer pairs;
    pairs.countdown = 0;
    boss->Attack1(&pairs);
    EXPECT_TRUE(Bullets().empty());
    // The volley is counted as fired even though nothing came out, so the pattern keeps its rhythm
    // when the pool is short.
    EXPECT_EQ(pairs.countdown, 8);

    ActionTimer spiral;
    spiral.countdown = 0;
    // Takes the last free bullet, so the spiral finds none. It returns false but still moves its
    // start angle on by 64.
    boss->Pool()->Take();
    EXPECT_FALSE(boss->Attack0(&spiral));
    EXPECT_EQ(spiral.first, 64) << "the spiral turns on without bullets";
}

TEST_F(BossMorkelTest, EntranceSlidesInHeldUntouchableAndSilent) {
    AddPlayer(289.0f, 200.0f); // where the boss comes to stand
    CBossMorkel* boss = SpawnMorkel(5);
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->hidden, 1);
    EXPECT_FLOAT_EQ(boss->position.y, -120.0f);
    for (int i = 0; i < 5; ++i) {
        StepFrame();
    }
    ASSERT_EQ(boss->state, 3);
    EXPECT_EQ(CObjectRegistry::List(KIND_ENEMY), std::vector<CGameObject*>{boss});
    EXPECT_EQ(player_->holdFlag, 1);
    EXPECT_EQ(boss->hidden, 0);
    std::vector<float> ys;
    // Sixteen shots of 50 would take 800 from a life of 300, so an unchanged life shows that none
    // of them counted, although HitTest() returned true for each.
    for (int i = 0; i < 16; ++i) {
        StepFrame();
        ys.push_back(boss->position.y);
        HitShape shot = ShotAt(boss->position, 50.0f);
        EXPECT_TRUE(boss->HitTest(&shot)) << "the shot is used up";
    }
    EXPECT_FLOAT_EQ(boss->life, 300.0f) << "invulnerable while it slides in";
    // The slide covers 30 pixels in 15 shrinking steps, from 3.75 down to 0.25 by 0.25 each time.
    // The first frame still shows the starting place at y 170.
    EXPECT_FLOAT_EQ(ys[0], 170.0f);
    EXPECT_FLOAT_EQ(ys[1], 173.75f);
    EXPECT_FLOAT_EQ(ys[14], 199.75f);
    EXPECT_FLOAT_EQ(ys[15], 200.0f);
    EXPECT_EQ(boss->afterimages[0].alpha, 128);
    // Each older afterimage is 8 fainter, so the sixth stands at 128 - 5 x 8 = 88.
    EXPECT_EQ(boss->afterimages[5].alpha, 128 - 40);
    ASSERT_TRUE(StepUntil(boss, 12, 60));
    EXPECT_EQ(BossState, BOSS_ACTIVE);
    EXPECT_EQ(player_->holdFlag, 0);
    EXPECT_EQ(player_->touches, 0) << "no contact during the entrance";
    EXPECT_TRUE(Bullets().empty());
    StepFrame();
    // The player has stood on the boss's place all along. Contact in the very next frame shows
    // that it was held back by the entrance and not by distance.
    EXPECT_GT(player_->touches, 0);
}

TEST_F(BossMorkelTest, Phase1DashesToAPointInTheUpperField) {
    CBossMorkel* boss = FightingMorkel();
    ASSERT_NE(boss, nullptr);
    std::set<int> seen;
    for (int loop = 0; loop < 3; ++loop) {
        SCOPED_TRACE(loop);
        // The goal is already chosen when state 18 is seen, so start and goal can be read before
        // the first dash frame.
        ASSERT_TRUE(StepUntil(boss, 18, 400));
        const Vector3 start = boss->position;
        const Vector3 goal = boss->target;
        EXPECT_GE(goal.x, 55.0f);
        EXPECT_LE(goal.x, 523.0f);
        EXPECT_GE(goal.y, 60.0f);
        EXPECT_LE(goal.y, 199.0f);
        EXPECT_NEAR(boss->dashDistance, DistanceBetween(start, goal), 1e-3f);
        // The dash takes 15 frames whatever its length, and ends exactly on the goal.
        for (int i = 0; i < 15; ++i) {
            StepFrame();
        }
        EXPECT_FLOAT_EQ(boss->position.x, goal.x);
        EXPECT_FLOAT_EQ(boss->position.y, goal.y);
        EXPECT_EQ(boss->facing, goal.x > start.x ? 1 : 0);
        for (int k = 0; k < 15; ++k) {
            // Fifteen dash frames fill fifteen afterimages, from 128 for the newest down to 128 -
            // 8 x 14 = 16.
            EXPECT_EQ(boss->afterimages[static_cast<std::size_t>(k)].alpha, 128 - 8 * k) << k;
        }
        ASSERT_TRUE(StepUntil(boss, 12, 40));
    }
}

TEST_F(BossMorkelTest, BarBreakVanishesAndArrivesBesideTheCentre) {
    CBossMorkel* boss = FightingMorkel(289.0f, 500.0f);
    ASSERT_NE(boss, nullptr);
    ASSERT_TRUE(StepUntil(boss, 15, 200));
    // Moves the boss right of and above the centre, so the arrival has a definite side to come
    // from.
    boss->position = Vector3{400.0f, 0.0f, 100.0f};
    ASSERT_NE(boss->Circle(0), nullptr);
    // Sets the satellites going, so that the break has something to fade out.
    boss->StartOrbitSatellites();
    boss->Damage(100.0f);
    // The timers are stopped inside Damage() itself, before the next frame, so no attack can fire
    // between the hit and the change of state.
    for (int t = 0; t < 12; ++t) {
        EXPECT_EQ(boss->timers[static_cast<std::size_t>(t)].countdown, TIMER_STOPPED);
    }
    EXPECT_EQ(boss->Circle(0)->state, CMagicCircle::kFadingOutState);
    StepFrame();
    EXPECT_EQ(boss->state, 46) << "the break replaces the retreat";
    EXPECT_FLOAT_EQ(boss->position.y, 100.0f);
    EXPECT_EQ(boss->hidden, 1);
    // Hidden, it lets shots through (even once its invincibility has run out) and touches no one.
    const int touches = player_->touches;
    boss->TouchPlayer();
    EXPECT_EQ(player_->touches, touches);
    const int invincible = boss->invincibleFrames;
    // Set to 0 so that a refused shot can come only from the boss being hidden; the old value is
    // put back before the fight goes on.
    boss->invincibleFrames = 0;
    HitShape shot = ShotAt(boss->position, 10.0f);
    EXPECT_FALSE(boss->HitTest(&shot));
    boss->invincibleFrames = invincible;
    for (int i = 0; i < 30; ++i) {
        StepFrame();
    }
    ASSERT_EQ(boss->state, 47);
    EXPECT_EQ(boss->hidden, 0);
    StepFrame();
    const Vector3 centre{289.0f, 0.0f, 200.0f};
    // The arrival uses the steps of the entrance: it starts 30 pixels from the centre, and the
    // first step of 3.75 leaves 26.25.
    EXPECT_NEAR(DistanceBetween(boss->position, centre), 26.25f, 0.01f);
    EXPECT_GT(boss->position.x, 289.0f) << "on the side where it was";
    EXPECT_LT(boss->position.y, 200.0f);
    ASSERT_TRUE(StepUntil(boss, 22, 40));
    EXPECT_FLOAT_EQ(boss->position.x, 289.0f);
    EXPECT_FLOAT_EQ(boss->position.y, 200.0f);
    EXPECT_EQ(boss->invulnerable, 0);
    EXPECT_TRUE(Bullets().empty()) << "no shot during the phase change";
}

TEST_F(BossMorkelTest, Phase2SweepsComeBackToTheirStart) {
    CBossMorkel* boss = FightingMorkel();
    ASSERT_NE(boss, nullptr);
    // One bar gone and a life of 200 belong together: this is what 100 points of damage leave of
    // 300. Setting both with the state starts phase 2 without playing phase 1.
    boss->barFlags = {0, 0, 1};
    boss->life = 200.0f;
    boss->state = 22;
    StepFrame();
    for (int i = 0; i < CBossMorkel::kSatellites; ++i) {
        EXPECT_TRUE(boss->Circle(i)->IsActive());
    }
    const float startX = boss->position.x;
    std::vector<float> xs;
    std::vector<int> facings;
    for (int sweep = 0; sweep < 4; ++sweep) {
        // From the second round on the boss is already in state 25, left there by the last wait of
        // the round before, so this returns at once.
        ASSERT_TRUE(StepUntil(boss, 25, 400)) << sweep;
        facings.push_back(boss->facing);
        ASSERT_TRUE(StepUntil(boss, 26, 400)) << sweep;
        xs.push_back(boss->position.x - startX);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(DistanceBetween(boss->Circle(i)->position, boss->position), 64.0f, 0.01f);
        }
        // The third timer runs in state 25 and is stopped in state 26.
        EXPECT_EQ(boss->timers[2].countdown, TIMER_STOPPED);
        ASSERT_TRUE(StepUntil(boss, 25, 400)) << sweep;
        EXPECT_NE(boss->timers[2].countdown, TIMER_STOPPED);
    }
    // The sweeps go 128 right, back, 128 left and back, so the boss does not wander off over a
    // long phase.
    EXPECT_EQ(xs, (std::vector<float>{128.0f, 0.0f, -128.0f, 0.0f}));
    // The first sweep starts facing 0; later ones take the facing of their drift step.
    EXPECT_EQ(facings, (std::vector<int>{0, 0, 0, 1}));
}

TEST_F(BossMorkelTest, Phase3WaitsForItsCutInHeldAndUnhurt) {
    CBossMorkel* boss = FightingMorkel();
    ASSERT_NE(boss, nullptr);
    boss->barFlags = {0, 1, 1};
    boss->life = 100.0f;
    boss->state = 32;
    StepFrame();
    ASSERT_EQ(boss->state, 33);
    EXPECT_TRUE(boss->cutIn.IsActive());
    int waited = 0;
    // The bound of 400 ends the loop if the cut-in never finishes; the state check after it then
    // fails.
    while (boss->state == 33 && waited < 400) {
        EXPECT_EQ(player_->holdFlag, 1);
        HitShape shot = ShotAt(boss->position, 10.0f);
        boss->HitTest(&shot);
        EXPECT_FALSE(boss->Circle(0)->IsActive()) << "no satellite before the cut-in ends";
        StepFrame();
        ++waited;
    }
    ASSERT_EQ(boss->state, 34);
    EXPECT_GT(waited, 100) << "the whole cut-in is waited for";
    EXPECT_FLOAT_EQ(boss->life, 100.0f) << "invulnerable meanwhile";
    EXPECT_EQ(player_->holdFlag, 0);
    EXPECT_EQ(boss->invulnerable, 0);
    for (int i = 0; i < CBossMorkel::kSatellites; ++i) {
        EXPECT_TRUE(boss->Circle(i)->IsActive());
    }
    EXPECT_TRUE(Bullets().empty());
}

TEST_F(BossMorkelTest, Phase3DashCrossesOverOntoThePlayersColumn) {
    // With the cut-in switched off, state 33 lasts a single frame instead of waiting for the
    // picture.
    CSystemSettings::SetCutIn(0);
    CBossMorkel* boss = FightingMorkel(150.0f, 500.0f);
    ASSERT_NE(boss, nullptr);
    boss->barFlags = {0, 1, 1};
    boss->life = 100.0f;
    boss->state = 32;
    StepFrame();
    ASSERT_EQ(boss->state, 33);
    StepFrame();
    ASSERT_EQ(boss->state, 34) << "no cut-in to wait for";
    EXPECT_FLOAT_EQ(boss->Circle(1)->position.x, 529.0f);
    EXPECT_TRUE(boss->Circle(3)->IsActive());
    EXPECT_EQ(player_->holdFlag, 0);

    ASSERT_TRUE(StepUntil(boss, 37, 100));
    EXPECT_EQ(boss->Circle(0)->spin, 32);
    EXPECT_EQ(boss->Circle(1)->spin, -32);
    ASSERT_TRUE(StepUntil(boss, 38, 400));
    const Vector3 from = boss->position;
    StepFrame();
    // The boss is mirrored across the player's column: from x 289 with the player at 150 it would
    // appear at 300 - 289 = 11. Sixteen frames later it stands on the column, at the height it had
    // before.
    EXPECT_FLOAT_EQ(boss->position.x, 2.0f * 150.0f - from.x) << "starts beyond the player";
    for (int i = 0; i < 16; ++i) {
        StepFrame();
    }
    EXPECT_FLOAT_EQ(boss->position.x, 150.0f);
    EXPECT_FLOAT_EQ(boss->position.y, from.y);
    ASSERT_TRUE(StepUntil(boss, 39, 40));
    EXPECT_EQ(boss->animationMode, 4);
    ASSERT_TRUE(StepUntil(boss, 40, 400));
    ASSERT_TRUE(StepUntil(boss, 35, 100)) << "the phase loops";
}

TEST_F(BossMorkelTest, MissingFileFailsTheSpawn) {
    for (const std::string name : {"morkel.bmp", "morkel_a.bmp", "morkel_magic.bmp",
                                   "morkel_cutin01.bmp", "morkel_02.ogg"}) {
        SCOPED_TRACE(name);
        RemoveFile(name);
        // Emptied so that a copy loaded earlier cannot stand in for the file just removed.
        CResourceCache::ReleaseAll();
        CBossMorkelKind kind;
        const bool sheets = kind.Load();
        // Either step may report the missing file. Spawning is tried only after a successful load,
        // and the file counts as noticed if one of the two fails.
        EXPECT_FALSE(sheets && kind.SpawnDelayed(0));
        EXPECT_TRUE(kind.live.empty());
        // Puts the removed file back before the next name is tried. The checks above are EXPECT,
        // so a failure does not skip this.
        AddMorkelFiles();
    }
}

TEST_F(BossMorkelTest, RegisteredForItsSpawnType) {
    RegisterBossKinds();
    CEnemyRoster roster;
    ASSERT_TRUE(roster.EnsureKindLoaded(SPAWN_BOSS_MORKEL));
    sorine::RosterKind* kind = roster.KindOf(SPAWN_BOSS_MORKEL);
    ASSERT_NE(kind, nullptr);
    StageEvent event;
    event.category = STAGE_CAT_ENEMY;
    event.value.fill(0.0f);
    event.value[0] = 105.0f;
    // The second value of the event becomes the entrance delay in frames, checked below as
    // `entryDelay`.
    event.value[1] = 30.0f;
    ASSERT_TRUE(kind->Spawn(event));
    auto& morkel = static_cast<sorine::RosterKindOf<CBossMorkelKind>*>(kind)->Get();
    ASSERT_EQ(morkel.live.size(), 1u);
    EXPECT_EQ(morkel.live[0]->entryDelay, 30);
    EXPECT_FLOAT_EQ(morkel.live[0]->position.y, -120.0f);
    roster.ReleaseAll();
    // The registration is static and outlives this roster, so the entry is taken out again for the
    // tests that follow.
    CEnemyRoster::RegisterKind(SPAWN_BOSS_MORKEL, nullptr);
}

TEST_F(BossMorkelTest, AfterimagesDrawTintedBehindTheWhiteSheet) {
    AddPlayer();
    CBossMorkel* boss = SpawnMorkel(0);
    ASSERT_NE(boss, nullptr);
    for (int i = 0; i < 4; ++i) {
        StepFrame();
    }
    ASSERT_EQ(boss->state, 3);
    // Forgets what was drawn before, so the record holds just this DrawAll().
    sorine::testing::ClearVideoRecord();
    morkel_->DrawAll();
    const auto& draws = sorine::testing::GetVideoRecord().draws;
    ASSERT_EQ(draws.size(), 2u) << "no satellite shown yet: the main and the white sheet";
    // The boss, then afterimages oldest first: four frames of the slide so far.
    const sorine::testing::RecordedDraw& main = draws[0];
    ASSERT_EQ(main.primitive_count, 2u * (1 + 3));
    std::vector<DWORD> colours;
    // A sprite has four vertices and two triangles, so every fourth vertex gives the colour of one
    // sprite. The top byte is the alpha: 0x70, 0x78 and 0x80 are 112, 120 and 128, rising towards
    // the newest afterimage.
    for (std::size_t v = 0; v < main.vertices.size(); v += 4) {
        colours.push_back(main.vertices[v].colour);
    }
    EXPECT_EQ(colours, (std::vector<DWORD>{0xFFFFFFFFu, 0x70C0C0FFu, 0x78C0C0FFu, 0x80C0C0FFu}));
}

// Holds one hash per frame played. `frames` is set only on a defeat and stays 0 when the limit
// runs out.
struct FightResult {
    bool defeated = false;
    int frames = 0;
    std::vector<std::uint64_t> hashes;
    std::set<int> states;
};

// Multiplying after each xor makes the result depend on the order of the values as well. Unsigned
// overflow simply wraps.
std::uint64_t Mix(std::uint64_t hash, std::uint64_t value) {
    return (hash ^ value) * 1099511628211ull;
}

// Copies the bits instead of converting the number, so even a difference in the last place of a
// float changes the hash.
std::uint64_t Bits(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

class MorkelFightTest : public BossMorkelTest {
protected:
    // One point of damage every `every` frames, as a steady stream of shots.
    FightResult Fight(std::uint32_t seed, int every, int limit) {
        // Seeded before the spawn, so any random number drawn from there on is the same in both
        // fights.
        RandomGenerator.Seed(seed);
        FightResult result;
        AddPlayer(200.0f, 500.0f);
        CBossMorkel* boss = SpawnMorkel(10);
        if (boss == nullptr) {
            return result;
        }
        for (int frame = 0; frame < limit; ++frame) {
            StepFrame();
            // The hash starts afresh in each frame, so the first differing entry marks the frame
            // where two fights part.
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
            // After the record: a crossing enters the retreat here, and the next update's
            // bar break replaces it before anything reads it.
            if (frame % every == 0) {
                HitShape shot = ShotAt(boss->position, 1.0f);
                CObjectRegistry::HitTest(KIND_ENEMY, &shot, HIT_STOP_AT_FIRST);
            }
        }
        return result;
    }
};

TEST_F(MorkelFightTest, SteadyDamageReachesTheDefeatAndRepeatsExactly) {
    SetLevel(4);
    const FightResult first = Fight(91, 8, 20000);
    ASSERT_TRUE(first.defeated);
    // Names states from each phase, the changes between them and the defeat, so a fight that
    // skipped a part would be caught even if it ended in a defeat.
    for (int state : {13, 16, 18, 46, 47, 24, 25, 26, 27, 49, 50, 34, 36, 37, 38, 39, 40,
                      ENEMY_DEFEAT_FLASH, ENEMY_DEFEAT_FADE}) {
        EXPECT_TRUE(first.states.count(state)) << state;
    }
    EXPECT_FALSE(first.states.count(ENEMY_RETREAT)) << "never retreats";
    EXPECT_GE(GetScore(), BOSS_DEFEAT_SCORE);
    const std::uint32_t score = GetScore();

    // Brings back what the first fight changed, with the registry again emptied before the kind
    // goes. The level is left at 4, and Fight() seeds the random generator itself.
    CObjectRegistry::ClearAll();
    morkel_.reset();
    ResetGameScore();
    BossState = BOSS_NONE;
    const FightResult second = Fight(91, 8, 20000);
    EXPECT_EQ(second.frames, first.frames);
    // Equal hashes mean that state, place, life and every bullet position agreed bit for bit in
    // every frame, not just at the end.
    EXPECT_EQ(second.hashes, first.hashes);
    EXPECT_EQ(GetScore(), score);
}

} // namespace
} // namespace sorine::cast::boss_test
