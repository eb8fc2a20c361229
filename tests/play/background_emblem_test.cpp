/*
 * Checks the fade and the rotation of a background emblem by calling Update one frame at a time
 * and reading its state, alpha and angle. Both fades take sixty updates, and the angle moves only
 * while the emblem is not hidden.
 */
#include "game/play/background_emblem.h"

#include <gtest/gtest.h>

namespace sorine {
namespace {

TEST(BackgroundEmblem, FadesInAndOutOverSixtyFrames) {
    CBackgroundEmblem emblem;
    emblem.spin = -16;
    emblem.FadeIn();
    for (int i = 1; i <= 60; ++i) {
        ASSERT_EQ(emblem.state, EMBLEM_FADING_IN) << i;
        emblem.Update();
        // The product is cut to a whole number: 4 after one update, 12 (from 12.75) after three,
        // exactly 255 after sixty.
        EXPECT_EQ(emblem.alpha, static_cast<int>(i * 4.25f));
    }
    EXPECT_EQ(emblem.alpha, 255);
    EXPECT_EQ(emblem.state, EMBLEM_SHOWN);
    EXPECT_EQ(emblem.counter, 0);
    emblem.Update();
    EXPECT_EQ(emblem.alpha, 255);
    emblem.FadeOut();
    for (int i = 1; i <= 60; ++i) {
        ASSERT_EQ(emblem.state, EMBLEM_FADING_OUT) << i;
        emblem.Update();
    }
    EXPECT_EQ(emblem.alpha, 0);
    EXPECT_EQ(emblem.state, EMBLEM_HIDDEN);
    emblem.Draw(); // hidden, and never loaded: nothing
}

TEST(BackgroundEmblem, TurnsWhileVisibleOneTurnIn256Frames) {
    CBackgroundEmblem emblem;
    emblem.spin = -16;
    emblem.Update();
    EXPECT_EQ(emblem.angle, 0); // hidden: still
    emblem.FadeIn();
    emblem.Update();
    // Angles wrap at 4096, so 0 - 16 reads 4080, and 256 steps of 16 come back to 0.
    EXPECT_EQ(emblem.angle, 4080);
    for (int i = 1; i < 256; ++i) {
        emblem.Update();
        EXPECT_GE(emblem.angle, 0);
        EXPECT_LT(emblem.angle, 4096);
    }
    EXPECT_EQ(emblem.angle, 0);
    // The update that ends a fade-out still turns.
    emblem.FadeOut();
    for (int i = 0; i < 60; ++i) {
        emblem.Update();
    }
    EXPECT_EQ(emblem.angle, (4096 - 60 * 16) & 4095);
    EXPECT_EQ(emblem.state, EMBLEM_HIDDEN);
}

} // namespace
} // namespace sorine
