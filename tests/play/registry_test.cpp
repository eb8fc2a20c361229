#include "game/play/object_registry.h"
#include "tests/play/play_test_support.h"

#include <gtest/gtest.h>

#include "game/engine/geometry.h"
#include "game/engine/saturate.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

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

namespace {

// A receiver shaped like the enemies: circles and polygons within its radius, boxes against its
// own box; it declares that radius as its reach and counts every shape it is offered.
class Bounded : public CGameObject {
public:
    Bounded(float x, float y, float radius, bool declareReach) : radius_(radius) {
        position = At(x, y);
        state = OBJ_ACTIVE;
        if (declareReach) {
            hitReach = radius;
        }
    }
    // What HitTest answers, without counting.
    bool Touches(const HitShape& shape) const {
        if ((shape.flags & SHAPE_CIRCLES) != 0 && HitsCircles(shape, radius_)) {
            return true;
        }
        if ((shape.flags & SHAPE_POLYGON) != 0 && HitsPolygon(shape, radius_)) {
            return true;
        }
        if ((shape.flags & SHAPE_BOX) != 0) {
            const RECT own = {SaturatingInt(position.x - radius_), SaturatingInt(position.y - radius_),
                              SaturatingInt(position.x + radius_), SaturatingInt(position.y + radius_)};
            return RectsOverlap(own, shape.box) != 0;
        }
        return false;
    }
    bool HitTest(HitShape* shape) override {
        ++offered;
        return Touches(*shape);
    }
    int offered = 0;

private:
    float radius_;
};

HitShape PolygonAt(float x, float y) {
    HitShape shape;
    shape.flags = SHAPE_POLYGON;
    shape.pointCount = 4;
    const float corners[4][2] = {{0, 0}, {15, 0}, {0, 3}, {15, 3}};
    for (int i = 0; i < 4; ++i) {
        shape.points[i] = At(x + corners[i][0], y + corners[i][1]);
    }
    return shape;
}

HitShape BoxAt(int left, int top, int right, int bottom) {
    HitShape shape;
    shape.flags = SHAPE_BOX;
    shape.box = {left, top, right, bottom};
    return shape;
}

} // namespace

// The reject in front of the hit tests must never change an answer: over a field of receivers
// and shapes of every kind, every receiver that was not offered a shape would have missed it,
// and the registry's answer and first match are those of offering it to everyone in order.
// Both walks: the one that reads each receiver for every shape, and the one over boxes read
// once while a steady-enemy scope is open.
class RegistryReject : public RegistryTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RegistryReject, ReceiversOutOfReachAreSkippedWithoutChangingAnyAnswer) {
    std::unique_ptr<CObjectRegistry::SteadyEnemies> steady;
    if (GetParam()) {
        steady = std::make_unique<CObjectRegistry::SteadyEnemies>();
    }
    std::vector<std::unique_ptr<Bounded>> receivers;
    for (int i = 0; i < 48; ++i) {
        const float x = 20.0f + static_cast<float>((i * 37) % 540);
        const float y = static_cast<float>((i * 53) % 600);
        receivers.push_back(std::make_unique<Bounded>(x, y, 4.0f + static_cast<float>(i % 5) * 8.0f,
                                                      i % 7 != 0));
        CObjectRegistry::Add(KIND_ENEMY, receivers.back().get());
    }
    std::uint32_t seed = 12345;
    auto next = [&seed](int n) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
    };
    int skipped = 0;
    int hits = 0;
    for (int round = 0; round < 3000; ++round) {
        const float x = static_cast<float>(next(620)) - 10.0f + 0.25f * static_cast<float>(next(4));
        const float y = static_cast<float>(next(640)) - 20.0f;
        HitShape shape;
        switch (round % 4) {
        case 0: shape = CircleAt(x, y, static_cast<float>(next(20)) - 4.0f); break;
        case 1: shape = PolygonAt(x, y); break;
        case 2: shape = BoxAt(static_cast<int>(x), static_cast<int>(y), static_cast<int>(x) + 40,
                              static_cast<int>(y) + next(60) - 10); break;
        default:
            shape = CircleAt(x, y, 2.0f);
            shape.circleCount = 2;
            shape.circleCentres[1] = At(y, x);
            shape.circleRadii[1] = 6.0f;
            shape.flags |= SHAPE_POLYGON;
            shape.pointCount = 3;
            shape.points[0] = At(x, y + 30);
            shape.points[1] = At(x + 20, y + 30);
            shape.points[2] = At(x, y + 50);
            break;
        }
        const int flags = round % 3 == 0 ? HIT_STOP_AT_FIRST : 0x2000;
        std::vector<int> before;
        for (const auto& r : receivers) {
            before.push_back(r->offered);
        }
        bool expected = false;
        int firstMatch = -1;
        for (std::size_t i = 0; i < receivers.size(); ++i) {
            if (receivers[i]->Touches(shape)) {
                expected = true;
                firstMatch = firstMatch < 0 ? static_cast<int>(i) : firstMatch;
            }
        }
        ASSERT_EQ(CObjectRegistry::HitTest(KIND_ENEMY, &shape, flags), expected) << round;
        hits += expected ? 1 : 0;
        for (std::size_t i = 0; i < receivers.size(); ++i) {
            const int offered = receivers[i]->offered - before[i];
            const bool reached = (flags & HIT_STOP_AT_FIRST) == 0 || firstMatch < 0 ||
                                 static_cast<int>(i) <= firstMatch;
            if (!reached) {
                ASSERT_EQ(offered, 0) << "round " << round << " receiver " << i;
            } else if (offered == 0) {
                ASSERT_FALSE(receivers[i]->Touches(shape)) << "round " << round << " receiver " << i;
                ++skipped;
            }
        }
    }
    // Most shapes hit nothing and most receivers were never asked.
    EXPECT_GT(hits, 100);
    EXPECT_GT(skipped, 3000 * 20);
}

