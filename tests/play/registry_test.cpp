#include "game/play/object_registry.h"
#include "tests/play/play_test_support.h"

#include <gtest/gtest.h>

#include <functional>

using sorine::test::At;
using sorine::test::RegistryTest;
using sorine::test::Target;

namespace {

// A receiver that runs a callback when it is updated or hit.
class Hook : public Target {
public:
    using Target::Target;
    void Update() override {
        Target::Update();
        if (onUpdate) {
            onUpdate();
        }
    }
    bool HitTest(HitShape* shape) override {
        const bool hit = Target::HitTest(shape);
        if (onHit) {
            onHit();
        }
        return hit;
    }
    std::function<void()> onUpdate;
    std::function<void()> onHit;
};

HitShape CircleAt(float x, float y, float r) {
    HitShape shape;
    shape.flags = SHAPE_CIRCLES;
    shape.circleCount = 1;
    shape.circleCentres[0] = At(x, y);
    shape.circleRadii[0] = r;
    return shape;
}

} // namespace

using Registry = RegistryTest;

TEST_F(Registry, RemovalIsDeferredUntilApplied) {
    Target a, b, c;
    for (Target* t : {&a, &b, &c}) {
        CObjectRegistry::Add(KIND_ENEMY_BULLET, t);
    }
    CObjectRegistry::Remove(KIND_ENEMY_BULLET, &b);
    EXPECT_EQ(CObjectRegistry::List(KIND_ENEMY_BULLET).size(), 3u);
    CObjectRegistry::ApplyRemovals();
    const std::vector<CGameObject*> expected = {&a, &c};
    EXPECT_EQ(CObjectRegistry::List(KIND_ENEMY_BULLET), expected);

    // Queuing something that is no longer listed changes nothing.
    CObjectRegistry::Remove(KIND_ENEMY_BULLET, &b);
    CObjectRegistry::ApplyRemovals();
    EXPECT_EQ(CObjectRegistry::List(KIND_ENEMY_BULLET), expected);
}

TEST_F(Registry, ReAddInTheFrameOfRemovalStaysListedOnce) {
    Target a, b;
    CObjectRegistry::Add(KIND_ENEMY_BULLET, &a);
    CObjectRegistry::Add(KIND_ENEMY_BULLET, &b);
    // Ended and fired again in the same frame: listed, once, after the removals.
    CObjectRegistry::Remove(KIND_ENEMY_BULLET, &a);
    CObjectRegistry::Add(KIND_ENEMY_BULLET, &a);
    CObjectRegistry::Add(KIND_ENEMY_BULLET, &b);
    CObjectRegistry::ApplyRemovals();
    const std::vector<CGameObject*> expected = {&a, &b};
    EXPECT_EQ(CObjectRegistry::List(KIND_ENEMY_BULLET), expected);
    CObjectRegistry::UpdateBulletsAndItems();
    EXPECT_EQ(a.updates, 1);
    EXPECT_EQ(b.updates, 1);

    // A later removal still takes it out.
    CObjectRegistry::Remove(KIND_ENEMY_BULLET, &a);
    CObjectRegistry::ApplyRemovals();
    EXPECT_EQ(CObjectRegistry::List(KIND_ENEMY_BULLET), std::vector<CGameObject*>{&b});
}

TEST_F(Registry, ClearAllForgetsEveryListingWithoutTouchingObjects) {
    Target a;
    CObjectRegistry::Add(KIND_ENEMY, &a);
    CObjectRegistry::Remove(KIND_ENEMY, &a);
    CObjectRegistry::ClearAll();
    EXPECT_TRUE(CObjectRegistry::List(KIND_ENEMY).empty());
    // The next stage registers it again from scratch.
    CObjectRegistry::Add(KIND_ENEMY, &a);
    CObjectRegistry::ApplyRemovals();
    EXPECT_EQ(CObjectRegistry::List(KIND_ENEMY).size(), 1u);
}

TEST_F(Registry, UnknownKindsAreIgnoredAndOnlyThePlayerIsFirst) {
    Target a;
    CObjectRegistry::Add(3, &a);
    CObjectRegistry::Add(64, &a);
    for (int kind : {KIND_PLAYER, KIND_PLAYER_SHOT, KIND_ENEMY, KIND_ENEMY_BULLET, KIND_ITEM}) {
        EXPECT_TRUE(CObjectRegistry::List(kind).empty());
    }
    EXPECT_EQ(CObjectRegistry::GetFirst(KIND_PLAYER), nullptr);
    CObjectRegistry::Add(KIND_ENEMY, &a);
    EXPECT_EQ(CObjectRegistry::GetFirst(KIND_ENEMY), nullptr);
    CObjectRegistry::Add(KIND_PLAYER, &a);
    EXPECT_EQ(CObjectRegistry::GetFirst(KIND_PLAYER), &a);
}

