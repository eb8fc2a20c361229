/*
 * Takes bullets through their flight modes, hit shapes and dealings with the object registry,
 * mostly one update at a time. A test fires a bullet, adjusts it, steps it and reads back
 * position, heading and state; hits, removals and dropped items go through the static registry,
 * which firing enters the bullet in. Later tests install receivers that record or count the shapes
 * offered, to compare the bullets' shared shape with a fresh build and the reach pre-check with
 * real offers. Angles are 4096ths of a turn, with 0 to the right and 1024 down the screen.
 */
#include "game/play/bullet.h"

#include "game/engine/math_tables.h"
#include "game/play/object_registry.h"
#include "tests/play/play_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using sorine::test::At;
using sorine::test::Target;

namespace {

class BulletTest : public sorine::test::RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        // The kind has to be in place before a bullet is fired, since Fire lists it under that
        // kind. The homing shot test replaces both settings to get a player shot that looks for
        // enemies.
        for (CBullet* b : {&a, &b2, &child}) {
            b->registryKind = KIND_ENEMY_BULLET;
            b->SetTargetKind(KIND_PLAYER);
        }
    }
    // Removals are applied after each update, so an ended bullet is out of the registry before the
    // next frame. The loop does not stop when the bullet ends.
    static void Step(CBullet& bullet, int frames) {
        for (int i = 0; i < frames; ++i) {
            bullet.Update();
            CObjectRegistry::ApplyRemovals();
        }
    }
    static float Distance(const Vector3& p, const Vector3& q) {
        return std::hypot(p.x - q.x, p.y - q.y);
    }

    CBullet a, b2, child;
};

// A player that clears every enemy bullet into items when it is hit, as a bomb-like effect
// in the middle of the registry's bullet pass.
class ClearingPlayer : public Target {
public:
    using Target::Target;
    bool HitTest(HitShape* shape) override {
        // The base test decides first, so the bullets are cleared only on a real hit and from
        // inside the update of the bullet that made it.
        if (!Target::HitTest(shape)) {
            return false;
        }
        CObjectRegistry::VanishBullets(KIND_ENEMY_BULLET, true, false);
        return true;
    }
};

} // namespace

TEST_F(BulletTest, FiredWithoutSpeedStandsStillAndStillHits) {
    Target player(100, 100);
    CObjectRegistry::Add(KIND_PLAYER, &player);
    a.Fire(At(100, 100), 0, 0);
    a.SetPower(3.5f);
    Step(a, 1);
    EXPECT_EQ(player.hits, 1);
    EXPECT_FLOAT_EQ(player.lastPower, 3.5f);
    EXPECT_FALSE(a.IsActive());
    EXPECT_TRUE(CObjectRegistry::List(KIND_ENEMY_BULLET).empty());
}

TEST_F(BulletTest, SpeedRampSlowsToAStandstillAndNeverReverses) {
    a.Fire(At(100, 100), 0, 0);
    a.SetSpeed(1.0f);
    a.SetSpeedRamp(0.5f, 4);
    // The ramp takes 0.5 off before each move: speed 1.0 moves 0.5 in the first frame and nothing
    // in the second. The two ramp frames left over would push the speed to -1.0, so it has to be
    // held at 0.
    const float expectedX[] = {100.5f, 100.5f, 100.5f, 100.5f, 100.5f};
    for (float x : expectedX) {
        Step(a, 1);
        EXPECT_FLOAT_EQ(a.position.x, x);
    }
    EXPECT_FLOAT_EQ(a.speed, 0.0f);
    EXPECT_TRUE(a.IsActive());
}

TEST_F(BulletTest, StartDelayNeitherMovesNorTests) {
    Target player(100, 100);
    CObjectRegistry::Add(KIND_PLAYER, &player);
    a.Fire(At(100, 100), 0, 5);
    a.SetSpeed(2.0f);
    // The player stands right on the bullet, so no hits in these five frames means that the test
    // was not made, not that it missed.
    Step(a, 5);
    EXPECT_FLOAT_EQ(a.position.x, 100.0f);
    EXPECT_EQ(player.hits, 0);
    Step(a, 1); // hits with the shape of where it was at the start of the frame
    EXPECT_EQ(player.hits, 1);
}

