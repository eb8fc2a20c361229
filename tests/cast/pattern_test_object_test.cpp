/*
 * Exercises the pattern test object on the boss fixture's folder: spawning, keypad control,
 * contact, drawing, and the twelve patterns it can fire. Pattern tests bypass the object's own
 * timing: they hand a local ActionTimer straight to a pattern, which reads its place in the cycle
 * from first and second, fires from the object's bullet pool and leaves the next countdown. The
 * bullets are then read back through the registry or counted in the pool. Each such test spawns
 * the object, runs one frame, sets the level and clears old bullets before it calls a pattern.
 * Headings count 4096 to a full turn.
 */
#include "tests/cast/boss_fixture.h"

#include "game/cast/boss_kinds.h"
#include "game/cast/pattern_test_object.h"
#include "game/engine/resource_cache.h"
#include "game/engine/system_settings.h"
#include "game/play/bullet.h"
#include "game/play/enemy_roster.h"
#include "game/play/object_registry.h"
#include "game/play/score.h"
#include "platform/testing.h"
#include "platform/win32.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace sorine::cast::boss_test {
namespace {

using Pattern = bool (CPatternTest::*)(ActionTimer*);

constexpr std::array<Pattern, 12> kPatterns = {
    &CPatternTest::TestPattern0, &CPatternTest::TestPattern1,  &CPatternTest::TestPattern2,
    &CPatternTest::TestPattern3, &CPatternTest::TestPattern4,  &CPatternTest::TestPattern5,
    &CPatternTest::TestPattern6, &CPatternTest::TestPattern7,  &CPatternTest::TestPattern8,
    &CPatternTest::TestPattern9, &CPatternTest::TestPattern10, &CPatternTest::TestPattern11,
};

std::vector<CBullet*> Bullets() {
    // Plain pointers in registry order; the tests rely on that being the order of firing. The cast
    // assumes that whatever is listed as an enemy bullet is a CBullet.
    std::vector<CBullet*> bullets;
    for (CGameObject* object : CObjectRegistry::List(KIND_ENEMY_BULLET)) {
        bullets.push_back(static_cast<CBullet*>(object));
    }
    return bullets;
}

void StepBullets(int frames) {
    for (int i = 0; i < frames; ++i) {
        CObjectRegistry::UpdateBulletsAndItems();
        CObjectRegistry::ApplyRemovals();
    }
}

HitShape ShotAt(float x, float y) {
    HitShape shape;
    shape.flags = SHAPE_CIRCLES;
    shape.circleCount = 1;
    // The screen's y goes into the third component, as it does for the polygon points further
    // down.
    shape.circleCentres[0] = Vector3{x, 0.0f, y};
    shape.circleRadii[0] = 3.0f;
    shape.power = 2.0f;
    return shape;
}

class PatternTestObjectTest : public BossTest {
protected:
    static void SetUpTestSuite() {
        // This function hides the base's one of the same name, so the base has to be called by
        // hand.
        BossTest::SetUpTestSuite();
        AddPicture("sefa.bmp", 450, 400);
        AddPicture("sefa_a.bmp", 450, 400);
    }

    void SetUp() override {
        BossTest::SetUp();
        CPatternTest::keyHeld.fill(0);
        CPatternTest::keyPressed.fill(0);
    }

    void TearDown() override {
        sorine::testing::ClearInjectedInput();
        // The registry holds plain pointers, so its lists are emptied before the kind that keeps
        // the object is destroyed.
        CObjectRegistry::ClearAll();
        kind_.reset();
        BossTest::TearDown();
    }

    CPatternTest* SpawnObject() {
        kind_ = std::make_unique<CPatternTestKind>();
        if (!kind_->Load() || !kind_->SpawnAtCentre()) {
            return nullptr;
        }
        return kind_->Newest();
    }

    void StepFrame() {
        // Object first, then bullets: a shot fired this frame is already listed and gets its first
        // update in the same frame. Removals wait until the updates are done.
        kind_->UpdateAll();
        CObjectRegistry::UpdateBulletsAndItems();
        CObjectRegistry::ApplyRemovals();
    }

