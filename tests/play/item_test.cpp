/*
 * Follows items from Spawn through their movement to pickup or removal, using the shared object
 * registry. Spawn lists an item, the update moves it and HitTest adds what it is worth to the
 * shape. A finished item stays listed until ApplyRemovals runs, so being active and being listed
 * are checked separately.
 */
#include "game/play/item.h"
#include "game/play/object_registry.h"
#include "tests/play/play_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

using sorine::test::At;
using sorine::test::Target;

namespace {

class ItemTest : public sorine::test::RegistryTest {
protected:
    // One game frame: everything moves first, then finished objects leave the lists.
    static void Frame() {
        CObjectRegistry::UpdateBulletsAndItems();
        CObjectRegistry::ApplyRemovals();
    }
    static HitShape PickupCircle(float x, float y) {
        HitShape shape;
        shape.flags = SHAPE_CIRCLES;
        shape.circleCount = 1;
        shape.circleCentres[0] = At(x, y);
        shape.circleRadii[0] = 12.0f;
        return shape;
    }
};

} // namespace

TEST_F(ItemTest, PopsUpThenFallsFasterToItsLimitAndLeavesAtTheRemovalLine) {
    CItem item;
    Vector3 given = At(3.0f, 9.0f);
    // The given velocity is ignored: the next check finds x at 0 instead of 3.
    item.Spawn(At(100, 300), given, ITEM_POWER);
    EXPECT_FLOAT_EQ(item.velocity.x, 0.0f);
    for (int i = 0; i < 9; ++i) {
        Frame();
    }
    // The upward steps shrink by 0.5 a frame, from 4.5 down to 0.5, and add up to 22.5. The tenth
    // frame then moves by 0.
    EXPECT_FLOAT_EQ(item.position.y, 300.0f - 22.5f);
    Frame();
    EXPECT_FLOAT_EQ(item.position.y, 300.0f - 22.5f);
    for (int i = 0; i < 10; ++i) {
        Frame();
    }
    EXPECT_FLOAT_EQ(item.velocity.y, 5.0f); // reached in its 20th frame
    // Ten falling steps from 0.5 to 5.0 add up to 27.5.
    EXPECT_FLOAT_EQ(item.position.y, 277.5f + 27.5f);
    EXPECT_FLOAT_EQ(item.position.x, 100.0f);

    int frames = 0;
    // The frame limit ends the loop even if the item never leaves.
    while (item.IsActive() && frames < 1000) {
        Frame();
        ++frames;
    }
    EXPECT_GE(item.position.y, ITEM_REMOVAL_Y);
    // One step of 5 earlier the item was still above the line, so it goes in the first frame that
    // reaches it.
    EXPECT_LT(item.position.y - 5.0f, ITEM_REMOVAL_Y);
    EXPECT_TRUE(CObjectRegistry::List(KIND_ITEM).empty());
}

TEST_F(ItemTest, AutoCollectCurvesBackToThePlayer) {
    Target player(300, 200);
    CObjectRegistry::Add(KIND_PLAYER, &player);
    CItem item;
    item.Spawn(At(300, 400), Vector3(), ITEM_SCORE);
    item.SetAutoCollect(); // heading 1024: straight away from the player
    int previous = item.heading;
    for (int i = 0; i < 8; ++i) {
        Frame();
        // Headings wrap at 4096, so the difference is brought into the range -2047 to 2048. A turn
        // of -256 first reads as 3840 and becomes -256 again.
        int turned = (item.heading - previous) & 4095;
        if (turned > 2048) {
            turned -= 4096;
        }
        EXPECT_LE(std::abs(turned), 256);
        EXPECT_NEAR(std::hypot(item.velocity.x, item.velocity.y), 7.5f, 1e-4f);
        previous = item.heading;
    }
    // From 1024 to 3072 is half a circle, 2048, which takes all eight frames at the limit of 256
    // each.
    EXPECT_EQ(item.heading, 3072); // turned round, toward the player above
    float before = std::hypot(item.position.x - 300.0f, item.position.y - 200.0f);
    Frame();
    EXPECT_LT(std::hypot(item.position.x - 300.0f, item.position.y - 200.0f), before);

    // Without a player the velocity stays as it was.
    CObjectRegistry::ClearAll();
    // ClearAll took the item off its list too, and an unlisted item would not be updated.
    CObjectRegistry::Add(KIND_ITEM, &item);
    const Vector3 v = item.velocity;
    Frame();
    EXPECT_FLOAT_EQ(item.velocity.x, v.x);
    EXPECT_FLOAT_EQ(item.velocity.y, v.y);
}