TEST_F(BulletTest, HomingWithoutAPlayerSteersToTheBottomCentre) {
    a.FireHoming(At(289, 100), 0, 0.5f, 4.0f, 64, 100, 0);
    Step(a, 1);
    EXPECT_EQ(a.heading, 64);
    EXPECT_FLOAT_EQ(a.speed, 0.5f);
    // The turn is limited to 64 a frame, so sixteen frames give 16 * 64 = 1024, straight down to
    // (289, 600). The speed reads the low value while the bullet is still turning and the high one
    // once it faces its target.
    Step(a, 15);
    EXPECT_EQ(a.heading, 1024);
    EXPECT_FLOAT_EQ(a.speed, 4.0f);
    EXPECT_FLOAT_EQ(a.targetPoint.y, 600.0f);
}

TEST_F(BulletTest, HomingShotWithoutEnemiesAimsAtTheTopOrItsSpawnPoint) {
    a.registryKind = KIND_PLAYER_SHOT;
    a.SetTargetKind(KIND_ENEMY);
    // A turn limit of a whole circle lets the shot face its target in the first frame.
    a.FireHoming(At(289, 300), 0, 1.0f, 1.0f, 4096, 10, 0);
    Step(a, 1);
    EXPECT_EQ(a.heading, 3072); // straight up to (289, 0)

    // Fired below the field, told to come back: it circles its spawn point while it homes,
    // and only leaves once its homing frames have run out.
    a.FireHoming(At(289, 700), 0, 1.0f, 1.0f, 8, 100, 0);
    // Set after the fire, because firing clears it: the third shot below relies on that to end at
    // once.
    a.homeToSpawnPoint = 1;
    Step(a, 99);
    EXPECT_TRUE(a.IsActive());
    // Turning 8 a frame at speed 1 makes a circle of 4096 / 8 = 512 pixels around, about 163
    // across, so the shot cannot get further than that from where it started.
    EXPECT_LT(Distance(a.position, a.spawnPoint), 170.0f);
    Step(a, 1);
    EXPECT_FALSE(a.IsActive());

    // Without the way back it ends in its first frame out of the field.
    a.FireHoming(At(289, 700), 0, 1.0f, 1.0f, 8, 100, 0);
    Step(a, 1);
    EXPECT_FALSE(a.IsActive());
}

TEST_F(BulletTest, DecelerateStopsWaitsThenAimsAtThePlayer) {
    Target player(100, 200, 0.0f);
    CObjectRegistry::Add(KIND_PLAYER, &player);
    // One frame to stop and three of waiting: the first step stops it, the next two wait and the
    // fourth step aims.
    a.FireDecelerating(At(100, 100), 0, 4.0f, 1, 3, 0);
    a.SetSpeed(2.0f);
    Step(a, 1);
    EXPECT_EQ(a.state, BULLET_AIM_WAIT);
    EXPECT_FLOAT_EQ(a.position.x, 100.0f);
    Step(a, 2);
    EXPECT_EQ(a.state, BULLET_AIM_WAIT);
    Step(a, 1);
    EXPECT_EQ(a.state, BULLET_STRAIGHT);
    EXPECT_EQ(a.heading, 1024);
    Step(a, 1);
    // It sets off with the 2.0 given to SetSpeed, not the 4.0 it was fired with.
    EXPECT_NEAR(a.position.y, 102.0f, 1e-4f);
}

TEST_F(BulletTest, DecelerateWithoutStopFramesStopsAtOnce) {
    for (int stop : {0, -5}) {
        a.FireDecelerating(At(100, 100), 512, 4.0f, stop, 1, 0);
        Step(a, 1);
        // Compared exactly, so a NaN or infinity from sharing the slowdown over no frames would
        // fail as well.
        EXPECT_EQ(a.velocity.x, 0.0f) << stop;
        EXPECT_EQ(a.velocity.y, 0.0f) << stop;
        EXPECT_EQ(a.state, BULLET_AIM_WAIT) << stop;
    }
    // With no player it aims at the bottom centre.
    Step(a, 1);
    // The mask brings the angle into the range 0 to 4095 that heading uses.
    EXPECT_EQ(a.heading, AngleOf(289.0f - a.position.x, 600.0f - a.position.y) & 4095);
}

