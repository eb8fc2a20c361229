/*
 * Checks CBossPirelle, its magic-circle satellites and its throwing hand against exact volleys,
 * angles and frame counts. The pattern tests put the boss into a chosen state, call an attack with
 * a fresh ActionTimer and read the bullets out of the pool. The phase tests step boss, bullets and
 * removals in that order and count the frames between states. The boss and the hand fire from
 * separate pools, so clearing between volleys has to cover both. Registry and BossState outlive a
 * single boss, so loops that spawn several drop the kind and empty the registry at each turn.
 */
#include "tests/cast/boss_fixture.h"

#include "game/cast/boss_kinds.h"
#include "game/cast/boss_pirelle.h"
#include "game/engine/math_tables.h"
#include "game/engine/module_path.h"
#include "game/engine/resource_cache.h"
#include "game/engine/sound_effect.h"
#include "game/engine/sprite.h"
#include "game/engine/system_settings.h"
#include "game/play/bullet.h"
#include "game/play/enemy_roster.h"
#include "game/play/hud.h"
#include "game/play/object_registry.h"
#include "game/play/score.h"
#include "platform/testing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace sorine::cast::boss_test {
namespace {

using Attack = bool (CBossPirelle::*)(ActionTimer*);

struct PatternRun {
    std::vector<int> perCall; // bullets taken by each call
    std::vector<int> countdowns;
};

// Every bullet of a pool that is in flight or waiting on a parent, in the order fired.
std::vector<CBullet*> Flying(CBulletPool& pool) {
    // The registry lists the enemy bullets of different pools together, the hand's as well as the
    // boss's. The set picks out those of the given pool, while walking the registry instead of the
    // pool keeps the order of fire that the index arithmetic in the tests depends on.
    std::set<const CGameObject*> own;
    for (int i = 0; i < pool.Size(); ++i) {
        own.insert(pool.At(i));
    }
    std::vector<CBullet*> bullets;
    for (CGameObject* object : CObjectRegistry::List(KIND_ENEMY_BULLET)) {
        if (object->IsActive() && own.count(object) != 0) {
            bullets.push_back(static_cast<CBullet*>(object));
        }
    }
    return bullets;
}

std::vector<int> Headings(const std::vector<CBullet*>& bullets) {
    std::vector<int> headings;
    for (const CBullet* bullet : bullets) {
        headings.push_back(bullet->heading);
    }
    return headings;
}

class PirelleTest : public BossTest {
protected:
    void TearDown() override {
        CObjectRegistry::ClearAll();
        pirelleKind_.reset();
        BossTest::TearDown();
    }

    CBossPirelle* SpawnPirelle(int delay = 0) {
        pirelleKind_ = std::make_unique<sorine::cast::CBossPirelleKind>();
        if (!pirelleKind_->Load() || !pirelleKind_->SpawnDelayed(delay)) {
            return nullptr;
        }
        return pirelleKind_->Newest();
    }

    // A boss past its entrance, about to enter `state`, at (x, y) with the player below.
    CBossPirelle* FightingPirelle(int state, float x = 289.0f, float y = 200.0f) {
        AddPlayer(289.0f, 500.0f);
        CBossPirelle* boss = SpawnPirelle(0);
        if (boss == nullptr || !StepUntil(boss, 12, 200)) {
            return nullptr;
        }
        // The entrance is really played and only then is the state overwritten, so whatever the
        // entrance sets up is in place. The frame counter goes to 0 because the new state has to
        // count from its start.
        boss->state = state;
        boss->position = Vector3{x, 0.0f, y};
        boss->frameCounter = 0;
        return boss;
    }

    // One frame in a fixed order: the boss first, then bullets and items, then the removals, after
    // both updates have used the lists. Without a kind the bullets and removals still run.
    void StepPirelle() {
        if (pirelleKind_) {
            pirelleKind_->UpdateAll();
        }
        CObjectRegistry::UpdateBulletsAndItems();
        CObjectRegistry::ApplyRemovals();
    }

    // Steps until the boss enters `state`; the frames stepped, or -1 past `limit`.
    int FramesUntil(CBossPirelle* boss, int state, int limit) {
        // Looks before it steps, so a boss already in the state gives 0. The check after the loop
        // catches an arrival on the last allowed step.
        for (int i = 0; i < limit; ++i) {
            if (boss->state == state) {
                return i;
            }
            StepPirelle();
        }
        return boss->state == state ? limit : -1;
    }

    bool StepUntil(CBossPirelle* boss, int state, int limit) {
        return FramesUntil(boss, state, limit) >= 0;
    }

    void Steps(int frames) {
        for (int i = 0; i < frames; ++i) {
            StepPirelle();
        }
    }

    static void ClearBullets(CBossPirelle* boss) {
        CObjectRegistry::VanishBullets(KIND_ENEMY_BULLET, false, false);
        CObjectRegistry::ApplyRemovals();
        // Collect hands vanished bullets back to their pool, so it has to follow the vanishing;
        // the hand's pool needs a call of its own.
        boss->Pool()->Collect();
        boss->hand.Pool()->Collect();
    }

    // Calls the pattern with a fresh record until it stops itself (or `limit` calls).
    static PatternRun RunPattern(CBossPirelle* boss, Attack attack, int limit = 200) {
        ClearBullets(boss);
        PatternRun run;
        ActionTimer timer;
        timer.countdown = 0;
        // These patterns end themselves by writing TIMER_STOPPED, and the limit only catches one
        // that does not. Nothing counts down between the calls: the pause is recorded and the next
        // call is made at once.
        for (int call = 0; call < limit && timer.countdown != TIMER_STOPPED; ++call) {
            // The drop in free bullets counts children still waiting on a parent as well as
            // bullets in flight, so a ring with its half rings counts in full.
            const std::size_t before = boss->Pool()->FreeCount();
            (boss->*attack)(&timer);
            run.perCall.push_back(static_cast<int>(before - boss->Pool()->FreeCount()));
            run.countdowns.push_back(timer.countdown);
        }
        return run;
    }

