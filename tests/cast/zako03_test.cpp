/*
 * Runs the minion CZako03 through its whole life: waiting, appearing, firing, being shot down and
 * returning, or being killed for good. The fixture supplies both sprite sheets, builds the minion
 * through Load, Place and Start, and steps it together with the bullet and removal passes of
 * CObjectRegistry. State tests advance it by frames, while the pattern tests call Attack0 to
 * Attack2 directly with a timer of their own and read the bullets from the minion's pool.
 * Registry, effects, score and chain are shared between objects, so loops that place several
 * minions clear what the next round would count.
 */
#include "game/cast/zako03.h"

#include "tests/cast/boss_fixture.h"

#include "game/engine/resource_cache.h"
#include "game/engine/sprite.h"
#include "game/play/bullet.h"
#include "game/play/chain_popup.h"
#include "game/play/effect_list.h"
#include "game/play/object_registry.h"
#include "game/play/score.h"
#include "platform/testing.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace sorine::cast::boss_test {
namespace {

StageEvent PlaceEvent(float x, float y, int variant, int timer) {
    StageEvent event;
    event.category = STAGE_CAT_ENEMY;
    event.isText.fill(0);
    // The slots after the four set below stay zero.
    event.value.fill(0.0f);
    event.value[0] = x;
    event.value[1] = y;
    event.value[2] = static_cast<float>(variant);
    event.value[3] = static_cast<float>(timer);
    return event;
}

// A single circle of radius 4 at the given point; power is what a hit takes from the minion's
// life.
HitShape ShotAt(const Vector3& at, float power) {
    HitShape shape;
    shape.flags = SHAPE_CIRCLES;
    shape.circleCount = 1;
    shape.circleCentres[0] = at;
    shape.circleRadii[0] = 4.0f;
    shape.power = power;
    return shape;
}

class Zako03Test : public BossTest {
protected:
    void SetUp() override {
        BossTest::SetUp();
        // The 600 pixels hold twelve cells of 50, four for each of the three variants.
        AddPicture("zako03.bmp", 600, 70);
        AddPicture("zako03_a.bmp", 600, 70);
    }

    void TearDown() override {
        // The minion goes before the base fixture takes down what it was built on.
        minion_.reset();
        BossTest::TearDown();
    }

    // Load, Place and Start run in this order, and null means that a sheet failed to load. The
    // fixture owns the minion: the returned pointer dies with the next call, which replaces it.
    CZako03* Placed(int variant, int timer, float x = 204.0f, float y = 425.0f) {
        minion_ = std::make_unique<CZako03>();
        if (!minion_->Load()) {
            return nullptr;
        }
        minion_->Place(PlaceEvent(x, y, variant, timer));
        minion_->Start();
        return minion_.get();
    }

    // One frame as its boss runs it: the minion, then bullets, then removals.
    void Frame() {
        minion_->Update();
        CObjectRegistry::UpdateBulletsAndItems();
        CObjectRegistry::ApplyRemovals();
    }

    // Frames until the pattern has started (the appearing time is over).
    void StepToFiring() {
        // A fresh minion needs 33 frames: one to appear and 32 more until it fires. The limit of
        // 40 keeps a minion that never fires from hanging the test.
        for (int i = 0; i < 40 && minion_->state != CZako03::kFiring; ++i) {
            Frame();
        }
        // Ends only this helper on failure, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(minion_->state, CZako03::kFiring);
    }

    // The active bullets in pool order, which need not be the order of firing. The pointers lead
    // into the minion's own pool, so they are good only while the minion lives.
    static std::vector<const CBullet*> Fired(CZako03* minion) {
        std::vector<const CBullet*> out;
        CBulletPool* pool = minion->Pool();
        for (int i = 0; i < pool->Size(); ++i) {
            if (pool->At(i)->IsActive()) {
                out.push_back(pool->At(i));
            }
        }
        return out;
    }