TEST_F(BulletTest, OrbitFollowsItsCircleAndSpinChanges) {
    const Vector3 centre = At(200, 200);
    a.FireOrbit(centre, 50.0f, 0, 64, 0);
    EXPECT_FLOAT_EQ(a.position.x, 250.0f);
    a.radiusGrowth = 1.0f;
    a.AddSpinChange({3, 16});
    Step(a, 1);
    // The first step places the bullet with the starting angle and radius, and these advance
    // afterwards. The growth of 1 and the turn of 64 therefore show in the position only from the
    // second step on.
    EXPECT_NEAR(a.position.x, 250.0f, 1e-3f);
    EXPECT_NEAR(a.position.y, 200.0f, 1e-3f);
    Step(a, 1);
    EXPECT_NEAR(Distance(a.position, centre), 51.0f, 1e-3f);
    EXPECT_NEAR(a.position.y, 200.0f + 51.0f * AngleSin(64), 1e-3f);
    EXPECT_EQ(a.angularSpeed, 64);
    Step(a, 1); // the change applies in its third frame
    // The change of 16 is taken off: 64 - 16 = 48. Once applied, the record no longer counts as
    // pending.
    EXPECT_EQ(a.angularSpeed, 48);
    EXPECT_EQ(a.SpinChangeCount(), 0);
    EXPECT_EQ(a.drawnAngle, a.heading);
}

TEST_F(BulletTest, SpinChangeStoreHolds128PerFire) {
    a.FireOrbit(At(200, 200), 50.0f, 0, 0, 0);
    // Two more than there is room for; the extra ones are dropped. The frame number 1000 lies far
    // enough ahead that none applies during the test.
    for (int i = 0; i < 130; ++i) {
        a.AddSpinChange({1000, 1});
    }
    EXPECT_EQ(a.SpinChangeCount(), 128);
    // A record that has applied stays used until the next fire.
    a.FireOrbit(At(200, 200), 50.0f, 0, 0, 0);
    a.AddSpinChange({1, 1});
    Step(a, 1);
    for (int i = 0; i < 130; ++i) {
        a.AddSpinChange({1000, 1});
    }
    // The applied record still takes one of the 128 places, which leaves 127 for pending ones.
    EXPECT_EQ(a.SpinChangeCount(), 127);
}

TEST_F(BulletTest, EdgeTurnTurnsOnceAndThenFliesStraight) {
    a.FireEdgeTurn(At(540, 300), 0, 2048, 0);
    a.SetSpeed(3.0f);
    Step(a, 1); // 543 + the cell's width 20 is past the right edge
    EXPECT_EQ(a.state, BULLET_STRAIGHT);
    EXPECT_EQ(a.heading, 2048);
    Step(a, 100);
    // The turning frame still moved forward to 543, and a hundred frames of 3 then lead back to
    // 243. Being in BULLET_STRAIGHT, the bullet does not turn a second time.
    EXPECT_NEAR(a.position.x, 243.0f, 1e-2f);
    EXPECT_EQ(a.heading, 2048);

    // Starting outside the field it turns in its first frame.
    a.FireEdgeTurn(At(10, 300), 0, 1024, 0);
    a.SetSpeed(3.0f);
    Step(a, 1);
    EXPECT_EQ(a.state, BULLET_STRAIGHT);
    EXPECT_EQ(a.heading, 1024);
}

TEST_F(BulletTest, LaserTimeline) {
    Target player(300, 300);
    CObjectRegistry::Add(KIND_PLAYER, &player);
    a.FireLaser(At(300, 100), 1024, 32, 8, 60, 90);
    a.laserColour = 0xFFFF0000u;
    // The beam's life in steps: 90 thin at 3 pixels, 8 widening, 60 that hit once each, and 32
    // fading. Only the 60 may do damage, which is why the hits are read at both ends of that
    // stretch.
    Step(a, 90);
    EXPECT_FLOAT_EQ(a.laserWidthScale * 64.0f, 3.0f);
    EXPECT_EQ(player.hits, 0);
    Step(a, 8);
    // Each widening step adds a ninth of the width, the 8 grow frames plus one: 3 + 8 * 32 / 9 is
    // about 31.4 pixels.
    EXPECT_NEAR(a.laserWidthScale * 64.0f, 3.0f + 8.0f * 32.0f / 9.0f, 1e-3f);
    EXPECT_EQ(player.hits, 0);
    Step(a, 60);
    EXPECT_EQ(player.hits, 60);
    EXPECT_EQ(a.laserColour, 0xFFFF0000u);
    Step(a, 1);
    // The fade takes 8 off the alpha in each step: 255 - 8 = 247, and after 31 steps 255 - 248 =
    // 7. The next step has too little left and ends the beam.
    EXPECT_EQ(a.laserColour >> 24, 247u);
    Step(a, 30);
    EXPECT_EQ(a.laserColour >> 24, 7u);
    EXPECT_TRUE(a.IsActive());
    Step(a, 1);
    EXPECT_FALSE(a.IsActive());
    EXPECT_EQ(player.hits, 60);
    EXPECT_EQ(a.drawnAngle, 1024);

    // The beam is 15 pixels either side of its axis at that width.
    Target beside(316, 300, 0.0f), inside(314, 300, 0.0f);
    // The registry is cleared between the two shots so that each beam meets a single target, one
    // 16 pixels from the axis and one 14.
    CObjectRegistry::ClearAll();
    CObjectRegistry::Add(KIND_PLAYER, &beside);
    a.FireLaser(At(300, 100), 1024, 32, 8, 1, 0);
    // Eight steps of widening and the one step that hits.
    Step(a, 9);
    EXPECT_EQ(beside.hits, 0);
    CObjectRegistry::ClearAll();
    CObjectRegistry::Add(KIND_PLAYER, &inside);
    a.FireLaser(At(300, 100), 1024, 32, 8, 1, 0);
    Step(a, 9);
    EXPECT_EQ(inside.hits, 1);
}

