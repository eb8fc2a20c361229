/*
 * Steps a magic circle through its states, off, fading in, shown and fading out, and checks alpha
 * and angle after a given number of updates. Start and Stop choose the fade, and Update advances
 * it and turns the circle. The state tests need no picture; drawing is checked apart, with a
 * fixture that provides one.
 */
#include "game/play/magic_circle.h"

#include <gtest/gtest.h>

#include "game/engine/sprite.h"
#include "game/play/play_resources.h"
#include "tests/play/play_resources_fixture.h"

namespace {

void Advance(CMagicCircle& circle, int updates) {
    for (int i = 0; i < updates; ++i) {
        circle.Update();
    }
}

TEST(MagicCircleTest, FadesInOverItsLengthAndIsFullOnTheLastFrame) {
    CMagicCircle circle;
    circle.Start(999, 60, 60);
    EXPECT_EQ(circle.state, CMagicCircle::kFadingInState);
    EXPECT_EQ(circle.GetAlpha(), 0);
    Advance(circle, 1);
    // Alpha is truncated, so 4.25 gives 4.
    EXPECT_EQ(circle.GetAlpha(), 4); // 255 / 60 = 4.25
    Advance(circle, 58);
    EXPECT_EQ(circle.state, CMagicCircle::kFadingInState);
    Advance(circle, 1);
    EXPECT_EQ(circle.GetAlpha(), 255);
    EXPECT_EQ(circle.state, CMagicCircle::kShownState);
    // The counter starts again at 0 when the state changes.
    EXPECT_EQ(circle.frameCounter, 0);
}

TEST(MagicCircleTest, FadeOutEndsOffWithoutDrawingAlphaZero) {
    CMagicCircle circle;
    circle.Start(0, 16, 16);
    Advance(circle, 16);
    circle.Stop();
    EXPECT_EQ(circle.state, CMagicCircle::kFadingOutState);
    Advance(circle, 15);
    // The sixteenth update would bring alpha to 0; the circle goes off in that update instead of
    // staying active for an empty frame.
    EXPECT_EQ(circle.GetAlpha(), 15); // 255 - 15 x 255 / 16 = 15.9
    EXPECT_TRUE(circle.IsActive());
    Advance(circle, 1);
    EXPECT_EQ(circle.state, OBJ_DEAD);
    EXPECT_FALSE(circle.IsActive());
}

TEST(MagicCircleTest, StartAndStopFromEveryState) {
    CMagicCircle off;
    off.Stop();
    EXPECT_EQ(off.state, OBJ_DEAD);
    Advance(off, 3);
    EXPECT_EQ(off.GetAlpha(), 0);

    // Stopping while fading in fades out from full alpha.
    CMagicCircle fading_in;
    fading_in.Start(0, 60, 10);
    Advance(fading_in, 5);
    fading_in.Stop();
    // Five of 60 frames in, alpha is only 21, yet the fade out starts from 255, so the circle
    // brightens for a moment to 229.
    Advance(fading_in, 1);
    EXPECT_EQ(fading_in.GetAlpha(), 229); // 255 - 255 / 10 = 229.5

    // Starting a shown circle drops it to alpha 0 and angle 0.
    CMagicCircle shown;
    // The second argument is the spin per update, and Start keeps it: ten updates of 48 give 480.
    // No picture is needed because nothing is drawn.
    shown.SetTexture(nullptr, 48);
    shown.Start(0, 4, 4);
    Advance(shown, 10);
    EXPECT_EQ(shown.GetAngle(), 480);
    shown.Start(0, 4, 4);
    EXPECT_EQ(shown.GetAlpha(), 0);
    EXPECT_EQ(shown.GetAngle(), 0);
    EXPECT_EQ(shown.state, CMagicCircle::kFadingInState);
}

TEST(MagicCircleTest, SpinTurnsTheAngleAndWraps) {
    CMagicCircle still;
    still.Start(0, 8, 8);
    Advance(still, 100);
    EXPECT_EQ(still.GetAngle(), 0);

    CMagicCircle turning;
    turning.Start(0, 8, 8);
    turning.spin = -128;
    Advance(turning, 3);
    // Three steps of -128 give -384, which wraps to 3712, so the angle stays within 0 to 4095.
    EXPECT_EQ(turning.GetAngle(), 4096 - 384);
}

// Fade lengths below 1 used to divide by zero.
TEST(MagicCircleTest, FadeLengthsBelowOneCountAsOneFrame) {
    for (const int length : {0, -5}) {
        CMagicCircle circle;
        circle.Start(0, length, length);
        EXPECT_EQ(circle.GetFadeInFrames(), 1);
        EXPECT_EQ(circle.GetFadeOutFrames(), 1);
        Advance(circle, 1);
        // With a length of one frame, a single update completes the fade in, and one more after
        // Stop completes the fade out.
        EXPECT_EQ(circle.GetAlpha(), 255);
        EXPECT_EQ(circle.state, CMagicCircle::kShownState);
        circle.Stop();
        Advance(circle, 1);
        EXPECT_EQ(circle.state, OBJ_DEAD);
        EXPECT_EQ(circle.GetAlpha(), 0);
    }
}

} // namespace

namespace {

class MagicCircleDrawTest : public sorine::test::PlayResourcesTest {};

TEST_F(MagicCircleDrawTest, OuterLayerAtHalfTheAlphaUnderTheInner) {
    CSprite* texture = sorine::play::LoadPicture("magic01.bmp", false, false);
    ASSERT_NE(texture, nullptr);
    CMagicCircle circle;
    circle.SetTexture(texture, 0);
    circle.position = sorine::test::Point(100.9f, 200.2f);
    circle.Draw();
    // Drawing a circle that is off adds no vertices, so the count below comes from the second Draw
    // alone.
    EXPECT_EQ(texture->VertexCount(), 0); // off
    circle.Start(999, 10, 10);
    for (int i = 0; i < 5; ++i) {
        circle.Update();
    }
    circle.Draw();
    ASSERT_EQ(texture->VertexCount(), 8); // appended, not flushed
    const SpriteVertex* v = texture->Vertices();
    // After 5 of 10 frames alpha is 127.5, truncated to 127, and half of that is 63. The outer
    // layer fills vertices 0 to 3 and comes first, so the inner one lies over it.
    EXPECT_EQ(v[0].colour, (63u << 24) | 0xFFFFFFu); // alpha 127 halved
    EXPECT_EQ(v[4].colour, (127u << 24) | 0xFFFFFFu);
    // Both 90 x 90 cells centred on the truncated position.
    EXPECT_FLOAT_EQ(v[0].x, 100.0f - 45.0f);
    EXPECT_FLOAT_EQ(v[0].y, 200.0f - 45.0f);
    // Draw leaves its quads waiting in the sprite, so they are sent here before the test ends.
    texture->Flush();
}

} // namespace