    static void ClearBullets(CPatternTest* object) {
        // Takes the bullets off the registry before the pool collects its slots, so the next count
        // starts from an empty field.
        CObjectRegistry::VanishBullets(KIND_ENEMY_BULLET, false, false);
        CObjectRegistry::ApplyRemovals();
        object->Pool()->Collect();
    }

    struct Cycle {
        int calls = 0;
        int bullets = 0;
        std::vector<int> countdowns;
    };
    // Calls the pattern from a fresh record until it leaves `pause` (or `calls` calls).
    static Cycle RunCycle(CPatternTest* object, Pattern pattern, int pause, int calls = 400) {
        // Countdowns are recorded, not waited out, and no bullet moves or leaves between calls.
        // The growth of ActiveCount is therefore exactly what the call fired, and the pool has to
        // hold a whole cycle at once: 3840 bullets for pattern 10 at level 6.
        ClearBullets(object);
        Cycle cycle;
        ActionTimer timer;
        timer.countdown = 0;
        for (int call = 0; call < calls; ++call) {
            const std::size_t before = object->Pool()->ActiveCount();
            (object->*pattern)(&timer);
            cycle.bullets += static_cast<int>(object->Pool()->ActiveCount() - before);
            cycle.countdowns.push_back(timer.countdown);
            ++cycle.calls;
            if (timer.countdown == pause) {
                break;
            }
        }
        return cycle;
    }

    std::unique_ptr<CPatternTestKind> kind_;
};

TEST_F(PatternTestObjectTest, StandsAtTheCentreAndStartsFiringOnTheThirdUpdate) {
    CPatternTest* object = SpawnObject();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->state, OBJ_ACTIVE);
    EXPECT_FLOAT_EQ(object->position.x, 289.0f);
    EXPECT_FLOAT_EQ(object->position.y, 200.0f);
    EXPECT_EQ(object->patternIndex, 11);
    StepFrame();
    EXPECT_EQ(object->state, 3);
    EXPECT_EQ(CObjectRegistry::List(KIND_ENEMY), std::vector<CGameObject*>{object});
    // The first update leaves a countdown of 1, the second uses it up, and the third fires.
    EXPECT_EQ(object->timers[0].countdown, 1);
    StepFrame();
    EXPECT_TRUE(Bullets().empty());
    StepFrame();
    EXPECT_EQ(Bullets().size(), 16u) << "pattern 11: eight arms of two";
    // It keeps firing: pattern 11 never stops.
    for (int i = 0; i < 600; ++i) {
        StepFrame();
    }
    EXPECT_NE(object->timers[0].countdown, TIMER_STOPPED);
    EXPECT_FLOAT_EQ(object->life, 5.0f);
}

TEST_F(PatternTestObjectTest, KeypadPicksPatternAndLevelOncePerPress) {
    CPatternTest* object = SpawnObject();
    ASSERT_NE(object, nullptr);
    StepFrame();
    StepFrame();
    StepFrame();
    object->timers[0].first = 2;
    object->timers[0].second = 3;

    sorine::testing::SetKeyDown(VK_ADD, true);
    // Just the change from up to down counts as a press, so holding the key moves one step. A
    // frame with the key up has to come before the next press.
    for (int i = 0; i < 30; ++i) {
        StepFrame();
    }
    EXPECT_EQ(object->patternIndex, 0) << "held for many frames: one step, 11 wraps to 0";
    sorine::testing::SetKeyDown(VK_ADD, false);
    StepFrame();
    sorine::testing::SetKeyDown(VK_ADD, true);
    StepFrame();
    EXPECT_EQ(object->patternIndex, 1);
    sorine::testing::SetKeyDown(VK_ADD, false);

    struct Press {
        int key;
        int index;
    };
    for (const Press press : {Press{VK_SUBTRACT, 0}, Press{VK_SUBTRACT, 11}, Press{VK_ADD, 0}}) {
        sorine::testing::SetKeyDown(press.key, true);
        StepFrame();
        sorine::testing::SetKeyDown(press.key, false);
        StepFrame();
        EXPECT_EQ(object->patternIndex, press.index);
    }

    // A change starts the new pattern from its beginning on the next update.
    object->timers[0].first = 2;
    object->timers[0].second = 3;
    // 50 keeps the pattern idle for the three frames that follow, so nothing but a reset can clear
    // the 2 and the 3 set here.
    object->timers[0].countdown = 50;
    sorine::testing::SetKeyDown(VK_ADD, true);
    sorine::testing::SetKeyDown(VK_SUBTRACT, true);
    StepFrame();
    EXPECT_EQ(object->patternIndex, 0) << "+ and - together cancel out";
    EXPECT_EQ(object->timers[0].second, 3) << "no change, no reset";
    sorine::testing::SetKeyDown(VK_SUBTRACT, false);
    sorine::testing::SetKeyDown(VK_ADD, false);
    StepFrame();
    sorine::testing::SetKeyDown(VK_ADD, true);
    StepFrame();
    EXPECT_EQ(object->patternIndex, 1);
    EXPECT_EQ(object->timers[0].first, 0);
    EXPECT_EQ(object->timers[0].second, 0);
    EXPECT_EQ(object->timers[0].countdown, 0);
    sorine::testing::SetKeyDown(VK_ADD, false);

    for (int level = 6; level >= 0; --level) {
        sorine::testing::SetKeyDown(VK_NUMPAD0 + level, true);
        StepFrame();
        sorine::testing::SetKeyDown(VK_NUMPAD0 + level, false);
        EXPECT_EQ(CSystemSettings::GetLevel(), level);
        EXPECT_EQ(CEnemyBase::Level(), level) << "the level every enemy reads";
    }
}