TEST_F(BulletTest, LaserWithoutGrowFramesWidensNowhereAndHitsAtOnce) {
    // The growth divides by the grow frames plus one, so -1 would make the divisor zero. The whole
    // width of 64, a scale of 1.0, has to come in a single step instead.
    a.FireLaser(At(300, 100), 1024, 64, -1, 5, 0);
    EXPECT_TRUE(std::isfinite(a.laserGrowth));
    EXPECT_FLOAT_EQ(a.laserGrowth, 1.0f);
    Target player(300, 300);
    CObjectRegistry::Add(KIND_PLAYER, &player);
    Step(a, 1);
    EXPECT_EQ(player.hits, 1);
}

TEST_F(BulletTest, LifetimeReleasesWaitingChildrenAtTheParent) {
    struct Case {
        int childState;
        std::uint8_t keepOwnHeading;
        int expectedHeading;
    };
    // The parent flies at heading 100 and the release offset adds 512, which gives 612 unless the
    // child keeps its own 300. A homing child takes the parent's heading in spite of the flag. For
    // the orbiting child the heading is not compared, so -1 is just a filler.
    const Case cases[] = {
        {BULLET_STRAIGHT, 0, 512 + 100},
        {BULLET_STRAIGHT, 1, 300},
        {BULLET_HOMING, 1, 512 + 100},
        {BULLET_ORBIT, 0, -1},
    };
    for (const Case& c : cases) {
        a.Fire(At(100, 100), 100, 0);
        a.SetSpeed(2.0f);
        a.SetLifetime(10);
        if (c.childState == BULLET_ORBIT) {
            child.FireOrbit(At(0, 0), 10.0f, 0, 0, 999);
        } else if (c.childState == BULLET_HOMING) {
            child.FireHoming(At(0, 0), 300, 0.0f, 0.0f, 0, 10, 999);
        } else {
            // The delay of 999 keeps the child waiting far beyond the parent's ten frames, so a
            // delay of 0 afterwards can only come from the release.
            child.Fire(At(0, 0), 300, 999);
            child.SetSpeed(3.0f);
        }
        child.keepOwnHeading = c.keepOwnHeading;
        child.SetReleaseOffset(0, 512);
        a.AddChild(&child);
        Step(a, 10);
        EXPECT_FALSE(a.IsActive());
        EXPECT_EQ(child.startDelay, 0);
        EXPECT_EQ(a.ChildCount(), 0u);
        if (c.childState == BULLET_ORBIT) {
            EXPECT_FLOAT_EQ(child.orbitCentre.x, a.position.x);
            EXPECT_FLOAT_EQ(child.orbitCentre.y, a.position.y);
        } else {
            EXPECT_FLOAT_EQ(child.position.x, a.position.x);
            EXPECT_EQ(child.heading, c.expectedHeading);
        }
    }
    // The released straight child keeps the velocity it was fired with.
    a.Fire(At(100, 100), 0, 0);
    a.SetLifetime(1);
    child.Fire(At(0, 0), 0, 999);
    child.SetSpeed(3.0f);
    a.AddChild(&child);
    // The parent has no speed and ends at x = 100, so the 103 below is one step of the child's own
    // speed of 3.
    Step(a, 1);
    Step(child, 1);
    EXPECT_FLOAT_EQ(child.position.x, 103.0f);
}