TEST_F(ItemTest, PickupReachAndTotals) {
    struct Case {
        int kind;
        int score, power, bombs, lives;
    };
    const Case cases[] = {{ITEM_SCORE, 100, 0, 0, 0},
                          {ITEM_POWER, 10, 1, 0, 0},
                          {ITEM_BOMB, 1000, 0, 1, 0},
                          {ITEM_LIFE, 1000, 0, 0, 1}};
    CItem items[4];
    for (int i = 0; i < 4; ++i) {
        // Spreads the items on a circle of radius 24, the pickup radius of 12 plus 12 for the
        // item, so all four just touch. The one at 24.1 does not.
        items[i].Spawn(At(100.0f + 24.0f * std::cos(i * 1.0f), 100.0f + 24.0f * std::sin(i * 1.0f)),
                       Vector3(), cases[i].kind);
    }
    CItem outOfReach;
    outOfReach.Spawn(At(124.1f, 100.0f), Vector3(), ITEM_LIFE);

    HitShape shape = PickupCircle(100, 100);
    EXPECT_TRUE(CObjectRegistry::HitTest(KIND_ITEM, &shape, 0x2000));
    int score = 0, power = 0, bombs = 0, lives = 0;
    for (const Case& c : cases) {
        score += c.score;
        power += c.power;
        bombs += c.bombs;
        lives += c.lives;
    }
    // One pass collects all four items, so the score is 100 + 10 + 1000 + 1000 = 2110.
    EXPECT_EQ(shape.pickedScore, score);
    EXPECT_EQ(shape.pickedPower, power);
    EXPECT_EQ(shape.pickedBombs, bombs);
    EXPECT_EQ(shape.pickedLives, lives);
    EXPECT_TRUE(outOfReach.IsActive());

    // Picked up but still listed until the removals: not picked a second time.
    HitShape again = PickupCircle(100, 100);
    EXPECT_FALSE(CObjectRegistry::HitTest(KIND_ITEM, &again, 0x2000));
    EXPECT_EQ(again.pickedScore, 0);
    CObjectRegistry::ApplyRemovals();
    EXPECT_EQ(CObjectRegistry::List(KIND_ITEM), std::vector<CGameObject*>{&outOfReach});
}

TEST_F(ItemTest, SpawningAnActiveItemRestartsItInPlaceOfASecondListing) {
    CItem item;
    item.Spawn(At(100, 100), Vector3(), ITEM_SCORE);
    Frame();
    item.Spawn(At(200, 200), Vector3(), ITEM_BOMB);
    EXPECT_EQ(CObjectRegistry::List(KIND_ITEM).size(), 1u);
    Frame();
    // The first step is 4.5 up. Listed twice, the item would have moved a second time, to 191.5.
    EXPECT_FLOAT_EQ(item.position.y, 195.5f); // moved once
    HitShape shape = PickupCircle(200, 195);
    EXPECT_TRUE(CObjectRegistry::HitTest(KIND_ITEM, &shape, 0x2000));
    EXPECT_EQ(shape.pickedScore, 1000); // counted once

    CItem none;
    none.Spawn(At(1, 1), Vector3(), ITEM_NONE);
    EXPECT_FALSE(none.IsActive());
    // The one entry is the first item, picked up but not yet removed; the item of kind ITEM_NONE
    // was never listed.
    EXPECT_EQ(CObjectRegistry::List(KIND_ITEM).size(), 1u);
}