    std::unique_ptr<CZako03> minion_;
};

TEST_F(Zako03Test, LoadNeedsBothSheets) {
    for (const char* name : {"zako03.bmp", "zako03_a.bmp"}) {
        SCOPED_TRACE(name);
        RemoveFile(name);
        CZako03 minion;
        EXPECT_FALSE(minion.Load());
        CZako03Kind kind;
        EXPECT_FALSE(kind.Load());
        // Drops the sheets loaded so far, so that the next round has to read its files again; the
        // missing picture is then put back for it.
        CResourceCache::ReleaseAll();
        AddPicture(name, 600, 70);
    }
    CZako03Kind kind;
    EXPECT_TRUE(kind.Load());
    EXPECT_TRUE(kind.live.empty());
}

TEST_F(Zako03Test, LoadedValuesAndPlacement) {
    CZako03* minion = Placed(2, 1, 524.0f, 300.0f);
    ASSERT_NE(minion, nullptr);
    EXPECT_EQ(minion->state, CZako03::kWaiting);
    // With no delay the minion appears on its first update; being shot down sets 600 here.
    EXPECT_EQ(minion->entryDelay, 0);
    EXPECT_FLOAT_EQ(minion->life, 10.0f);
    EXPECT_EQ(minion->scoreValue, 100);
    EXPECT_FLOAT_EQ(minion->touchRadius, 20.0f);
    EXPECT_EQ(minion->touchHalfWidth, 20);
    EXPECT_EQ(minion->touchHalfHeight, 35);
    EXPECT_EQ(minion->Pool()->Size(), CZako03::kPoolSize);
    EXPECT_FLOAT_EQ(minion->position.x, 524.0f);
    EXPECT_FLOAT_EQ(minion->position.y, 300.0f);
    EXPECT_EQ(minion->Variant(), 2);
    EXPECT_EQ(minion->TimerToStart(), 1);
    EXPECT_EQ(minion->defeatSounds[0], nullptr) << "no defeat sounds of its own";
}

// The minion joins the enemy list on its first update, then stays in the appearing state for 31
// more frames with an empty pool. The update after those both switches it to firing and runs its
// timer, so the laser is out in the same frame.
TEST_F(Zako03Test, AppearsOnTheNextUpdateAndFiresOnThe33rdAfter) {
    AddPlayer(289.0f, 500.0f);
    CZako03* minion = Placed(0, 2);
    ASSERT_NE(minion, nullptr);
    HitShape shot = ShotAt(minion->position, 1.0f);
    EXPECT_FALSE(minion->HitTest(&shot)) << "waiting: not hittable";
    Frame();
    EXPECT_EQ(minion->state, CZako03::kAppearing);
    EXPECT_EQ(minion->animationMode, 1);
    EXPECT_EQ(CObjectRegistry::List(KIND_ENEMY).size(), 1u);
    for (int frame = 1; frame < 32; ++frame) {
        Frame();
        ASSERT_EQ(minion->state, CZako03::kAppearing) << frame;
    }
    EXPECT_EQ(minion->Pool()->ActiveCount(), 0u);
    EXPECT_GT(player_->touches, 0) << "the body counts while it appears";
    Frame();
    EXPECT_EQ(minion->state, CZako03::kFiring);
    EXPECT_EQ(minion->animationMode, 0);
    const auto fired = Fired(minion);
    ASSERT_EQ(fired.size(), 1u) << "the laser of timer 2 at once";
    EXPECT_EQ(fired[0]->state, BULLET_LASER);
    EXPECT_EQ(minion->timers[2].countdown, 300);
}

TEST_F(Zako03Test, HittableWhileAppearing) {
    CZako03* minion = Placed(0, 0);
    ASSERT_NE(minion, nullptr);
    Frame();
    HitShape shot = ShotAt(minion->position, 3.0f);
    EXPECT_TRUE(minion->HitTest(&shot));
    EXPECT_FLOAT_EQ(minion->life, 7.0f);
    EXPECT_EQ(minion->hitFlash, 3);
    HitShape far = ShotAt(Vector3{minion->position.x + 30.0f, 0.0f, minion->position.y}, 3.0f);
    EXPECT_FALSE(minion->HitTest(&far)) << "circles widen by 20 only";
    HitShape box;
    box.flags = SHAPE_BOX;
    box.power = 1.0f;
    const int x = static_cast<int>(minion->position.x);
    const int y = static_cast<int>(minion->position.y);
    // The box reaches 35 below the centre, so a top edge at y + 30 overlaps it by 5.
    box.box = RECT{x - 5, y + 30, x + 5, y + 40};
    EXPECT_TRUE(minion->HitTest(&box)) << "the box is 70 tall";
    // The half width is 20, so a left edge at x + 25 misses.
    box.box = RECT{x + 25, y, x + 30, y + 5};
    EXPECT_FALSE(minion->HitTest(&box)) << "and 40 wide";
}

// Defeat by a shot is not the end: life, timers and state are reset at once and a wait of 600
// frames begins. The second round shows that the minion returns at the same place with the same
// pattern, and that the chain has lasted through the wait.
TEST_F(Zako03Test, ShotDownScoresBurstsAndReturnsAfter600Frames) {
    AddPlayer(289.0f, 500.0f);
    CZako03* minion = Placed(1, 0, 54.0f, 300.0f);
    ASSERT_NE(minion, nullptr);
    ASSERT_NO_FATAL_FAILURE(StepToFiring());
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const std::uint32_t before = Score;
        // Power 25 against a life of 10 defeats it in one hit.
        HitShape shot = ShotAt(minion->position, 25.0f);
        EXPECT_TRUE(minion->HitTest(&shot));
        EXPECT_EQ(Chain, round);
        // The first defeat gives 100 * 1, the second 100 * 2, as the chain has grown to 2.
        EXPECT_EQ(Score - before, static_cast<std::uint32_t>(100 * round)) << "times the chain";
        EXPECT_GT(CChainPopup::Timer(), 0);
        EXPECT_EQ(minion->state, CZako03::kWaiting);
        EXPECT_EQ(minion->entryDelay, 600);
        EXPECT_FLOAT_EQ(minion->life, 10.0f);
        EXPECT_EQ(CEffectList::GetCount(), 1) << "the death burst";
        for (const ActionTimer& timer : minion->timers) {
            EXPECT_EQ(timer.countdown, TIMER_STOPPED);
        }
        // Done by hand because no Frame() has run since the hit, and the enemy list is read next.
        CObjectRegistry::ApplyRemovals();
        EXPECT_TRUE(CObjectRegistry::List(KIND_ENEMY).empty());
        EXPECT_FALSE(minion->HitTest(&shot)) << "gone while it waits";
        // 599 updates must leave it waiting; the 600th, after the loop, brings it back.
        for (int frame = 1; frame < 600; ++frame) {
            Frame();
            ASSERT_EQ(minion->state, CZako03::kWaiting) << frame;
        }
        Frame();
        EXPECT_EQ(minion->state, CZako03::kAppearing);
        EXPECT_FLOAT_EQ(minion->position.x, 54.0f);
        EXPECT_FLOAT_EQ(minion->position.y, 300.0f);
        EXPECT_EQ(CObjectRegistry::List(KIND_ENEMY).size(), 1u);
        ASSERT_NO_FATAL_FAILURE(StepToFiring());
        // The sweep has fired its first shot and waits the 7 frames of level 0 for the next.
        EXPECT_EQ(minion->timers[0].countdown, 7) << "the same pattern again";
        // Otherwise the next round would count this burst as well.
        CEffectList::Clear();
    }
}