TEST_F(BulletTest, VanishingAParentTakesItsWaitingChildrenWithoutItems) {
    a.Fire(At(100, 100), 0, 0);
    child.Fire(At(0, 0), 0, 999);
    a.AddChild(&child);
    a.Vanish(true, false);
    CObjectRegistry::ApplyRemovals();
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(child.IsActive());
    EXPECT_TRUE(CObjectRegistry::List(KIND_ENEMY_BULLET).empty());
    // The item is a member of the bullet that drops it. Just the parent's may be listed, although
    // the child vanished too.
    EXPECT_EQ(CObjectRegistry::List(KIND_ITEM), std::vector<CGameObject*>{&a.item});
}

TEST_F(BulletTest, AChildFiredAgainIsNoLongerItsOldParents) {
    a.Fire(At(100, 100), 0, 0);
    a.SetLifetime(5);
    child.Fire(At(0, 0), 0, 999);
    a.AddChild(&child);
    child.Vanish(false, false);   // ended by a bomb, say
    child.Fire(At(50, 60), 0, 7); // and taken again by another volley
    Step(a, 5);
    // The first parent has ended and released its children, but the child's new place and delay
    // must stand. A parent that still counted it as its own would have moved it to (100, 100) with
    // no delay.
    EXPECT_FLOAT_EQ(child.position.x, 50.0f);
    EXPECT_EQ(child.startDelay, 7);

    a.Fire(At(100, 100), 0, 0);
    b2.Fire(At(0, 0), 0, 999);
    a.AddChild(&b2);
    b2.Vanish(false, false);
    // Fired again with the very same values, so nothing but the new fire itself tells it from the
    // child the parent took on.
    b2.Fire(At(0, 0), 0, 999);
    a.Vanish(false, false);
    EXPECT_TRUE(b2.IsActive());
}

TEST_F(BulletTest, HitShapesFollowTheHeading) {
    a.Fire(At(100, 100), 1024, 0);
    a.SetGraphic(20);
    HitShape shape;
    a.BuildHitShape(&shape);
    ASSERT_EQ(shape.flags, SHAPE_POLYGON);
    ASSERT_EQ(shape.pointCount, 4);
    // At heading 1024 the bullet points down, so this corner lies 15 pixels ahead of the position.
    EXPECT_NEAR(shape.points[1].x, 100.0f, 1e-4f);
    EXPECT_NEAR(shape.points[1].y, 115.0f, 1e-4f);
    EXPECT_NEAR(shape.points[2].x, 97.0f, 1e-4f);
    // The last two sit 0.1 pixel on either side of x = 95, which pins the limit two pixels outside
    // the corner at 97.
    Target inside(98.5f, 107.0f), near(95.1f, 107.0f), far(94.9f, 107.0f);
    EXPECT_TRUE(inside.HitTest(&shape));
    EXPECT_TRUE(near.HitTest(&shape));
    EXPECT_FALSE(far.HitTest(&shape));

    struct Case {
        int graphic;
        float radius;
        float aheadX;
    };
    // The third value is how far the circle lies ahead of the position. At heading 0, ahead is to
    // the right, so graphic 9 has its centre at x = 102.
    const Case circles[] = {{0, 2.0f, 0},   {39, 2.0f, 0}, {5, 8.0f, 0},   {9, 4.0f, 2.0f},
                            {42, 4.0f, 0},  {26, 6.0f, 0}, {41, 10.0f, 0}, {43, 9.0f, 0},
                            {45, 18.0f, 0}, {47, 12.0f, 0}};
    a.Fire(At(100, 100), 0, 0);
    for (const Case& c : circles) {
        a.SetGraphic(c.graphic);
        HitShape s;
        a.BuildHitShape(&s);
        EXPECT_EQ(s.flags, SHAPE_CIRCLES) << c.graphic;
        EXPECT_FLOAT_EQ(s.circleRadii[0], c.radius) << c.graphic;
        EXPECT_FLOAT_EQ(s.circleCentres[0].x, 100.0f + c.aheadX) << c.graphic;
    }
    // These graphics have no hit shape: BuildHitShape leaves the flags at 0.
    for (int g : {32, 35}) {
        a.SetGraphic(g);
        HitShape s;
        a.BuildHitShape(&s);
        EXPECT_EQ(s.flags, 0u) << g;
    }
    // A number beyond the table is brought down to the last graphic, 47.
    a.SetGraphic(400);
    EXPECT_EQ(a.graphic, 47);
}