TEST_F(Registry, HitTestStopsAtFirstOnlyWhenAsked) {
    Target first(100, 100), second(101, 100), far(400, 400);
    for (Target* t : {&first, &second, &far}) {
        CObjectRegistry::Add(KIND_ENEMY, t);
    }
    HitShape shape = CircleAt(100, 100, 4);
    EXPECT_TRUE(CObjectRegistry::HitTest(KIND_ENEMY, &shape, HIT_STOP_AT_FIRST));
    EXPECT_EQ(first.hits, 1);
    EXPECT_EQ(second.hits, 0);

    EXPECT_TRUE(CObjectRegistry::HitTest(KIND_ENEMY, &shape, 0x2000));
    EXPECT_EQ(first.hits, 2);
    EXPECT_EQ(second.hits, 1);
    EXPECT_EQ(far.hits, 0);

    EXPECT_FALSE(CObjectRegistry::HitTest(KIND_PLAYER | KIND_ITEM, &shape, 0));
}

TEST_F(Registry, FindNearestWithTiesTheLimitAndMasks) {
    const Vector3 from = At(0, 0);
    EXPECT_EQ(CObjectRegistry::FindNearest(KIND_ENEMY, from), nullptr);

    Target enemyA(30, 40), enemyB(-40, 30), shot(1, 1), item(0, 0);
    CObjectRegistry::Add(KIND_ENEMY, &enemyA);
    CObjectRegistry::Add(KIND_ENEMY, &enemyB);
    CObjectRegistry::Add(KIND_PLAYER_SHOT, &shot);
    CObjectRegistry::Add(KIND_ITEM, &item);
    EXPECT_EQ(CObjectRegistry::FindNearest(KIND_ENEMY, from), &enemyA); // tie: first listed
    EXPECT_EQ(CObjectRegistry::FindNearest(KIND_ENEMY | KIND_PLAYER_SHOT, from), &shot);
    EXPECT_EQ(CObjectRegistry::FindNearest(0, from), nullptr);
    EXPECT_EQ(CObjectRegistry::FindNearest(static_cast<std::uint8_t>(KIND_ITEM), from), nullptr);

    CObjectRegistry::ClearAll();
    Target justInside(1448.0f, 0.0f), justOutside(0.0f, 1448.2f);
    CObjectRegistry::Add(KIND_ENEMY, &justOutside);
    EXPECT_EQ(CObjectRegistry::FindNearest(KIND_ENEMY, from), nullptr);
    CObjectRegistry::Add(KIND_ENEMY, &justInside);
    EXPECT_EQ(CObjectRegistry::FindNearest(KIND_ENEMY, from), &justInside);
}

TEST_F(Registry, PassesSurviveCallbacksThatChangeTheLists) {
    Hook a, b, c, late;
    for (Hook* h : {&a, &b, &c}) {
        CObjectRegistry::Add(KIND_ENEMY_BULLET, h);
    }
    // The first bullet's update fires another one; the second's empties the list.
    a.onUpdate = [&] { CObjectRegistry::Add(KIND_ENEMY_BULLET, &late); };
    b.onUpdate = [&] { CObjectRegistry::ClearAll(); };
    CObjectRegistry::UpdateBulletsAndItems();
    EXPECT_EQ(a.updates, 1);
    EXPECT_EQ(b.updates, 1);
    EXPECT_EQ(c.updates, 0);
    EXPECT_TRUE(CObjectRegistry::List(KIND_ENEMY_BULLET).empty());

    // A hit test whose receiver empties the list it is walking.
    CObjectRegistry::Add(KIND_ENEMY_BULLET, &a);
    CObjectRegistry::Add(KIND_ENEMY_BULLET, &b);
    a.onHit = [&] { CObjectRegistry::ClearAll(); };
    HitShape shape = CircleAt(0, 0, 1);
    CObjectRegistry::HitTest(KIND_ENEMY_BULLET, &shape, 0);
    EXPECT_EQ(b.hits, 0);
}

TEST_F(Registry, HoldAndReleaseReachPlayerAndEnemiesOnly) {
    Target player, enemy, bullet;
    CObjectRegistry::Add(KIND_PLAYER, &player);
    CObjectRegistry::Add(KIND_ENEMY, &enemy);
    CObjectRegistry::Add(KIND_ENEMY_BULLET, &bullet);
    CObjectRegistry::HoldActors();
    EXPECT_EQ(player.holdFlag + enemy.holdFlag, 2);
    EXPECT_EQ(bullet.holdFlag, 0);
    CObjectRegistry::ReleaseActors();
    EXPECT_EQ(player.holdFlag + enemy.holdFlag, 0);
}