// Kill is tried on a firing minion and on one that was shot down and is 50 frames into its wait.
// Both must give one burst without delay at the minion's place and end in OBJ_DEAD.
TEST_F(Zako03Test, KillEndsItForGoodEvenWhileWaiting) {
    for (bool waiting : {false, true}) {
        SCOPED_TRACE(waiting);
        CZako03* minion = Placed(0, 1, 374.0f, 425.0f);
        ASSERT_NE(minion, nullptr);
        ASSERT_NO_FATAL_FAILURE(StepToFiring());
        if (waiting) {
            HitShape shot = ShotAt(minion->position, 99.0f);
            ASSERT_TRUE(minion->HitTest(&shot));
            // Removes the burst of the shot, so that the count after Kill shows only Kill's own.
            CEffectList::Clear();
            for (int i = 0; i < 50; ++i) {
                Frame();
            }
        }
        minion->Kill();
        EXPECT_EQ(minion->state, OBJ_DEAD);
        EXPECT_EQ(CEffectList::GetCount(), 1);
        EXPECT_EQ(minion->DeathBurst().GetDelay(), 0);
        EXPECT_FLOAT_EQ(minion->DeathBurst().position.x, 374.0f);
        CObjectRegistry::ApplyRemovals();
        EXPECT_TRUE(CObjectRegistry::List(KIND_ENEMY).empty());
        // Longer than the 600 frames after which a minion that was only shot down returns.
        for (int i = 0; i < 700; ++i) {
            Frame();
        }
        EXPECT_EQ(minion->state, OBJ_DEAD) << "never comes back";
        // Empties the registry before the next Placed destroys this minion.
        CObjectRegistry::ClearAll();
        CEffectList::Clear();
    }
}