TEST_F(BulletTest, LeavingTheFieldEndsTheBullet) {
    a.Fire(At(565, 300), 0, 0);
    a.SetSpeed(2.0f);
    Step(a, 1);
    EXPECT_TRUE(a.IsActive()); // 567 is on the margin
    Step(a, 1);
    EXPECT_FALSE(a.IsActive());
    EXPECT_TRUE(CObjectRegistry::List(KIND_ENEMY_BULLET).empty());
}

TEST_F(BulletTest, VanishBulletsDropsOneItemPerBullet) {
    a.Fire(At(100, 100), 0, 0);
    b2.Fire(At(200, 100), 0, 0);
    // The two flags ask for an item from each bullet and for items that collect themselves.
    CObjectRegistry::VanishBullets(KIND_ENEMY_BULLET, true, true);
    EXPECT_TRUE(CObjectRegistry::List(KIND_ENEMY_BULLET).empty());
    ASSERT_EQ(CObjectRegistry::List(KIND_ITEM).size(), 2u);
    EXPECT_EQ(a.item.autoCollect, 1);
    EXPECT_EQ(a.item.kind, ITEM_SCORE);
    EXPECT_FLOAT_EQ(b2.item.position.x, 200.0f);
    // Fired again before the removals are applied, it is listed once.
    a.Fire(At(100, 100), 0, 0);
    CObjectRegistry::ApplyRemovals();
    // The removal still pending from the vanish must not take the newly fired bullet out either,
    // while the second bullet stays gone.
    EXPECT_EQ(CObjectRegistry::List(KIND_ENEMY_BULLET), std::vector<CGameObject*>{&a});
}

TEST_F(BulletTest, AHitThatClearsTheBulletsMidPassIsSafe) {
    ClearingPlayer player(100, 100);
    CObjectRegistry::Add(KIND_PLAYER, &player);
    a.Fire(At(100, 100), 0, 0);
    b2.Fire(At(100, 100), 0, 0);
    // Both bullets lie on the player. The first one's hit clears the list that this pass is
    // walking, so the pass has to cope with that and must not let the second bullet hit: one hit,
    // yet two items.
    CObjectRegistry::UpdateBulletsAndItems();
    CObjectRegistry::ApplyRemovals();
    EXPECT_EQ(player.hits, 1);
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(b2.IsActive());
    EXPECT_TRUE(CObjectRegistry::List(KIND_ENEMY_BULLET).empty());
    EXPECT_EQ(CObjectRegistry::List(KIND_ITEM).size(), 2u);
}

namespace {

bool SameVector(const Vector3& p, const Vector3& q) {
    // Comparing bytes tells -0 from 0 and lets a NaN match one with the same bits, which == would
    // not do.
    return std::memcmp(&p, &q, sizeof(Vector3)) == 0;
}

// Every field of two shapes, compared bit for bit.
void ExpectSameShape(const HitShape& got, const HitShape& want, const std::string& where) {
    EXPECT_EQ(got.autoCollect, want.autoCollect) << where;
    EXPECT_EQ(got.flags, want.flags) << where;
    EXPECT_EQ(got.circleCount, want.circleCount) << where;
    // Runs over every slot, not just the first circleCount, so values left behind by an earlier
    // shape are caught.
    for (int i = 0; i < HIT_SHAPE_MAX_CIRCLES; ++i) {
        EXPECT_TRUE(SameVector(got.circleCentres[i], want.circleCentres[i])) << where << " c" << i;
        EXPECT_EQ(std::memcmp(&got.circleRadii[i], &want.circleRadii[i], sizeof(float)), 0)
            << where << " r" << i;
    }
    EXPECT_EQ(std::memcmp(&got.power, &want.power, sizeof(float)), 0) << where;
    EXPECT_EQ(got.box.left, want.box.left) << where;
    EXPECT_EQ(got.box.top, want.box.top) << where;
    EXPECT_EQ(got.box.right, want.box.right) << where;
    EXPECT_EQ(got.box.bottom, want.box.bottom) << where;
    EXPECT_EQ(got.pointCount, want.pointCount) << where;
    for (int i = 0; i < HIT_SHAPE_MAX_POINTS; ++i) {
        EXPECT_TRUE(SameVector(got.points[i], want.points[i])) << where << " p" << i;
    }
    EXPECT_EQ(got.pickedScore, want.pickedScore) << where;
    EXPECT_EQ(got.pickedPower, want.pickedPower) << where;
    EXPECT_EQ(got.sparkKind, want.sparkKind) << where;
    EXPECT_EQ(got.pickedLives, want.pickedLives) << where;
    EXPECT_EQ(got.pickedBombs, want.pickedBombs) << where;
    EXPECT_EQ(got.keepTesting, want.keepTesting) << where;
}

// Keeps a copy of every shape it is offered, then scribbles on what receivers may write.
class ShapeRecorder : public CGameObject {
public:
    bool HitTest(HitShape* shape) override {
        // Copied before the writes below, so the record shows what the bullet offered. Returning
        // false means that no hit is reported and the bullet flies on.
        offered.push_back(*shape);
        shape->pickedScore += 100;
        shape->pickedPower += 1;
        shape->pickedLives += 1;
        shape->pickedBombs += 1;
        shape->power = 0.0f;
        shape->sparkKind = 1;
        shape->autoCollect = 1;
        shape->keepTesting = 1;
        return false;
    }
    std::vector<HitShape> offered;
};

} // namespace