TEST_F(PatternTestObjectTest, SoaksUpShotsWithoutHarmAndNeverTouchesThePlayer) {
    // The player stands on the same spot as the object, so a contact test in its update would show
    // up as a touch.
    AddPlayer(289.0f, 200.0f);
    CPatternTest* object = SpawnObject();
    ASSERT_NE(object, nullptr);
    StepFrame();
    // No bullets to offer themselves to the player: every shape it sees is a contact test.
    object->timers[0].countdown = TIMER_STOPPED;
    struct Case {
        const char* name;
        HitShape shape;
        bool hits;
    };
    // The object's box runs from 277 to 301 across and 188 to 212 down. The first box cuts into
    // its lower right corner; the second starts at 302 and 213, one pixel past it both ways.
    HitShape box;
    box.flags = SHAPE_BOX;
    box.box = RECT{295, 205, 320, 230};
    box.power = 2.0f;
    HitShape farBox = box;
    farBox.box = RECT{302, 213, 320, 230};
    HitShape polygon;
    polygon.flags = SHAPE_POLYGON;
    polygon.pointCount = 3;
    polygon.points[0] = Vector3{280.0f, 0.0f, 190.0f};
    polygon.points[1] = Vector3{300.0f, 0.0f, 190.0f};
    polygon.points[2] = Vector3{290.0f, 0.0f, 210.0f};
    polygon.power = 2.0f;
    const Case cases[] = {
        {"circle on it", ShotAt(295.0f, 205.0f), true},
        {"circle beside it", ShotAt(289.0f, 220.0f), false},
        {"box overlapping the 24x24 box", box, true},
        {"box past it", farBox, false},
        {"polygon over it", polygon, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HitShape shape = c.shape;
        EXPECT_EQ(CObjectRegistry::HitTest(KIND_ENEMY, &shape, HIT_STOP_AT_FIRST), c.hits);
    }
    EXPECT_FLOAT_EQ(object->life, 5.0f);
    EXPECT_EQ(object->hitFlash, 0);
    EXPECT_EQ(GetScore(), 0u);
    for (int i = 0; i < 120; ++i) {
        StepFrame();
    }
    EXPECT_EQ(player_->touches, 0) << "its update never runs the contact test";
    object->TouchPlayer();
    EXPECT_EQ(player_->touches, 1) << "though the routine itself works";
}

TEST_F(PatternTestObjectTest, CycleOfEveryPattern) {
    CPatternTest* object = SpawnObject();
    ASSERT_NE(object, nullptr);
    StepFrame();
    // One row for each pattern: the countdown that ends its cycle, or -1 for pattern 10, whose
    // countdown does not mark an end, so its calls are counted instead.
    struct Census {
        int pause;
        // Calls and bullets of one cycle at levels 0, 3 and 6.
        std::array<int, 3> calls;
        std::array<int, 3> bullets;
    };
    const std::array<Census, 12> table = {{
        {600, {8, 8, 8}, {128, 384, 1440}},
        {120, {4, 5, 7}, {64, 160, 308}},
        {120, {16, 16, 16}, {128, 256, 512}},
        {120, {16, 16, 16}, {128, 256, 512}},
        {360, {16, 16, 16}, {128, 256, 512}},
        {360, {16, 16, 16}, {128, 256, 512}},
        {120, {6, 10, 14}, {48, 160, 336}},
        {120, {60, 60, 60}, {480, 840, 1200}},
        {300, {160, 160, 160}, {128, 172, 208}},
        {300, {1, 1, 1}, {8, 36, 96}},
        // Two calls, 120 apart, are one cycle of the spiral.
        {-1, {2, 2, 2}, {480, 1800, 3840}},
        {120, {24, 32, 44}, {384, 512, 704}},
    }};
    for (std::size_t p = 0; p < table.size(); ++p) {
        for (std::size_t l = 0; l < 3; ++l) {
            const int level = static_cast<int>(3 * l);
            SCOPED_TRACE(::testing::Message() << "pattern " << p << " level " << level);
            SetLevel(level);
            const Census& census = table[p];
            const Cycle cycle =
                RunCycle(object, kPatterns[p], census.pause, census.pause < 0 ? 2 : 400);
            EXPECT_EQ(cycle.calls, census.calls[l]);
            EXPECT_EQ(cycle.bullets, census.bullets[l]);
        }
    }
}

TEST_F(PatternTestObjectTest, CountdownsWithinACycle) {
    CPatternTest* object = SpawnObject();
    ASSERT_NE(object, nullptr);
    StepFrame();
    SetLevel(0);
    // Volleys come in pairs: 15 within a pair, 90 before the next, and 600 in place of the 90 once
    // the fourth pair ends the cycle.
    EXPECT_EQ(RunCycle(object, kPatterns[0], 600).countdowns,
              (std::vector<int>{15, 90, 15, 90, 15, 90, 15, 600}));
    EXPECT_EQ(RunCycle(object, kPatterns[1], 120).countdowns, (std::vector<int>{8, 8, 8, 120}));
    EXPECT_EQ(RunCycle(object, kPatterns[10], -1, 3).countdowns, (std::vector<int>{120, 120, 120}));
    // P 24: six volleys a phase, 8 apart, 15 between phases, 120 after the fourth.
    std::vector<int> arms;
    for (int q = 0; q < 4; ++q) {
        for (int v = 0; v < 5; ++v) {
            arms.push_back(8);
        }
        arms.push_back(q < 3 ? 15 : 120);
    }
    EXPECT_EQ(RunCycle(object, kPatterns[11], 120).countdowns, arms);
}

TEST_F(PatternTestObjectTest, FirstShotsOfTheRings) {
    CPatternTest* object = SpawnObject();
    ASSERT_NE(object, nullptr);
    StepFrame();
    // q and v go into the timer's first and second, so a single call starts in the middle of a
    // cycle. The first two headings pin both the start and the spacing of the ring.
    struct Case {
        int pattern;
        int level;
        int q;
        int v;
        std::size_t count;
        int first;
        int second;
        int graphic;
        float speed;
        float ramp;
        int rampFrames;
    };
    // An even ring is spaced by 4096 over its count, rounded down: 16 bullets give 256, so 128 is
    // followed by 384, and 14 give 292, so 5 is followed by 297. Pattern 11 fires mirrored pairs
    // instead: 208 and 3888 lie 208 either side of 0, and 500 and 12 lie 244 either side of 256.
    const Case cases[] = {
        {1, 0, 0, 1, 16, 128, 384, 20, 2.0f, 0.0f, 0},
        {2, 6, 0, 3, 32, 24, 152, 24, 2.25f, 0.03125f, 24},
        {2, 0, 0, 0, 8, 0, 512, 24, 1.5f, 0.0f, 0},
        {3, 0, 0, 1, 8, 32, 544, 24, 1.5f, 0.0f, 0},
        {4, 0, 0, 0, 8, 512, 1024, 24, 5.5f, 0.1875f, 24},
        {5, 0, 0, 2, 8, 448, 960, 24, 5.0f, 0.375f, 8},
        {6, 0, 0, 1, 8, 170, 682, 8, 1.5f, 0.0f, 0},
        {6, 0, 0, 4, 8, 341, 853, 8, 2.0f, 0.0f, 0},
        {7, 3, 0, 5, 14, 5, 297, 4, 4.0f, 0.0f, 0},
        {8, 0, 0, 1, 2, 2016, 4064, 4, 2.0f, 0.0f, 0},
        {11, 0, 1, 2, 16, 208, 3888, 8, 2.5f, 0.75f, 1},
        {11, 6, 3, 1, 16, 500, 12, 8, 2.5f, 0.75f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "pattern " << c.pattern << " v " << c.v);
        SetLevel(c.level);
        ClearBullets(object);
        ActionTimer timer;
        timer.first = c.q;
        timer.second = c.v;
        timer.countdown = 0;
        (object->*kPatterns[static_cast<std::size_t>(c.pattern)])(&timer);
        const std::vector<CBullet*> bullets = Bullets();
        ASSERT_EQ(bullets.size(), c.count);
        EXPECT_EQ(bullets[0]->heading, c.first);
        EXPECT_EQ(bullets[1]->heading, c.second);
        EXPECT_EQ(bullets[0]->graphic, c.graphic);
        EXPECT_FLOAT_EQ(bullets[0]->speed, c.speed);
        EXPECT_EQ(bullets[0]->speedRampFrames, c.rampFrames);
        if (c.rampFrames > 0) {
            EXPECT_FLOAT_EQ(bullets[0]->speedRampDelta, c.ramp);
        }
    }
    // The edge-turning ring turns back by 1796 at the field's edge.
    SetLevel(0);
    ClearBullets(object);
    ActionTimer timer;
    object->TestPattern7(&timer);
    EXPECT_EQ(Bullets()[0]->state, BULLET_EDGE_TURN);
    EXPECT_EQ(Bullets()[0]->edgeTurn, -1796);
}

TEST_F(PatternTestObjectTest, StoppingStarsReleaseTheirShards) {
    CPatternTest* object = SpawnObject();
    ASSERT_NE(object, nullptr);
    StepFrame();
    SetLevel(4); // 14 stars with 5 shards at +1362, +343 apart
    ClearBullets(object);
    ActionTimer timer;
    timer.second = 3; // odd volley: speed 4.0 over 45 frames; k 1
    object->TestPattern0(&timer);
    const std::vector<CBullet*> bullets = Bullets();
    // 14 groups of six, each a star followed by its five shards. Stars are 292 apart, and this
    // volley starts half a step on, at 146.
    ASSERT_EQ(bullets.size(), 14u * 6u);
    CBullet* star = bullets[0];
    EXPECT_EQ(star->heading, 292 / 2);
    EXPECT_EQ(star->graphic, 15);
    EXPECT_EQ(star->lifetime, 45);
    EXPECT_FLOAT_EQ(star->speed, 4.0f);
    for (int j = 0; j < 5; ++j) {
        const CBullet* shard = bullets[static_cast<std::size_t>(1 + j)];
        // The first shard is drawn at 146 + 1362 = 1508, the fifth at 2880. The mask keeps the sum
        // within one turn.
        EXPECT_EQ(shard->drawnAngle, (146 + 1362 + 343 * j) & 4095);
        // Far longer than the star's 45 frames, so it is the star's end that sets the shards off,
        // not their own delay.
        EXPECT_EQ(shard->startDelay, 999);
        EXPECT_EQ(shard->graphic, 31);
    }
    StepBullets(45);
    EXPECT_FALSE(star->IsActive());
    for (int j = 0; j < 5; ++j) {
        const CBullet* shard = bullets[static_cast<std::size_t>(1 + j)];
        EXPECT_EQ(shard->heading, star->heading) << "they leave along the star's heading";
        EXPECT_EQ(shard->drawnAngle, (146 + 1362 + 343 * j) & 4095) << "drawn as they were fired";
    }
    StepBullets(45);
    EXPECT_NEAR(bullets[1]->speed, 2.0f, 1e-4f);
}

TEST_F(PatternTestObjectTest, HomingParentsCarryOffsetChildren) {
    CPatternTest* object = SpawnObject();
    ASSERT_NE(object, nullptr);
    StepFrame();
    SetLevel(6); // 12 parents 149 apart, 7 children 298 apart
    ClearBullets(object);
    ActionTimer timer;
    object->TestPattern9(&timer);
    const std::vector<CBullet*> bullets = Bullets();
    ASSERT_EQ(bullets.size(), 12u * 8u);
    std::vector<int> parents;
    for (std::size_t i = 0; i < bullets.size(); i += 8) {
        parents.push_back(bullets[i]->heading);
        EXPECT_EQ(bullets[i]->state, BULLET_HOMING);
        EXPECT_EQ(bullets[i]->lifetime, 120);
        EXPECT_EQ(bullets[i]->turnLimit, 32);
    }
    // The parents fan out in pairs from 3072, by 149 more each time. The first pair shares one
    // heading, and the sixth is 745 away on either side.
    EXPECT_EQ(parents, (std::vector<int>{3072, 3072, 2923, 3221, 2774, 3370, 2625, 3519, 2476, 3668,
                                         2327, 3817}));
    // The first parent's children: one at offset 0, then pairs at 298, 596 and 894 to either side.
    // Their delay of 120 equals the parent's lifetime.
    std::vector<int> offsets;
    for (std::size_t c = 1; c < 8; ++c) {
        offsets.push_back(bullets[c]->releaseOffset);
        EXPECT_FLOAT_EQ(bullets[c]->maximumSpeed, 2.5f);
        EXPECT_EQ(bullets[c]->graphic, 36);
        EXPECT_EQ(bullets[c]->startDelay, 120);
    }
    EXPECT_EQ(offsets, (std::vector<int>{0, 298, -298, 596, -596, 894, -894}));
}

TEST_F(PatternTestObjectTest, SpiralGroupsAndTheirChildren) {
    CPatternTest* object = SpawnObject();
    ASSERT_NE(object, nullptr);
    StepFrame();
    SetLevel(0); // 30 groups of 4 parents, each with a child
    ClearBullets(object);
    ActionTimer timer;
    // 1 selects the second volley of the cycle; the call sets it back to 0 for the next round.
    timer.second = 1;
    object->TestPattern10(&timer);
    const std::vector<CBullet*> bullets = Bullets();
    ASSERT_EQ(bullets.size(), 240u);
    // Headings are stored from 0 to 4095, so one just below zero reads as, say, 4036. Taking off a
    // full turn gives -60, which the range check can compare.
    const int a = bullets[0]->heading > 2048 ? bullets[0]->heading - 4096 : bullets[0]->heading;
    EXPECT_GE(a, -90);
    EXPECT_LT(a, -44);
    // The four parents share one heading and differ in speed, 5.5 and 3.3 in turn. The first two
    // children are drawn a third of a turn to one side, the last two to the other.
    for (int i = 0; i < 4; ++i) {
        const CBullet* parent = bullets[static_cast<std::size_t>(2 * i)];
        const CBullet* child = bullets[static_cast<std::size_t>(2 * i + 1)];
        EXPECT_EQ(parent->heading, a & 4095);
        EXPECT_FLOAT_EQ(parent->speed, i % 2 == 0 ? 5.5f : 3.3f);
        EXPECT_EQ(child->startDelay, 50);
        EXPECT_EQ(child->graphic, i % 2 == 0 ? 11 : 10);
        EXPECT_EQ(child->drawnAngle, (a + (i < 2 ? -1365 : 1365)) & 4095);
    }
    EXPECT_EQ(bullets[8]->heading, (a + 93) & 4095) << "the next group turns on";
    EXPECT_EQ(timer.second, 0);
    // After 40 frames the child's delay of 50 has not run out, yet it already has its parent's
    // heading. After 80 it moves at 0.3 of the parent's 5.5, which is 1.65.
    StepBullets(40);
    EXPECT_EQ(bullets[1]->heading, bullets[0]->heading);
    StepBullets(40);
    EXPECT_NEAR(bullets[1]->speed, 0.3f * 5.5f, 1e-3f);
}

TEST_F(PatternTestObjectTest, FullPoolThinsEveryPattern) {
    CPatternTest* object = SpawnObject();
    ASSERT_NE(object, nullptr);
    StepFrame();
    SetLevel(6);
    for (std::size_t p = 0; p < kPatterns.size(); ++p) {
        SCOPED_TRACE(p);
        ClearBullets(object);
        // Taken slots are not listed in the registry, so Bullets() still shows the pattern's own
        // shots: five at most, however many it asks for. The countdown must go on as usual, or a
        // full pool would end the pattern for good.
        while (object->Pool()->FreeCount() > 5) {
            object->Pool()->Take();
        }
        ActionTimer timer;
        timer.countdown = 0;
        (object->*kPatterns[p])(&timer);
        EXPECT_LE(Bullets().size(), 5u);
        EXPECT_NE(timer.countdown, TIMER_STOPPED);
    }
}

TEST_F(PatternTestObjectTest, DrawsOneCellAndNoFlash) {
    CPatternTest* object = SpawnObject();
    ASSERT_NE(object, nullptr);
    object->position.x = 100.7f;
    StepFrame();
    sorine::testing::ClearVideoRecord();
    kind_->DrawAll();
    const auto& draws = sorine::testing::GetVideoRecord().draws;
    ASSERT_EQ(draws.size(), 1u) << "the main sheet only";
    ASSERT_EQ(draws[0].primitive_count, 2u);
    const auto& vertices = draws[0].vertices;
    EXPECT_EQ(vertices[0].colour, 0xFFFFFFFFu);
    float left = vertices[0].x;
    float right = vertices[0].x;
    for (const auto& vertex : vertices) {
        left = std::min(left, vertex.x);
        right = std::max(right, vertex.x);
    }
    EXPECT_FLOAT_EQ(right - left, 40.0f);
    // 0.51 allows a half-pixel offset but not the 0.7 that an untruncated 100.7 would be off by.
    EXPECT_NEAR((left + right) / 2.0f, 100.0f, 0.51f) << "at the truncated position";
}

TEST_F(PatternTestObjectTest, MissingPictureFailsTheSpawn) {
    for (const std::string name : {"sefa.bmp", "sefa_a.bmp", "burst01.bmp", "item.bmp"}) {
        SCOPED_TRACE(name);
        RemoveFile(name);
        // A picture still in the cache would hide the missing file.
        CResourceCache::ReleaseAll();
        CPatternTestKind kind;
        const bool sheets = kind.Load();
        EXPECT_FALSE(sheets && kind.SpawnAtCentre());
        EXPECT_TRUE(kind.live.empty());
        // The two sheets come from this suite's own setup, which runs once, so they are put back
        // here.
        if (name.rfind("sefa", 0) == 0) {
            AddPicture(name, 450, 400);
        }
        // A fresh fixture for the next name. The last SetUp is matched by the TearDown that the
        // framework runs after the test.
        TearDown();
        SetUp();
    }
}

TEST_F(PatternTestObjectTest, RegisteredForItsSpawnType) {
    RegisterBossKinds();
    CEnemyRoster roster;
    ASSERT_TRUE(roster.EnsureKindLoaded(SPAWN_PATTERN_TEST));
    sorine::RosterKind* kind = roster.KindOf(SPAWN_PATTERN_TEST);
    ASSERT_NE(kind, nullptr);
    StageEvent event;
    event.category = STAGE_CAT_ENEMY;
    event.value.fill(0.0f);
    event.value[0] = 999.0f;
    event.value[1] = 40.0f; // not read
    ASSERT_TRUE(kind->Spawn(event));
    auto& tests = static_cast<sorine::RosterKindOf<CPatternTestKind>*>(kind)->Get();
    ASSERT_EQ(tests.live.size(), 1u);
    EXPECT_EQ(tests.live[0]->entryDelay, 0);
    EXPECT_FLOAT_EQ(tests.live[0]->position.y, 200.0f);
    roster.ReleaseAll();
    // Registration is static and would outlast this test, so the entry is taken back once the
    // roster has let go of its kinds.
    CEnemyRoster::RegisterKind(SPAWN_PATTERN_TEST, nullptr);
}

} // namespace
} // namespace sorine::cast::boss_test