// Shapes and positions the reject cannot bound offer the shape as before.
TEST_P(RegistryReject, UnboundedShapesAndPositionsAreStillOffered) {
    std::unique_ptr<CObjectRegistry::SteadyEnemies> steady;
    if (GetParam()) {
        steady = std::make_unique<CObjectRegistry::SteadyEnemies>();
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        float x, y;
        HitShape shape;
        bool offered;
    };
    HitShape unknownFlag = CircleAt(500, 500, 2);
    unknownFlag.flags |= 8;
    HitShape hugeCircle = CircleAt(500, 500, 1.0e6f);
    HitShape nanCircle = CircleAt(nan, 10, 2);
    HitShape negative = CircleAt(100, 140, -30);
    HitShape unflagged = CircleAt(100, 100, 2);
    unflagged.flags = 0; // a circle without its flag still bounds the shape
    HitShape empty;
    const Case cases[] = {
        {"far circle", 100, 100, CircleAt(300, 300, 8), false},
        {"unknown flag bit", 100, 100, unknownFlag, true},
        {"huge radius", 100, 100, hugeCircle, true},
        {"NaN centre", 100, 100, nanCircle, true},
        {"negative radius reaches as far as a positive one", 100, 100, negative, true},
        {"NaN x, shape level with it", nan, 100, CircleAt(300, 100, 8), true},
        {"infinite position, circle", inf, 100, CircleAt(300, 300, 8), false},
        {"huge position, box", 3.0e9f, 100, BoxAt(-100, 90, -200, 110), true},
        {"huge box", 100, 100, BoxAt(-2000000000, 0, 2000000000, 10), true},
        {"unflagged circle", 100, 100, unflagged, true},
        {"no parts", 100, 100, empty, false},
    };
    for (const Case& c : cases) {
        CObjectRegistry::ClearAll();
        Bounded r(c.x, c.y, 12.0f, true);
        CObjectRegistry::Add(KIND_ENEMY, &r);
        HitShape shape = c.shape;
        CObjectRegistry::HitTest(KIND_ENEMY, &shape, 0);
        EXPECT_EQ(r.offered, c.offered ? 1 : 0) << c.name;
    }
    // Without a declared reach every shape is offered.
    CObjectRegistry::ClearAll();
    Bounded anywhere(100, 100, 12.0f, false);
    CObjectRegistry::Add(KIND_ENEMY, &anywhere);
    HitShape far = CircleAt(400, 400, 2);
    CObjectRegistry::HitTest(KIND_ENEMY, &far, 0);
    HitShape none;
    CObjectRegistry::HitTest(KIND_ENEMY, &none, 0);
    EXPECT_EQ(anywhere.offered, 2);
}

INSTANTIATE_TEST_SUITE_P(Walks, RegistryReject, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Steady") : std::string("Plain");
                         });

namespace {

// A bounded receiver that runs a callback when it is offered a shape.
class Mover : public Bounded {
public:
    Mover(float x, float y) : Bounded(x, y, 10.0f, true) {}
    bool HitTest(HitShape* shape) override {
        const bool hit = Bounded::HitTest(shape);
        if (onHit) {
            onHit();
        }
        return hit;
    }
    std::function<void()> onHit;
};

} // namespace