// The moving bullets share one shape between them: whatever the bullet before was (circle,
// polygon, no shape) and whatever a receiver wrote into it, each is offered exactly the shape
// a fresh build gives.
TEST_F(BulletTest, EveryMovingBulletIsOfferedTheShapeOfAFreshBuild) {
    ShapeRecorder player;
    player.state = OBJ_ACTIVE;
    CObjectRegistry::Add(KIND_PLAYER, &player);
    // Circles and polygons follow one another in mixed order, with some graphics repeated, so the
    // shared shape has to change its kind and also be filled twice running with the same one.
    const int graphics[] = {20, 20, 0, 40, 33, 9, 44, 44, 47, 28, 34, 5, 40, 41, 23};
    std::vector<HitShape> expected;
    int step = 0;
    for (int g : graphics) {
        a.SetGraphic(g);
        a.SetPower(0.25f * static_cast<float>(step % 5));
        a.Fire(At(100.0f + static_cast<float>(step), 300.0f), (step * 731) & 4095, 0);
        a.SetSpeed(3.0f);
        HitShape fresh;
        // Built before the update, because a bullet tests with the shape of its place at the start
        // of the frame.
        a.BuildHitShape(&fresh);
        expected.push_back(fresh);
        a.Update();
        CObjectRegistry::ApplyRemovals();
        ++step;
    }
    // One offer for each graphic, or the comparison by index below would pair the wrong shapes.
    ASSERT_EQ(player.offered.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ExpectSameShape(player.offered[i], expected[i], "graphic " + std::to_string(graphics[i]));
    }
}

// A bullet moved while another bullet's test runs gets its own shape: the outer test still
// offers its own parts to the receivers after it.
TEST_F(BulletTest, ABulletMovedFromInsideAHitTestDoesNotDisturbTheOuterShape) {
    class Mover : public ShapeRecorder {
    public:
        bool HitTest(HitShape* shape) override {
            if (inner != nullptr) {
                CBullet* b = inner;
                // Cleared before the update, because that update calls this same HitTest again;
                // otherwise the two would call each other without end.
                inner = nullptr;
                b->Update();
            }
            return ShapeRecorder::HitTest(shape);
        }
        CBullet* inner = nullptr;
    } player;
    player.state = OBJ_ACTIVE;
    CObjectRegistry::Add(KIND_PLAYER, &player);
    // A polygon outside and a circle inside, so an inner bullet writing into the outer shape would
    // change its kind and be noticed.
    a.SetGraphic(20);
    a.Fire(At(100, 300), 512, 0);
    b2.SetGraphic(45);
    b2.Fire(At(200, 200), 0, 0);
    HitShape outer;
    a.BuildHitShape(&outer);
    HitShape inner;
    b2.BuildHitShape(&inner);
    player.inner = &b2;
    a.Update();
    // The inner bullet's shape is offered first (from inside), then the outer one.
    ASSERT_EQ(player.offered.size(), 2u);
    ExpectSameShape(player.offered[0], inner, "inner");
    ExpectSameShape(player.offered[1], outer, "outer");
}

namespace {

// A receiver with a declared reach that counts the shapes it is offered.
class Reached : public CGameObject {
public:
    // The reach is what the registry goes by when it decides whether this receiver can be ruled
    // out.
    explicit Reached(float reach) {
        state = OBJ_ACTIVE;
        hitReach = reach;
    }
    bool HitTest(HitShape*) override {
        ++offered;
        return false;
    }
    int offered = 0;
};

} // namespace

