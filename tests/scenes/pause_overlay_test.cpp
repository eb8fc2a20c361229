/*
 * Checks that the pause overlay takes its starting timers and speeds from the game's random
 * generator while loading, and that updating and drawing it afterwards leave that generator
 * untouched.
 */
#include "game/scenes/pause_overlay.h"

#include <gtest/gtest.h>

#include "game/engine/random.h"
#include "tests/scenes/scene_fixture.h"

namespace {

class PauseOverlay : public sorine::test::SceneTest {};

// A second generator with the same seed replays the draws in order: timer, sign, size for each
// axis. Timers fall in 120 to 359, and a sign draw of 50 or more makes the speed negative.
TEST_F(PauseOverlay, LoadDrawsItsSpeedsFromTheGameGenerator) {
    RandomGenerator.Seed(77);
    CPauseOverlay overlay;
    ASSERT_TRUE(overlay.Load());
    CRandom expected;
    expected.Seed(77);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(overlay.Timers()[axis], static_cast<int>(expected.Next() % 240) + 120);
        const std::uint32_t t = expected.Next() % 100;
        const std::uint32_t r = expected.Next() % 100;
        const float speed = static_cast<float>(r) * 0.0001f * 3.14159265f;
        EXPECT_EQ(overlay.Speeds()[axis], t >= 50 ? -speed : speed);
        EXPECT_EQ(overlay.Angles()[axis], 0.0f);
    }
    // Equal next values show that the load drew exactly nine numbers.
    EXPECT_EQ(RandomGenerator.Next(), expected.Next());
}

// Pause frames are not in the replay: however long the pause, the game's sequence is where it
// was, or a replay would diverge after it.
TEST_F(PauseOverlay, UpdatesLeaveTheGameGeneratorAlone) {
    RandomGenerator.Seed(5);
    CPauseOverlay overlay;
    ASSERT_TRUE(overlay.Load());
    // Copied after the load, so the load's own draws are not counted.
    CRandom before = RandomGenerator;
    const int first_timer = overlay.Timers()[2];
    for (int i = 0; i < 2000; ++i) {
        overlay.Update();
        overlay.Draw();
        ASSERT_GT(overlay.Angles()[0], -1.6f);
        ASSERT_LT(overlay.Angles()[0], 1.6f);
        ASSERT_GT(overlay.Angles()[2], -6.3f);
        ASSERT_LT(overlay.Angles()[2], 6.3f);
    }
    // A timer that merely counted down would stand at this value; a different one shows it was set
    // anew on the way.
    EXPECT_NE(overlay.Timers()[2], first_timer - 2000);
    EXPECT_EQ(RandomGenerator.Next(), before.Next());
}

TEST_F(PauseOverlay, MissingLabelFailsTheLoad) {
    RemoveFile("pause.bmp");
    CPauseOverlay overlay;
    EXPECT_FALSE(overlay.Load());
    WritePicture("pause.bmp");
}

} // namespace