// In a steady scope the enemies' boxes are kept between shapes, but never past anything that
// may have moved an enemy or changed the list: each case moves or lists the target by one of
// those ways, and the target must be offered the next shape that reaches it. The shapes in
// between reach nobody where they must leave the kept boxes standing.
TEST_F(Registry, SteadyEnemiesAreReadAgainAfterAnythingThatMayMoveThem) {
    struct Case {
        const char* name;
        std::function<void(Mover& first, Mover& target, Hook& bullet)> run;
    };
    const Vector3 there = At(200, 100); // where the target is moved to
    auto offer = [](float x, float y, float r, int flags) {
        HitShape shape = CircleAt(x, y, r);
        return CObjectRegistry::HitTest(KIND_ENEMY, &shape, flags);
    };
    auto atTarget = [&] { offer(200, 100, 2, 0); };   // reaches only a target moved there
    auto atBoth = [&] { offer(150, 100, 60, 0); };    // reaches the first enemy and there
    auto atNobody = [&] { offer(300, 500, 2, 0); };
    const Case cases[] = {
        {"an earlier receiver moves it within the same call",
         [&](Mover& first, Mover& target, Hook&) {
             first.onHit = [&] { target.position = there; };
             atBoth();
         }},
        {"an earlier receiver moved it during the call before",
         [&](Mover& first, Mover& target, Hook&) {
             first.onHit = [&] { target.position = there; };
             offer(100, 100, 1, HIT_STOP_AT_FIRST); // stops at the first enemy
             first.onHit = nullptr;
             target.offered = 0;
             atTarget();
         }},
        {"a receiver's own nested tests, with a move between them",
         [&](Mover& first, Mover& target, Hook&) {
             bool nested = false;
             first.onHit = [&] {
                 if (nested) {
                     return;
                 }
                 nested = true;
                 atNobody();
                 target.position = there;
                 atTarget();
                 EXPECT_EQ(target.offered, 1);
             };
             offer(100, 100, 2, 0);
         }},
        {"a bullet's update in the registry's pass moves it",
         [&](Mover&, Mover& target, Hook& bullet) {
             atNobody();
             bullet.onUpdate = [&] { target.position = there; };
             CObjectRegistry::UpdateBulletsAndItems();
             atTarget();
         }},
        {"taken off and listed again at another place between two tests",
         [&](Mover&, Mover& target, Hook&) {
             atNobody();
             CObjectRegistry::Remove(KIND_ENEMY, &target);
             CObjectRegistry::ApplyRemovals();
             atNobody();
             target.position = there;
             CObjectRegistry::Add(KIND_ENEMY, &target);
             atTarget();
         }},
        {"listed by a receiver during the call",
         [&](Mover& first, Mover& target, Hook&) {
             CObjectRegistry::ClearAll();
             CObjectRegistry::Add(KIND_ENEMY, &first);
             target.position = there;
             first.onHit = [&] { CObjectRegistry::Add(KIND_ENEMY, &target); };
             atBoth();
         }},
    };
    for (const Case& c : cases) {
        CObjectRegistry::ClearAll();
        Mover first(100, 100);
        Mover target(400, 400);
        Hook bullet;
        CObjectRegistry::Add(KIND_ENEMY, &first);
        CObjectRegistry::Add(KIND_ENEMY, &target);
        CObjectRegistry::Add(KIND_ENEMY_BULLET, &bullet);
        {
            const CObjectRegistry::SteadyEnemies steady;
            c.run(first, target, bullet);
        }
        EXPECT_GE(target.offered, 1) << c.name;
    }
}

// A removal queued in a steady scope is not yet applied: the enemy is still offered shapes, as
// outside one, and a later scope reads the positions afresh.
TEST_F(Registry, SteadyScopesEndAndNest) {
    Mover a(100, 100);
    CObjectRegistry::Add(KIND_ENEMY, &a);
    HitShape near = CircleAt(100, 100, 2);
    {
        const CObjectRegistry::SteadyEnemies outer;
        CObjectRegistry::Remove(KIND_ENEMY, &a);
        EXPECT_TRUE(CObjectRegistry::HitTest(KIND_ENEMY, &near, HIT_STOP_AT_FIRST));
        {
            const CObjectRegistry::SteadyEnemies inner;
            EXPECT_TRUE(CObjectRegistry::HitTest(KIND_ENEMY, &near, HIT_STOP_AT_FIRST));
        }
        EXPECT_TRUE(CObjectRegistry::HitTest(KIND_ENEMY, &near, HIT_STOP_AT_FIRST));
        CObjectRegistry::ApplyRemovals();
        EXPECT_FALSE(CObjectRegistry::HitTest(KIND_ENEMY, &near, HIT_STOP_AT_FIRST));
        CObjectRegistry::Add(KIND_ENEMY, &a);
        EXPECT_TRUE(CObjectRegistry::HitTest(KIND_ENEMY, &near, 0));
    }
    // Moved outside any scope: the next scope must not see the old place.
    a.position = At(300, 300);
    const CObjectRegistry::SteadyEnemies again;
    EXPECT_FALSE(CObjectRegistry::HitTest(KIND_ENEMY, &near, 0));
    HitShape there = CircleAt(300, 300, 2);
    EXPECT_TRUE(CObjectRegistry::HitTest(KIND_ENEMY, &there, 0));
}