// A moving bullet skips building its shape when the registry says no receiver is in reach of
// any part it can have. That answer must never be "no" where the shape would have been offered:
// every graphic kind (and kinds outside the table), every 128th heading, receivers of three
// reaches at random places up to just past where offers stop, in both walks of the registry.
TEST_F(BulletTest, TheReachPreCheckNeverSkipsAShapeThatWouldBeOffered) {
    std::uint32_t seed = 99;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly, so the result runs from 0 up to but not including
        // 1. The fixed seed gives the same places in each run.
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    int skipped = 0;
    for (const bool steady : {false, true}) {
        // Held through a pointer so that the scope exists in the second round alone and closes at
        // the end of it.
        std::unique_ptr<CObjectRegistry::SteadyEnemies> scope;
        if (steady) {
            scope = std::make_unique<CObjectRegistry::SteadyEnemies>();
        }
        for (int g = -1; g <= BULLET_GRAPHIC_COUNT; ++g) {
            for (int heading = 0; heading < 4096; heading += 128) {
                a.Fire(At(280.0f + next(), 300.0f + next()), heading, 0);
                // Written straight into the field, since SetGraphic would pull a number outside
                // the table back into it.
                a.graphic = g;
                const Vector3 from = a.position;
                const float extent = a.ShapeExtent();
                for (int k = 0; k < 12; ++k) {
                    const float reach = k % 3 == 0 ? 0.0f : k % 3 == 1 ? 8.0f : 12.0f;
                    const float angle = 6.2831853f * next();
                    // Uniform from 0 to one and a half times extent + reach + 6, so about a third
                    // of the receivers stand beyond that sum and the rest within it.
                    const float distance = (extent + reach + 6.0f) * 1.5f * next();
                    Reached receiver(reach);
                    receiver.position = At(from.x + distance * std::cos(angle),
                                           from.y + distance * std::sin(angle));
                    CObjectRegistry::ClearAll();
                    CObjectRegistry::Add(KIND_ENEMY, &receiver);
                    HitShape shape;
                    a.BuildHitShape(&shape);
                    const bool may = CObjectRegistry::MayReach(KIND_ENEMY, from, extent);
                    CObjectRegistry::HitTest(KIND_ENEMY, &shape, HIT_STOP_AT_FIRST);
                    // The check works one way. A "may" without an offer costs just a wasted build,
                    // but an offer after a "no" would be a lost hit.
                    if (receiver.offered > 0) {
                        ASSERT_TRUE(may) << "graphic " << g << " heading " << heading << " at "
                                         << receiver.position.x - from.x << ","
                                         << receiver.position.y - from.y << " reach " << reach;
                    }
                    skipped += may ? 0 : 1;
                }
            }
        }
    }
    // The check does skip: most of these receivers stand beyond every part.
    EXPECT_GT(skipped, 2 * 50 * 32 * 12 / 4);
}

// What the pre-check cannot bound it lets through: receivers without a reach, NaN places on
// either side, and points too far out to bound.
TEST_F(BulletTest, TheReachPreCheckLetsThroughWhatItCannotBound) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        Vector3 point;
        float reach;
        Vector3 receiver;
        bool may;
    };
    // The extent asked about is 4, so with a reach of 8 the near receiver at 10 pixels is within
    // the 12 and the far one, some 283 away, is not. Comparisons with NaN come out false, so the
    // pre-check must be phrased so that a false one lets the bullet through.
    const Case cases[] = {
        {"far receiver", At(100, 100), 8.0f, At(300, 300), false},
        {"near receiver", At(100, 100), 8.0f, At(110, 100), true},
        {"no declared reach", At(100, 100), std::numeric_limits<float>::infinity(), At(400, 400),
         true},
        {"NaN receiver", At(100, 100), 8.0f, At(nan, 100), true},
        {"NaN point", At(nan, 100), 8.0f, At(300, 300), true},
        {"point beyond the limit", At(70000, 100), 8.0f, At(300, 300), true},
    };
    for (const Case& c : cases) {
        CObjectRegistry::ClearAll();
        Reached receiver(c.reach);
        receiver.position = c.receiver;
        CObjectRegistry::Add(KIND_PLAYER, &receiver);
        EXPECT_EQ(CObjectRegistry::MayReach(KIND_PLAYER, c.point, 4.0f), c.may) << c.name;
    }
}
