/*
 * Exercises a bullet pool the way its owner drives it: Create sizes it, Take hands out a free
 * bullet, Fire puts it in flight, and Collect or UpdateAll makes ended bullets free again. Free
 * bullets form a stack, so the tests can say by pointer which one comes next. Create fails when a
 * picture is missing, so the fixture installs the pictures before each test.
 */
#include "game/play/bullet_pool.h"
#include "game/play/object_registry.h"
#include "tests/play/play_pictures.h"
#include "tests/play/play_test_support.h"

#include <gtest/gtest.h>

using sorine::test::At;

namespace {

class PoolTest : public sorine::test::RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        fixture_.Install();
    }
    sorine::test::PlayPictures fixture_;
};

} // namespace

TEST_F(PoolTest, TakeIsLastInFirstOutAndEmptyWhenAllFly) {
    CBulletPool pool;
    ASSERT_TRUE(pool.Create(12, KIND_ENEMY_BULLET));
    CBullet* taken[12];
    for (int i = 0; i < 12; ++i) {
        taken[i] = pool.Take();
        ASSERT_NE(taken[i], nullptr);
        // The highest index lies on top at first: the first Take gives index 11, the twelfth index
        // 0.
        EXPECT_EQ(taken[i], pool.At(11 - i));
        EXPECT_EQ(taken[i]->registryKind, KIND_ENEMY_BULLET);
        taken[i]->Fire(At(100, 100), 0, 0);
    }
    EXPECT_EQ(pool.Take(), nullptr);

    // Ended in the middle of a frame: only the owner's next collection frees it.
    taken[4]->Vanish(false, false);
    EXPECT_EQ(pool.Take(), nullptr);
    pool.Collect();
    EXPECT_EQ(pool.Take(), taken[4]);
    EXPECT_EQ(pool.Take(), nullptr);
    taken[4]->Fire(At(100, 100), 0, 0);

    // A bullet taken but never fired goes back at the next collection.
    taken[7]->Vanish(false, false);
    taken[2]->Vanish(false, false);
    pool.Collect();
    CBullet* unused = pool.Take();
    // Within one collection, the order of the Vanish calls does not set the stack order: taken[7]
    // ended first, yet lies above taken[2].
    EXPECT_EQ(unused, taken[7]);
    pool.Collect();
    EXPECT_EQ(pool.Take(), taken[7]);
    EXPECT_EQ(pool.Take(), taken[2]);
    EXPECT_EQ(pool.At(12), nullptr);
    EXPECT_EQ(pool.At(-1), nullptr);
}

TEST_F(PoolTest, AnEmptyPoolNeverHandsOutABullet) {
    CBulletPool pool;
    EXPECT_TRUE(pool.Create(0, KIND_ENEMY_BULLET));
    EXPECT_EQ(pool.Take(), nullptr);
    // Zero is a valid size, a negative one is refused.
    EXPECT_FALSE(pool.Create(-1, KIND_ENEMY_BULLET));
}

TEST_F(PoolTest, UpdateAllFreesWhatEndedAndReFiringKeepsOneListing) {
    CBulletPool pool;
    ASSERT_TRUE(pool.Create(4, KIND_PLAYER_SHOT));
    CBullet* shot = pool.Take();
    shot->SetTargetKind(KIND_ENEMY);
    shot->Fire(At(565, 300), 0, 0);
    shot->SetSpeed(4.0f);
    pool.UpdateAll(); // leaves the field
    // UpdateAll collects as well, so no Collect call is needed here.
    EXPECT_EQ(pool.ActiveCount(), 0u);
    EXPECT_EQ(pool.FreeCount(), 4u);
    // Taken straight back (LIFO) and fired before the frame's removals.
    CBullet* again = pool.Take();
    EXPECT_EQ(again, shot);
    again->Fire(At(300, 300), 0, 0);
    CObjectRegistry::ApplyRemovals();
    // The second Fire must outlive the removal queued when the shot ended, without adding a
    // duplicate entry.
    EXPECT_EQ(CObjectRegistry::List(KIND_PLAYER_SHOT), std::vector<CGameObject*>{shot});
}

TEST_F(PoolTest, CreateFailsWhenAPictureIsMissing) {
    for (const char* name : {"Bullet.bmp", "laser.bmp", "item.bmp"}) {
        // Puts back the picture removed in the previous round, so just one is missing at a time.
        fixture_.Install();
        fixture_.Remove(name);
        CBulletPool pool;
        EXPECT_FALSE(pool.Create(3, KIND_ENEMY_BULLET)) << name;
    }
}