// A sweep fires 8 + 2 * level shots, one for each call, and spaces them by 60 / shots frames
// rounded down: 7 for 8 shots, 4 for 14. Variant 1 starts at 0 and turns upward in angle, the
// other two start at 2048 and turn downward, so all of them move toward 1024, straight down.
TEST_F(Zako03Test, SweepTurnsAQuarterTowardDown) {
    struct Case {
        int level;
        int variant;
        int shots;
        int countdown;
        int first;
        int sign;
    };
    const Case cases[] = {
        {0, 1, 8, 7, 0, 1},      {0, 0, 8, 7, 2048, -1},  {0, 2, 8, 7, 2048, -1},
        {1, 1, 10, 6, 0, 1},     {3, 0, 14, 4, 2048, -1}, {4, 1, 16, 3, 0, 1},
        {6, 2, 20, 3, 2048, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << " variant " << c.variant);
        SetLevel(c.level);
        CZako03* minion = Placed(c.variant, 0);
        ASSERT_NE(minion, nullptr);
        // A timer of its own lets the test call Attack0 back to back without waiting out the
        // countdown. Its second field counts the shots of the sweep and returns to 0 after the
        // last.
        ActionTimer timer;
        std::vector<int> angles;
        for (int shot = 0; shot < c.shots; ++shot) {
            ASSERT_TRUE(minion->Attack0(&timer));
            const auto fired = Fired(minion);
            ASSERT_EQ(fired.size(), static_cast<std::size_t>(shot + 1));
            if (shot + 1 < c.shots) {
                EXPECT_EQ(timer.countdown, c.countdown);
                EXPECT_EQ(timer.second, shot + 1);
            }
        }
        EXPECT_EQ(timer.second, 0);
        // The pause between sweeps varies from 240 to 269 frames, so only its range can be
        // checked.
        EXPECT_GE(timer.countdown, 240);
        EXPECT_LT(timer.countdown, 270);
        // Rounded down, and the quarter's end is never reached: 8 shots step by 128 and stop at
        // 896, 20 step by 51 and go from 2048 down to 1079.
        const int step = 1024 / c.shots;
        for (const CBullet* bullet : Fired(minion)) {
            angles.push_back(bullet->heading);
            EXPECT_EQ(bullet->graphic, 19);
            EXPECT_FLOAT_EQ(bullet->speed, 1.25f);
        }
        // Both lists are sorted because pool order says nothing about firing order.
        std::sort(angles.begin(), angles.end());
        std::vector<int> want;
        for (int k = 0; k < c.shots; ++k) {
            want.push_back((c.first + c.sign * k * step) & 4095);
        }
        std::sort(want.begin(), want.end());
        EXPECT_EQ(angles, want);
        CObjectRegistry::ClearAll();
    }
}

TEST_F(Zako03Test, BurstAimsAtThePlayerAndSlows) {
    // 120 frames shared among level + 4 shots, rounded down: 120 / 4 = 30, 120 / 7 = 17, 120 / 10
    // = 12.
    const std::array<int, 7> countdowns = {30, 24, 20, 17, 15, 13, 12};
    for (int level = 0; level < 7; ++level) {
        SCOPED_TRACE(level);
        SetLevel(level);
        // The same x as the minion's default place and 100 further down, so the aim must come out
        // as exactly 1024.
        AddPlayer(204.0f, 525.0f);
        CZako03* minion = Placed(0, 1);
        ASSERT_NE(minion, nullptr);
        ActionTimer timer;
        const int shots = level + 4;
        for (int shot = 0; shot < shots; ++shot) {
            ASSERT_TRUE(minion->Attack1(&timer));
            if (shot + 1 < shots) {
                EXPECT_EQ(timer.countdown, countdowns[static_cast<std::size_t>(level)]);
            }
        }
        EXPECT_EQ(timer.second, 0);
        EXPECT_GE(timer.countdown, 240);
        EXPECT_LT(timer.countdown, 270);
        const auto fired = Fired(minion);
        ASSERT_EQ(fired.size(), static_cast<std::size_t>(shots));
        EXPECT_EQ(fired[0]->heading, 1024) << "the player stands straight below";
        EXPECT_EQ(fired[0]->graphic, 43);
        EXPECT_FLOAT_EQ(fired[0]->speed, 2.0f);
        EXPECT_EQ(fired[0]->speedRampFrames, 45);
        EXPECT_FLOAT_EQ(fired[0]->speedRampDelta, 0.013333334f);
        CObjectRegistry::ClearAll();
    }
}