    // Takes every free bullet of a pool, so that the next shot finds none.
    static std::vector<CBullet*> Drain(CBulletPool& pool) {
        std::vector<CBullet*> taken;
        while (CBullet* bullet = pool.Take()) {
            bullet->Fire(Vector3{289.0f, 0.0f, 300.0f}, 0, 5000);
            taken.push_back(bullet);
        }
        return taken;
    }

    std::unique_ptr<sorine::cast::CBossPirelleKind> pirelleKind_;
};

TEST_F(PirelleTest, PatternCensusAtEveryLevel) {
    CBossPirelle* boss = FightingPirelle(15);
    ASSERT_NE(boss, nullptr);
    boss->StartOrbitSatellites();
    for (int level = 0; level < 7; ++level) {
        SCOPED_TRACE(level);
        SetLevel(level);
        const int ring = level + 1;
        const int halfRing = level / 3 + 2;
        const int fan = std::array<int, 7>{3, 3, 3, 5, 5, 5, 7}[level];
        const int starChildren = std::array<int, 7>{2, 2, 3, 3, 3, 3, 4}[level];
        struct Expected {
            Attack attack;
            int calls;
            int perCall;
            std::vector<int> pauses; // countdowns after the calls, repeated
        };
        // At level 3 the rows come to 8 calls of 5 * 4 * (1 + 3) = 80 bullets, 8 calls of 2, 32
        // calls of 4 * 5 = 20, 8 calls of 6 * (1 + 3) = 24 and 5 calls of 2 * 7 = 14.
        const Expected table[] = {
            // Four satellites and the boss each fire a ring whose bullets carry a half ring.
            {&CBossPirelle::Attack0, 8, 5 * ring * (1 + halfRing), {40, 90}},
            {&CBossPirelle::Attack1, 2 * level + 2, 2, {4}},
            {&CBossPirelle::Attack2, 8 * level + 8, 4 * fan, {1}},
            {&CBossPirelle::Attack3, 8, (level + 3) * (1 + starChildren), {20, 40}},
            {&CBossPirelle::Attack5, 5, 2 * (level + 4), {30}},
        };
        for (std::size_t row = 0; row < std::size(table); ++row) {
            SCOPED_TRACE(row);
            const Expected& expected = table[row];
            const PatternRun run = RunPattern(boss, expected.attack);
            ASSERT_EQ(run.perCall.size(), static_cast<std::size_t>(expected.calls));
            EXPECT_EQ(run.perCall, std::vector<int>(run.perCall.size(), expected.perCall));
            // Leaves out the last call, whose countdown is TIMER_STOPPED instead of a pause. With
            // pauses {40, 90} and 8 calls, calls 0, 2, 4 and 6 expect 40 and calls 1, 3 and 5
            // expect 90.
            for (std::size_t call = 0; call + 1 < run.countdowns.size(); ++call) {
                EXPECT_EQ(run.countdowns[call], expected.pauses[call % expected.pauses.size()])
                    << call;
            }
            EXPECT_EQ(run.countdowns.back(), TIMER_STOPPED);
        }
    }
}

TEST_F(PirelleTest, OnlyActiveSatellitesFireRings) {
    SetLevel(3);
    CBossPirelle* boss = FightingPirelle(15);
    ASSERT_NE(boss, nullptr);
    const int perOrigin = 4 * (1 + 3);
    struct Case {
        const char* what;
        std::function<void()> setUp;
        int origins;
    };
    const Case cases[] = {
        {"no satellites", [] {}, 1},
        {"four satellites", [boss] { boss->StartOrbitSatellites(); }, 5},
        {"one fading out still fires",
         [boss] {
             boss->StartOrbitSatellites();
             // A stopped circle fades before it goes, and while it fades it still counts as an
             // origin: four satellites and the boss stay five.
             boss->Circle(1)->Stop();
         },
         5},
        {"circles 4-7 fire once started",
         [boss] {
             boss->StartOrbitSatellites();
             boss->Circle(6)->Start(999, 16, 16);
             // Circle 8 lies outside the circles that fire rings, so starting it adds nothing:
             // four satellites, circle 6 and the boss make 6 origins, not 7.
             boss->Circle(8)->Start(999, 16, 16);
         },
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Kills each circle at once instead of calling Stop, since a fading one would still fire
        // in the next case.
        for (int i = 0; i < boss->CircleCount(); ++i) {
            boss->Circle(i)->state = OBJ_DEAD;
        }
        c.setUp();
        ClearBullets(boss);
        ActionTimer timer;
        timer.countdown = 0;
        const std::size_t before = boss->Pool()->FreeCount();
        boss->Attack0(&timer);
        EXPECT_EQ(before - boss->Pool()->FreeCount(),
                  static_cast<std::size_t>(c.origins * perOrigin));
    }
}

TEST_F(PirelleTest, StoppingRingsBurstIntoHalfRings) {
    SetLevel(3); // rings of 4, half rings of 3
    CBossPirelle* boss = FightingPirelle(15);
    ASSERT_NE(boss, nullptr);
    ClearBullets(boss);
    ActionTimer timer;
    timer.countdown = 0;
    // With this odd count the ring starts at 512, half the gap of 1024 between its 4 bullets. No
    // satellite was started, so the boss is the only origin and 4 * (1 + 3) = 16 bullets appear.
    timer.second = 3; // odd volley, colour 1
    boss->Attack0(&timer);
    const std::vector<CBullet*> bullets = Flying(*boss->Pool());
    ASSERT_EQ(bullets.size(), 16u);
    std::vector<CBullet*> rings;
    std::vector<CBullet*> children;
    for (CBullet* bullet : bullets) {
        (bullet->startDelay > 0 ? children : rings).push_back(bullet);
    }
    EXPECT_EQ(Headings(rings), (std::vector<int>{512, 1536, 2560, 3584}));
    for (const CBullet* ring : rings) {
        EXPECT_EQ(ring->graphic, 13);
        EXPECT_FLOAT_EQ(ring->speed, 1.5f);
        // Life and ramp both last 45 frames and the speed changes by 1.5 / 45 in each, so the ring
        // bullet comes to rest just as it ends and releases its children.
        EXPECT_EQ(ring->lifetime, 45);
        EXPECT_EQ(ring->speedRampFrames, 45);
        EXPECT_FLOAT_EQ(ring->speedRampDelta, 1.5f / 45.0f);
    }
    // The first ring bullet's half ring, from heading - 1024 over a half turn.
    EXPECT_EQ(Headings({children[0], children[1], children[2]}),
              (std::vector<int>{3584, 512, 1536}));
    for (const CBullet* child : children) {
        // A child's graphic is 16 above its parent's: 13 and 29 here, 15 and 31 for the stars, 6
        // and 22 for the hand's throws.
        EXPECT_EQ(child->graphic, 29);
        EXPECT_FLOAT_EQ(child->speed, 0.0f);
        // With the flag at 1 a child keeps the heading it was fired with: 3584, which is 512 -
        // 1024 wrapped into the turn, then 512 and 1536. The star children carry 0 and take over
        // the star's heading instead.
        EXPECT_EQ(child->keepOwnHeading, 1);
    }

    Steps(45);
    const Vector3 stop = children[0]->position;
    EXPECT_EQ(children[0]->startDelay, 0) << "released when the ring bullet ended";
    EXPECT_FALSE(rings[0]->IsActive());
    // Forty frames from standstill to speed 1 cover about 20 pixels on an even ramp, some 14 along
    // each axis for a diagonal heading, so the margins of 10 pixels below hold.
    Steps(40);
    EXPECT_NEAR(children[0]->speed, 1.0f, 1e-4f);
    EXPECT_EQ(Headings({children[0], children[1], children[2]}),
              (std::vector<int>{3584, 512, 1536}));
    // The half ring spreads from the stop: up-right, down-right, down-left.
    EXPECT_LT(children[0]->position.y, stop.y - 10.0f);
    EXPECT_GT(children[1]->position.y, stop.y + 10.0f);
    EXPECT_LT(children[2]->position.x, stop.x - 10.0f);
}

TEST_F(PirelleTest, StarChildrenLeaveTogetherDrawnAtTheirFireAngles) {
    SetLevel(6); // 9 stars, 4 children at +1792 in steps of 448
    CBossPirelle* boss = FightingPirelle(36);
    ASSERT_NE(boss, nullptr);
    ClearBullets(boss);
    ActionTimer timer;
    timer.countdown = 0;
    timer.second = 2; // even volley, colour 1
    boss->Attack3(&timer);
    const std::vector<CBullet*> bullets = Flying(*boss->Pool());
    ASSERT_EQ(bullets.size(), 45u);
    CBullet* star = bullets[0];
    // The list holds each star followed by its own 4 children, so 9 stars make 9 * 5 = 45 bullets
    // and the second star is at index 5.
    const std::vector<CBullet*> children(bullets.begin() + 1, bullets.begin() + 5);
    EXPECT_EQ(star->heading, 0);
    EXPECT_EQ(star->graphic, 15);
    EXPECT_FLOAT_EQ(star->speed, 4.5f);
    EXPECT_EQ(star->lifetime, 60);
    EXPECT_EQ(bullets[5]->heading, 4096 / 9);
    EXPECT_EQ(Headings(children), (std::vector<int>{1792, 2240, 2688, 3136}));
    for (const CBullet* child : children) {
        EXPECT_EQ(child->graphic, 31);
        EXPECT_EQ(child->keepOwnHeading, 0);
    }
    Steps(60 + 40);
    for (const CBullet* child : children) {
        EXPECT_EQ(child->heading, 0) << "along the star's heading";
        EXPECT_NEAR(child->speed, 2.0f, 1e-4f);
        // The same start, heading and speed keep the four children on one point, so only the drawn
        // angle tells them apart.
        EXPECT_FLOAT_EQ(child->position.x, children[0]->position.x);
        EXPECT_FLOAT_EQ(child->position.y, children[0]->position.y);
    }
    EXPECT_EQ((std::vector<int>{children[0]->drawnAngle, children[1]->drawnAngle,
                                children[2]->drawnAngle, children[3]->drawnAngle}),
              (std::vector<int>{1792, 2240, 2688, 3136}));
}

TEST_F(PirelleTest, SatelliteFansHomingPairsAndAimedStreams) {
    SetLevel(3);
    CBossPirelle* boss = FightingPirelle(25);
    ASSERT_NE(boss, nullptr);
    boss->PlaceFixedSatellites();
    ActionTimer timer;
    timer.countdown = 0;

    ClearBullets(boss);
    boss->Attack2(&timer);
    std::vector<CBullet*> bullets = Flying(*boss->Pool());
    ASSERT_EQ(bullets.size(), 20u);
    // Five bullets per satellite, 1708 / 5 = 341 apart, turning inward.
    EXPECT_EQ(Headings({bullets.begin(), bullets.begin() + 5}),
              (std::vector<int>{3242, 3583, 3924, 169, 510}));
    // The first fan counts up from 3242 in steps of 341 and wraps, 4265 becoming 169; the third
    // satellite turns the other way, falling from 2218 by 341 a bullet. With five bullets each,
    // the third and fourth satellites start at indices 10 and 15.
    EXPECT_EQ(Headings({bullets.begin() + 10, bullets.begin() + 15}),
              (std::vector<int>{2218, 1877, 1536, 1195, 854}));
    EXPECT_FLOAT_EQ(bullets[15]->position.x, 495.0f);
    EXPECT_FLOAT_EQ(bullets[15]->position.y, 250.0f);
    EXPECT_EQ(bullets[15]->heading, 2902);
    EXPECT_EQ(bullets[0]->graphic, 38);
    EXPECT_FLOAT_EQ(bullets[0]->speed, 4.0f);

    // Homing pairs: s = 1024 / 16 = 64; the third call fires at 3072 - 128 and 3072 + 192.
    ClearBullets(boss);
    // A count of 2 stands for the third call: 2 steps of 64 below 3072 and 3 steps above it, so
    // the two shots are not mirror images.
    timer = ActionTimer();
    timer.countdown = 0;
    timer.first = 2;
    boss->Attack1(&timer);
    bullets = Flying(*boss->Pool());
    ASSERT_EQ(bullets.size(), 2u);
    EXPECT_EQ(Headings(bullets), (std::vector<int>{2944, 3264}));
    EXPECT_EQ(bullets[0]->state, BULLET_HOMING);
    EXPECT_EQ(bullets[0]->graphic, 18);
    EXPECT_FLOAT_EQ(bullets[0]->maximumSpeed, 2.0f);
    EXPECT_EQ(bullets[0]->turnLimit, 64);
    // The shots start on an ellipse around the boss, up to 64 pixels to the side but 32 up or
    // down, at the angle they fly.
    EXPECT_FLOAT_EQ(bullets[0]->position.x, 289.0f + 64.0f * AngleCos(2944));
    EXPECT_FLOAT_EQ(bullets[0]->position.y, 200.0f + 32.0f * AngleSin(2944));
    SetLevel(6);
    ClearBullets(boss);
    boss->Attack1(&timer);
    EXPECT_FLOAT_EQ(Flying(*boss->Pool())[0]->maximumSpeed, 3.0f);
    SetLevel(3);

    // Aimed streams: the player is straight below, so both streams fly at 1024 from points
    // 64 pixels out at 1024 +- 64, slower pair by pair.
    ClearBullets(boss);
    timer = ActionTimer();
    timer.countdown = 0;
    boss->Attack5(&timer);
    bullets = Flying(*boss->Pool());
    ASSERT_EQ(bullets.size(), 14u);
    // Bullets come in pairs, one for each stream, so 2 * j and 2 * j + 1 belong together. The
    // speed drops by 0.15 from pair to pair, from 3.0 down to 2.1 for the seventh.
    for (std::size_t j = 0; j < 7; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(bullets[2 * j]->heading, 1024);
        EXPECT_EQ(bullets[2 * j + 1]->heading, 1024);
        EXPECT_FLOAT_EQ(bullets[2 * j]->speed, 3.0f - 0.15f * static_cast<float>(j));
        EXPECT_FLOAT_EQ(bullets[2 * j]->position.x, 289.0f + 64.0f * AngleCos(1088));
        EXPECT_FLOAT_EQ(bullets[2 * j + 1]->position.x, 289.0f + 64.0f * AngleCos(960));
    }
}

TEST_F(PirelleTest, OnlyTheHomingPairsWaitForBullets) {
    SetLevel(3);
    CBossPirelle* boss = FightingPirelle(15);
    ASSERT_NE(boss, nullptr);
    boss->StartOrbitSatellites();
    ClearBullets(boss);
    std::vector<CBullet*> taken = Drain(*boss->Pool());
    for (const Attack attack : {&CBossPirelle::Attack0, &CBossPirelle::Attack2,
                                &CBossPirelle::Attack3, &CBossPirelle::Attack5}) {
        ActionTimer timer;
        timer.countdown = 0;
        (boss->*attack)(&timer);
        EXPECT_EQ(timer.first + timer.second, 1) << "the volley counts without bullets";
        EXPECT_NE(timer.countdown, 0);
    }
    ActionTimer timer;
    timer.countdown = 0;
    timer.first = 1;
    EXPECT_FALSE(boss->Attack1(&timer));
    EXPECT_EQ(timer.first, 1);
    EXPECT_EQ(timer.countdown, 0) << "tries again next frame";
    // One free bullet: the first of the pair flies, the call still does not count.
    taken.back()->Vanish(false, false);
    boss->Pool()->Collect();
    // The pair needs two bullets. With one free, that bullet is spent, but the call returns false
    // and keeps the count, so the next try fires the whole pair again.
    EXPECT_FALSE(boss->Attack1(&timer));
    EXPECT_EQ(timer.first, 1);
    for (int i = 0; i < 2; ++i) {
        taken[static_cast<std::size_t>(i)]->Vanish(false, false);
    }
    boss->Pool()->Collect();
    EXPECT_TRUE(boss->Attack1(&timer));
    EXPECT_EQ(timer.first, 2);
}

TEST_F(PirelleTest, PhaseOneOrbitsPatrolsAndLoops) {
    SetLevel(2);
    CBossPirelle* boss = FightingPirelle(12);
    ASSERT_NE(boss, nullptr);
    StepPirelle();
    ASSERT_EQ(boss->state, 13);
    for (int i = 0; i < 4; ++i) {
        const CMagicCircle* circle = boss->Circle(i);
        EXPECT_TRUE(circle->IsActive()) << i;
        EXPECT_EQ(circle->orbitAngle, 512 + 1024 * i);
        EXPECT_NEAR(circle->position.x, 289.0f + 128.0f * AngleCos(512 + 1024 * i), 1e-3);
    }
    for (int i = 4; i < 16; ++i) {
        EXPECT_FALSE(boss->Circle(i)->IsActive()) << i;
    }
    // 11 frames in 13, 5 more in 14.
    EXPECT_EQ(FramesUntil(boss, 15, 100), 16);
    EXPECT_EQ(boss->Circle(0)->spin, 32);

    float left = boss->position.x;
    float right = boss->position.x;
    int inFifteen = 0;
    // The limit of 2000 only keeps a stuck state from hanging the test. A pause of 40 puts volleys
    // 41 frames apart and one of 90 puts them 91 apart, so eight volleys take 164 + 273 + 1 = 438
    // frames.
    while (boss->state == 15 && inFifteen < 2000) {
        StepPirelle();
        ++inFifteen;
        left = std::min(left, boss->position.x);
        right = std::max(right, boss->position.x);
        const CMagicCircle* circle = boss->Circle(0);
        EXPECT_NEAR(std::hypot(circle->position.x - boss->position.x,
                               circle->position.y - boss->position.y),
                    128.0f, 0.01f);
    }
    // Eight volleys, 41 and 91 frames apart, the last one ends the state.
    EXPECT_EQ(inFifteen, 4 * 41 + 3 * 91 + 1);
    EXPECT_EQ(left, 180.0f);
    EXPECT_EQ(right, 399.0f);
    EXPECT_EQ(boss->state, 16);
    EXPECT_EQ(boss->Circle(0)->spin, 0);
    EXPECT_NE(boss->timers[1].countdown, TIMER_STOPPED);
    // At level 2 the homing pattern makes 2 * 2 + 2 = 6 calls with pauses of 4 frames, so it is
    // over long before these 120 frames are.
    EXPECT_EQ(FramesUntil(boss, 14, 200), 120);
    EXPECT_EQ(boss->timers[1].countdown, TIMER_STOPPED) << "six homing calls are done";
    EXPECT_EQ(FramesUntil(boss, 15, 100), 16);
    EXPECT_EQ(boss->timers[0].second, 0) << "the volleys start over";
}

TEST_F(PirelleTest, PhaseTwoReturnsToTheCentreAndLoops) {
    SetLevel(1);
    struct Case {
        float x;
        float y;
        int framesTo24;
    };
    // At least 90 frames, even from the centre; else the walk at one pixel a frame.
    for (const Case c : {Case{289.0f, 200.0f, 91}, Case{120.0f, 200.0f, 169}}) {
        SCOPED_TRACE(c.x);
        CBossPirelle* boss = FightingPirelle(22, c.x, c.y);
        ASSERT_NE(boss, nullptr);
        StepPirelle();
        EXPECT_EQ(boss->invulnerable, 1);
        // The step made above is the first of the frames in the table, hence the minus one. From x
        // 120 the walk is 289 - 120 = 169 pixels.
        EXPECT_EQ(FramesUntil(boss, 24, 400), c.framesTo24 - 1);
        EXPECT_EQ(boss->invulnerable, 0);
        EXPECT_NEAR(boss->position.x, 289.0f, 2.0f);
        for (int i = 0; i < 4; ++i) {
            EXPECT_TRUE(boss->Circle(i)->IsActive());
        }
        EXPECT_FLOAT_EQ(boss->Circle(0)->position.x, 84.0f);
        EXPECT_FLOAT_EQ(boss->Circle(3)->position.y, 250.0f);
        EXPECT_EQ(FramesUntil(boss, 25, 100), 16);
        // Sixteen fan calls two frames apart, then the aimed streams and 90 frames.
        EXPECT_EQ(FramesUntil(boss, 26, 100), 31);
        // Level 1 gives 8 * 1 + 8 = 16 fan calls; 15 gaps of two frames and the first call make
        // the 31 frames above.
        EXPECT_NE(boss->timers[5].countdown, TIMER_STOPPED);
        EXPECT_EQ(FramesUntil(boss, 24, 200), 90);
        pirelleKind_.reset();
        CObjectRegistry::ClearAll();
    }
}

TEST_F(PirelleTest, PhaseThreeEntryWaitsForTheCutIn) {
    for (const int cutIn : {1, 0}) {
        SCOPED_TRACE(cutIn);
        CSystemSettings::SetCutIn(cutIn);
        CBossPirelle* boss = FightingPirelle(42);
        ASSERT_NE(boss, nullptr);
        ASSERT_TRUE(StepUntil(boss, 44, 200));
        EXPECT_EQ(boss->invulnerable, 1);
        const int waited = FramesUntil(boss, 34, 400);
        EXPECT_EQ(boss->invulnerable, 0);
        if (cutIn == 0) {
            EXPECT_EQ(waited, 1) << "44 passes on the next frame";
        } else {
            EXPECT_GT(waited, 100);
        }
        pirelleKind_.reset();
        CObjectRegistry::ClearAll();
    }
}

TEST_F(PirelleTest, HandRisesUnderThePlayerAndThrows) {
    SetLevel(0);
    CBossPirelle* boss = FightingPirelle(34);
    ASSERT_NE(boss, nullptr);
    player_->position = Vector3{150.0f, 0.0f, 480.0f};
    StepPirelle();
    CPirelleHand& hand = boss->hand;
    EXPECT_EQ(hand.state, CPirelleHand::kAppearing);
    EXPECT_FLOAT_EQ(hand.position.x, 150.0f);
    EXPECT_FLOAT_EQ(hand.position.y, 480.0f);
    EXPECT_EQ(hand.Circle().spin, 64);
    player_->position.x = 300.0f; // the hand stays where the player was

    std::vector<int> frames;
    int thrownAt = -1;
    int offAt = -1;
    for (int frame = 1; frame <= 200 && offAt < 0; ++frame) {
        StepPirelle();
        // Entry k holds the cell after step k + 1, so frames[91] belongs to step 92, the step of
        // the throw, when cell 4 is showing.
        frames.push_back(hand.Frame());
        if (thrownAt < 0 && hand.Pool()->ActiveCount() > 0) {
            thrownAt = frame;
        }
        if (hand.state == CPirelleHand::kOff) {
            offAt = frame;
        }
    }
    EXPECT_EQ(thrownAt, 92);
    EXPECT_EQ(offAt, 138);
    EXPECT_EQ(frames[0], 0);
    EXPECT_EQ(frames[8], 1);
    EXPECT_EQ(frames[31], 3);
    EXPECT_EQ(frames[91], 4);
    EXPECT_EQ(frames[122], 5);
    EXPECT_EQ(frames[130], 6);
    EXPECT_FLOAT_EQ(hand.position.x, 150.0f);
    // The hand's bullets fly on after it has gone.
    EXPECT_GT(hand.Pool()->ActiveCount(), 0u);
}

TEST_F(PirelleTest, ThrowsBurstIntoFansThatKeepTheirHeadings) {
    SetLevel(0); // 3 throws 256 apart, 3 children each over 512 steps
    CBossPirelle* boss = FightingPirelle(37);
    ASSERT_NE(boss, nullptr);
    CPirelleHand& hand = boss->hand;
    hand.Start(Vector3{200.0f, 0.0f, 400.0f});
    hand.Attack();
    std::vector<CBullet*> bullets = Flying(*hand.Pool());
    // Three throws at 2816, 3072 and 3328, each followed in the list by its children at 256 below,
    // equal to and 256 above its own heading.
    ASSERT_EQ(bullets.size(), 12u);
    EXPECT_EQ(Headings(bullets), (std::vector<int>{2816, 2560, 2816, 3072, 3072, 2816, 3072,
                                                   3328, 3328, 3072, 3328, 3584}));
    EXPECT_EQ(bullets[0]->graphic, 6);
    EXPECT_EQ(bullets[0]->lifetime, 30);
    EXPECT_EQ(bullets[1]->graphic, 22);
    EXPECT_EQ(bullets[1]->startDelay, 999);
    Steps(30);
    EXPECT_FALSE(bullets[0]->IsActive());
    EXPECT_EQ(bullets[1]->startDelay, 0);
    EXPECT_EQ(Headings({bullets[1], bullets[2], bullets[3]}),
              (std::vector<int>{2560, 2816, 3072}));
    EXPECT_FLOAT_EQ(bullets[1]->speed, 1.25f);
    // Level 6: 9 throws over 896 steps, 6 children each.
    SetLevel(6);
    ClearBullets(boss);
    hand.Attack();
    bullets = Flying(*hand.Pool());
    ASSERT_EQ(bullets.size(), 9u * 7u);
    // Nine throws over 896 have 8 gaps of 112, so they start at 2624 and go on with 2736. With six
    // children a throw takes 7 places in the list, which makes index 7 the second throw.
    EXPECT_EQ(bullets[0]->heading, 3072 - 448);
    EXPECT_EQ(bullets[7]->heading, 3072 - 448 + 112);
    EXPECT_EQ(bullets[1]->heading, (3072 - 448 - 448) & 4095);
}

TEST_F(PirelleTest, HandDrawsItsCellOverItsCircle) {
    CBossPirelle* boss = FightingPirelle(37);
    ASSERT_NE(boss, nullptr);
    CPirelleHand& hand = boss->hand;
    hand.Start(Vector3{200.0f, 0.0f, 400.0f});
    while (hand.state != CPirelleHand::kVanishing) {
        hand.Update();
    }
    for (int i = 0; i < 9; ++i) {
        hand.Update();
    }
    ASSERT_EQ(hand.Frame(), 6);
    // The boss's own circles have to go, so that the primitive count of the magic sheet's draw
    // below shows the hand's circle alone.
    for (int i = 0; i < boss->CircleCount(); ++i) {
        boss->Circle(i)->state = OBJ_DEAD;
    }
    // Fetches the hand's picture through the shared cache. Its quad stays queued in the sprite
    // until Flush, so without that call the fourth draw would be missing.
    CSprite* sheet = CResourceCache::GetTexture(CModulePath().Join("pirella_hand.bmp"), 0, false,
                                                false);
    sorine::testing::ClearVideoRecord();
    pirelleKind_->DrawAll();
    sheet->Flush(); // as the game scene does with its shared pictures
    const auto& draws = sorine::testing::GetVideoRecord().draws;
    ASSERT_EQ(draws.size(), 4u) << "the magic, main and white sheets, then the hand";
    const auto& quad = draws[3].vertices;
    ASSERT_EQ(quad.size(), 4u);
    float minX = 1e9f;
    float maxX = -1e9f;
    float minU = 1e9f;
    float minV = 1e9f;
    for (const auto& vertex : quad) {
        minX = std::min(minX, vertex.x);
        maxX = std::max(maxX, vertex.x);
        minU = std::min(minU, vertex.u);
        minV = std::min(minV, vertex.v);
    }
    EXPECT_NEAR((minX + maxX) / 2.0f, 200.0f, 1.0f);
    EXPECT_NEAR(maxX - minX, 64.0f, 0.5f);
    // Cell 6: the third of the second row.
    EXPECT_NEAR(minU, 128.0f / 256.0f, 1e-3);
    // The 256 by 128 sheet holds cells of 64, four to a row, so cell 6 is column 2 of row 1 and
    // starts at u 0.5 and v 0.5.
    EXPECT_NEAR(minV, 64.0f / 128.0f, 1e-3);
    EXPECT_EQ(draws[0].primitive_count, 4u) << "both layers of the hand's circle, added on";
    EXPECT_EQ(draws[0].dest_blend, static_cast<DWORD>(D3DBLEND_ONE));
}

TEST_F(PirelleTest, SweepingSatellitesCrossTheFieldAndLoopsAlternateSixAndTwoStarVolleys) {
    CBossPirelle* boss = FightingPirelle(34);
    ASSERT_NE(boss, nullptr);
    // The sweep's stop leaves the volley count at six of eight; the next loop fires the last
    // two and starts the count over.
    constexpr std::array<int, 4> kVolleys = {6, 2, 6, 2};
    constexpr std::array<int, 4> kCountAfter = {6, 0, 6, 0};
    for (std::size_t loop = 0; loop < kVolleys.size(); ++loop) {
        SCOPED_TRACE(loop);
        ASSERT_TRUE(StepUntil(boss, 35, 400));
        EXPECT_FLOAT_EQ(boss->Circle(2)->position.y, 48.0f);
        EXPECT_EQ(boss->Circle(2)->spin, -128);
        EXPECT_EQ(boss->Circle(3)->spin, 128);
        EXPECT_EQ(boss->Circle(2)->GetFadeInFrames(), 32);
        ASSERT_TRUE(StepUntil(boss, 36, 100));
        int volleys = 0;
        int frames = 0;
        while (boss->state == 36) {
            // Looks for a change instead of an increase, because the eighth volley takes the count
            // from 7 back to 0.
            const int before = boss->timers[3].second;
            StepPirelle();
            ++frames;
            volleys += boss->timers[3].second != before ? 1 : 0;
        }
        EXPECT_EQ(frames, 150);
        EXPECT_EQ(volleys, kVolleys[loop]);
        EXPECT_EQ(boss->timers[3].second, kCountAfter[loop]);
        EXPECT_EQ(boss->timers[3].countdown, TIMER_STOPPED);
        // Circle 2 ends 504 pixels below its start at 48, while circle 3 ends at 48: the two cross
        // the field in opposite directions.
        EXPECT_NEAR(boss->Circle(2)->position.y, 552.0f, 0.1f);
        EXPECT_NEAR(boss->Circle(3)->position.y, 48.0f, 0.1f);
        EXPECT_EQ(boss->Circle(2)->state, CMagicCircle::kFadingOutState);
        EXPECT_EQ(FramesUntil(boss, 34, 200), 120);
    }
}

TEST_F(PirelleTest, BarBreaksDefeatAndTheWaitingHand) {
    CBossPirelle* boss = FightingPirelle(15);
    ASSERT_NE(boss, nullptr);
    boss->StartOrbitSatellites();
    // Sets one timer running, so that finding them all stopped after the hit shows the break did
    // it.
    boss->timers[0].countdown = 0;
    boss->Damage(100.0f);
    EXPECT_EQ(boss->life, 200.0f);
    for (const ActionTimer& timer : boss->timers) {
        EXPECT_EQ(timer.countdown, TIMER_STOPPED);
    }
    EXPECT_EQ(boss->Circle(0)->state, CMagicCircle::kFadingOutState);
    StepPirelle();
    EXPECT_EQ(boss->state, 23) << "the break set 22, which ran at once";
    EXPECT_TRUE(boss->voices[1]->IsPlaying());
    EXPECT_FALSE(boss->voices[2]->IsPlaying());

    ASSERT_TRUE(StepUntil(boss, 25, 400));
    boss->Damage(100.0f);
    StepPirelle();
    EXPECT_EQ(boss->state, 43);
    EXPECT_TRUE(boss->voices[2]->IsPlaying());

    ASSERT_TRUE(StepUntil(boss, 39, 600));
    // Forty steps leave the hand waiting, before the throw that comes about 92 steps after it
    // appears; the defeat has to call that throw off.
    Steps(40);
    ASSERT_EQ(boss->hand.state, CPirelleHand::kWaiting);
    const std::uint32_t before = GetScore();
    boss->Damage(200.0f);
    EXPECT_EQ(boss->state, ENEMY_DEFEAT);
    EXPECT_EQ(boss->hand.state, CPirelleHand::kOff);
    EXPECT_EQ(GetScore() - before, BOSS_DEFEAT_SCORE);
    Steps(100);
    EXPECT_EQ(boss->hand.Pool()->ActiveCount(), 0u) << "removed before it threw";
    EXPECT_EQ(BossState, BOSS_DEFEATED);
}

TEST_F(PirelleTest, SteadyDamageFightsThroughEveryPhase) {
    SetLevel(4);
    AddPlayer(289.0f, 500.0f);
    CBossPirelle* boss = SpawnPirelle(10);
    ASSERT_NE(boss, nullptr);
    std::set<int> states;
    bool handSeen = false;
    int frame = 0;
    for (; frame < 20000 && BossState != BOSS_DEFEATED; ++frame) {
        StepPirelle();
        states.insert(boss->state);
        handSeen = handSeen || boss->hand.IsActive();
        // One hit every sixth frame: slow enough for a full loop of every phase.
        if (frame % 6 == 0) {
            HitShape shot;
            shot.flags = SHAPE_CIRCLES;
            shot.circleCount = 1;
            shot.circleCentres[0] = boss->position;
            shot.circleRadii[0] = 4.0f;
            shot.power = 1.0f;
            CObjectRegistry::HitTest(KIND_ENEMY, &shot, HIT_STOP_AT_FIRST);
        }
    }
    EXPECT_EQ(BossState, BOSS_DEFEATED);
    // 22 and 42 pass within the frame of their break.
    for (int state : {3, 7, 12, 13, 14, 15, 16, 23, 24, 25, 26, 43, 44, 34, 39, 35, 36, 37,
                      ENEMY_DEFEAT_FLASH, ENEMY_DEFEAT_FADE}) {
        EXPECT_TRUE(states.count(state)) << state;
    }
    EXPECT_FALSE(states.count(ENEMY_RETREAT_HOLD)) << "every break sets a state";
    EXPECT_TRUE(handSeen);
    EXPECT_EQ(player_->holdFlag, 1) << "held by the defeat";
}

TEST_F(PirelleTest, ContactAndTimersRunInThePhasesButNotOnTheWayToTheLast) {
    struct Case {
        int state;
        bool fights;
    };
    for (const Case c : {Case{16, true}, Case{26, true}, Case{37, true}, Case{42, false},
                         Case{43, false}, Case{44, false}}) {
        SCOPED_TRACE(c.state);
        // With the cut-in off, state 44 can be left on the very next step, yet contact and timers
        // still have to stay off during that step.
        CSystemSettings::SetCutIn(0);
        CBossPirelle* boss = FightingPirelle(c.state);
        ASSERT_NE(boss, nullptr);
        // The player stands on the boss, so a touch is missing only where the state does not test
        // for contact, and timers[6] goes from 5 to 4 only where the timers run.
        player_->position = boss->position;
        player_->touches = 0;
        boss->timers[6].countdown = 5;
        StepPirelle();
        EXPECT_EQ(player_->touches > 0, c.fights);
        EXPECT_EQ(boss->timers[6].countdown, c.fights ? 4 : 5);
        pirelleKind_.reset();
        CObjectRegistry::ClearAll();
    }
}

TEST_F(PirelleTest, ACastBegunWhileFlickeringEndsAfterTheFlicker) {
    // Broken at the centre, the boss starts its phase-two cast with invincible frames left.
    CBossPirelle* boss = FightingPirelle(15);
    ASSERT_NE(boss, nullptr);
    boss->Damage(100.0f);
    ASSERT_TRUE(StepUntil(boss, 24, 200));
    ASSERT_GT(boss->invincibleFrames, 0);
    int flickerEnd = -1;
    int frame = 0;
    for (; frame < 300 && boss->state == 24; ++frame) {
        StepPirelle();
        // Takes the first step after which the flicker is over. After the loop, frame is one past
        // the step that reached 25, so the difference of 15 counts the step that ended the flicker
        // and the 14 after it.
        if (flickerEnd < 0 && boss->invincibleFrames == 0) {
            flickerEnd = frame;
        }
    }
    ASSERT_EQ(boss->state, 25);
    ASSERT_GE(flickerEnd, 0);
    EXPECT_EQ(frame - flickerEnd, 15) << "the count of 16 starts over when the flicker ends";
}

TEST_F(PirelleTest, RegisteredAndFailsWithoutItsHand) {
    RegisterBossKinds();
    {
        CEnemyRoster roster;
        ASSERT_TRUE(roster.EnsureKindLoaded(SPAWN_BOSS_PIRELLE));
        sorine::RosterKind* kind = roster.KindOf(SPAWN_BOSS_PIRELLE);
        ASSERT_NE(kind, nullptr);
        StageEvent event;
        event.category = STAGE_CAT_ENEMY;
        event.value.fill(0.0f);
        event.value[0] = static_cast<float>(SPAWN_BOSS_PIRELLE);
        event.value[1] = 30.0f;
        ASSERT_TRUE(kind->Spawn(event));
        // The cast is valid only because RegisterBossKinds put this kind under SPAWN_BOSS_PIRELLE;
        // another type registered there would make it undefined.
        auto& pirelle = static_cast<sorine::RosterKindOf<sorine::cast::CBossPirelleKind>*>(kind)->Get();
        ASSERT_EQ(pirelle.live.size(), 1u);
        EXPECT_EQ(pirelle.live[0]->entryDelay, 30);
        EXPECT_EQ(pirelle.live[0]->position.y, -120.0f);
        roster.ReleaseAll();
    }
    // Registration is not tied to the roster above, so both entries are set back to null for
    // whatever test comes next.
    CEnemyRoster::RegisterKind(SPAWN_BOSS_ODRA, nullptr);
    CEnemyRoster::RegisterKind(SPAWN_BOSS_PIRELLE, nullptr);

    RemoveFile("pirella_hand.bmp");
    // The cache could still hold the hand's picture from an earlier spawn, which would hide that
    // the file is gone.
    CResourceCache::ReleaseAll();
    sorine::cast::CBossPirelleKind kind;
    ASSERT_TRUE(kind.Load());
    // The missing picture shows up at the spawn, not at the load, and the failed boss must not
    // stay in the live list.
    EXPECT_FALSE(kind.SpawnDelayed(0));
    EXPECT_TRUE(kind.live.empty());
}

} // namespace
} // namespace sorine::cast::boss_test
