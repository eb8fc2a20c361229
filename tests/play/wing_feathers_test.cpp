/*
 * Checks the pool of feathers behind the wing bomb. Emit takes feathers from a fixed store of
 * kCapacity, Update turns and moves them until they have swept off to the right and go back to the
 * store, and Draw paints them with the alpha it is given. The last test runs the pool inside
 * CWingBomb, which decides when to emit.
 */
#include "game/play/wing_feathers.h"

#include <gtest/gtest.h>

#include "game/engine/random.h"
#include "game/play/bomb.h"
#include "game/play/object_registry.h"
#include "tests/play/play_resources_fixture.h"

namespace {

using sorine::test::Point;

class WingFeathersTest : public sorine::test::PlayResourcesTest {
protected:
    void SetUp() override {
        PlayResourcesTest::SetUp();
        ASSERT_TRUE(feathers_.Load());
    }
    CWingFeathers feathers_;
};

TEST_F(WingFeathersTest, EmitDrawsItsNumbersInOrder) {
    RandomGenerator.Seed(20070203);
    feathers_.Emit(Point(300.0f, 500.0f), 1);
    ASSERT_EQ(feathers_.GetActiveCount(), 1);
    const CWingFeathers::Feather& f = feathers_.GetActive(0);

    // The same seed replays the numbers that Emit drew. Each draw has a statement of its own
    // because the order is what is tested: swapping two would give their fields the wrong numbers.
    RandomGenerator.Seed(20070203);
    const int kind = static_cast<int>(Random(5));
    const float dx = static_cast<float>(Random(64));
    const float dy = static_cast<float>(Random(256));
    const int spin = static_cast<int>(Random(4096));
    const float speed = static_cast<float>(Random(300)) * 0.01f + 10.0f;
    // The cast to int comes before the subtraction so that the result can be negative: a draw of
    // 100 gives -156.
    const float target_y = static_cast<float>(static_cast<int>(Random(640)) - 256);
    EXPECT_EQ(f.kind, kind);
    EXPECT_FLOAT_EQ(f.position.x, 300.0f - dx);
    EXPECT_FLOAT_EQ(f.position.y, 500.0f - dy);
    EXPECT_EQ(f.spin_angle, spin);
    EXPECT_FLOAT_EQ(f.speed, speed);
    EXPECT_FLOAT_EQ(f.target.x, 1100.0f);
    EXPECT_FLOAT_EQ(f.target.y, target_y);
    EXPECT_EQ(f.heading, 2048);
}

TEST_F(WingFeathersTest, ExhaustedStoreSkipsFeathers) {
    // A request above the capacity fills the store and drops the rest.
    feathers_.Emit(Point(300.0f, 500.0f), 300);
    EXPECT_EQ(feathers_.GetActiveCount(), CWingFeathers::kCapacity);
    EXPECT_EQ(feathers_.GetFreeCount(), 0);
}

TEST_F(WingFeathersTest, FeathersTurnAroundAndSweepOffToTheRight) {
    feathers_.Emit(Point(300.0f, 500.0f), 20);
    int frames = 0;
    // The limit of 400 ends the loop if a feather never leaves.
    while (feathers_.GetActiveCount() > 0 && frames < 400) {
        feathers_.Update();
        ++frames;
        if (frames == 40) {
            for (int i = 0; i < feathers_.GetActiveCount(); ++i) {
                const int heading = feathers_.GetActive(i).heading;
                // Turned from 2048 (left) to the right half within 32 frames.
                EXPECT_TRUE(heading < 1024 || heading > 3072) << heading;
            }
        }
    }
    EXPECT_LT(frames, 400);
    EXPECT_EQ(feathers_.GetFreeCount(), CWingFeathers::kCapacity);
}

TEST_F(WingFeathersTest, DrawsEveryFeatherWithTheBombsAlpha) {
    feathers_.Emit(Point(300.0f, 500.0f), 6);
    ClearDraws();
    feathers_.Draw(0x80);
    EXPECT_EQ(DrawnQuads(), 6);
    for (const sorine::testing::RecordedDraw& draw : Draws()) {
        for (const sorine::testing::RecordedVertex& v : draw.vertices) {
            // The alpha argument fills the top byte, over plain white.
            EXPECT_EQ(v.colour, 0x80FFFFFFu);
        }
    }
}

TEST_F(WingFeathersTest, WingBombEmitsEveryFourthFrameFromItsTwelfth) {
    CObjectRegistry::ClearAll();
    CWingBomb bomb;
    ASSERT_TRUE(bomb.Load());
    bomb.position = Point(300.0f, 500.0f);
    bomb.Launch();
    // Pairs of updates run and feathers emitted. Emission falls on updates 12, 16, 20, 24 and 28,
    // so four are out after 27 and five after 28.
    const std::array<std::pair<int, int>, 4> emitted = {{{11, 0}, {12, 1}, {27, 4}, {28, 5}}};
    int done = 0;
    for (const auto& [updates, count] : emitted) {
        // done carries over between the pairs, so each one runs just the updates still missing.
        for (; done < updates; ++done) {
            bomb.Update();
        }
        EXPECT_EQ(CWingFeathers::kCapacity - bomb.GetFeathers().GetFreeCount(), count) << updates;
    }
    // Once the bomb has ended its feathers stand still until the next one.
    while (bomb.IsActive()) {
        bomb.Update();
    }
    const int left = bomb.GetFeathers().GetActiveCount();
    // The feathers may all be gone when the bomb ends, and then there is none to watch.
    if (left > 0) {
        const float x = bomb.GetFeathers().GetActive(0).position.x;
        bomb.Update();
        EXPECT_FLOAT_EQ(bomb.GetFeathers().GetActive(0).position.x, x);
    }
    CObjectRegistry::ClearAll();
}

} // namespace