TEST_F(Zako03Test, LaserStraightDownEvery300Frames) {
    CZako03* minion = Placed(0, 2);
    ASSERT_NE(minion, nullptr);
    ActionTimer timer;
    ASSERT_TRUE(minion->Attack2(&timer));
    // A fixed wait, unlike the varying pause that ends the other two patterns.
    EXPECT_EQ(timer.countdown, 300);
    const auto fired = Fired(minion);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0]->state, BULLET_LASER);
    EXPECT_EQ(fired[0]->heading, 1024);
    EXPECT_EQ(fired[0]->laserWidth, 32);
    EXPECT_EQ(fired[0]->laserGrowFrames, 8);
    EXPECT_EQ(fired[0]->laserActiveFrames, 120);
    EXPECT_EQ(fired[0]->laserDelay, 30);
    EXPECT_EQ(fired[0]->laserColour, 0xFFFF80FFu);
}

TEST_F(Zako03Test, EmptyPoolFiresNothingButKeepsTheRhythm) {
    CZako03* minion = Placed(1, 0);
    ASSERT_NE(minion, nullptr);
    // Takes every bullet without using it, until the pool has none left.
    while (minion->Pool()->Take() != nullptr) {
    }
    ActionTimer timer;
    // The attack still reports success and counts the shot it couldn't fire, so the sweep doesn't
    // stall on its first shot until a bullet comes free.
    EXPECT_TRUE(minion->Attack0(&timer));
    EXPECT_EQ(timer.second, 1);
    EXPECT_EQ(timer.countdown, 7);
    EXPECT_TRUE(minion->Attack2(&timer));
    EXPECT_EQ(timer.countdown, 300);
}

// Each variant owns four cells starting at 4 * variant, and a cell lasts 8 counts. Mode 1 runs
// through all four: variant 2 at count 24 shows 8 + 3 = 11. Mode 0 uses the last two: variant 1 at
// count 8 shows 4 + 2 + 1 = 7.
TEST_F(Zako03Test, CellsByModeAndVariant) {
    struct Case {
        int variant;
        int mode;
        int counter;
        int cell;
    };
    const Case cases[] = {
        {0, 1, 0, 0}, {0, 1, 31, 3}, {1, 1, 8, 5}, {2, 1, 24, 11},
        {0, 0, 0, 2}, {0, 0, 15, 3}, {1, 0, 8, 7}, {2, 0, 0, 10},
    };
    CZako03* minion = Placed(0, 0);
    ASSERT_NE(minion, nullptr);
    for (const Case& c : cases) {
        // Placing the same minion again changes its variant without loading the sheets anew.
        minion->Place(PlaceEvent(0.0f, 0.0f, c.variant, 0));
        minion->animationMode = c.mode;
        minion->animationCounter = c.counter;
        const RECT cell = minion->FrameRect();
        EXPECT_EQ(cell.left, 50 * c.cell) << c.variant << " " << c.mode << " " << c.counter;
        EXPECT_EQ(cell.right, cell.left + 50);
        EXPECT_EQ(cell.top, 0);
        EXPECT_EQ(cell.bottom, 70);
    }
}

TEST_F(Zako03Test, WhiteSheetDrawnOnlyWhileTheFlashRuns) {
    CZako03* minion = Placed(0, 0);
    ASSERT_NE(minion, nullptr);
    Frame();
    // Counts the draw calls of one Draw. The sheets are flushed by hand so that quads they have
    // collected reach the video record before it is read.
    const auto quads = [&] {
        sorine::testing::ClearVideoRecord();
        minion->Draw();
        minion->mainSheet->Flush();
        minion->whiteSheet->Flush();
        return sorine::testing::GetVideoRecord().draws.size();
    };
    EXPECT_EQ(quads(), 1u);
    HitShape shot = ShotAt(minion->position, 1.0f);
    ASSERT_TRUE(minion->HitTest(&shot));
    // The hit sets the flash to 3. The white sheet is still drawn after this frame and gone after
    // two more.
    Frame();
    EXPECT_EQ(quads(), 2u);
    EXPECT_EQ(minion->whiteAlpha, 255);
    Frame();
    Frame();
    EXPECT_EQ(quads(), 1u);
}

} // namespace
} // namespace sorine::cast::boss_test
