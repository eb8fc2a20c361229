/*
 * Checks the frame timing of a one-shot animated sprite and the way the effect list updates, draws
 * and drops it. The first tests call Update by hand and read the frame, delay and cell; the later
 * ones load real textures through the fixture and look at the quads drawn. The effect list is
 * static and shared between tests, so those that add to it also see that it ends up empty.
 */
#include "game/play/animated_sprite.h"

#include <gtest/gtest.h>

#include "game/play/effect_list.h"
#include "tests/play/play_resources_fixture.h"

namespace {

constexpr int kBurstFrame[2] = {64, 64};

Vector3 At(float x, float y) {
    Vector3 v;
    v.x = x;
    v.y = y;
    return v;
}

TEST(AnimatedSpriteTest, DelayedBurstShowsEveryFrameOnceThenEnds) {
    CAnimatedSprite burst;
    burst.Load("burst01.bmp", kBurstFrame, 24);
    EXPECT_FALSE(burst.IsActive());
    burst.Start(At(100.0f, 200.0f), 3);
    EXPECT_EQ(burst.state, OBJ_ACTIVE);
    EXPECT_FLOAT_EQ(burst.position.x, 100.0f);

    // With a delay of 3, the third update brings the delay to 0 and shows frame 0, and the fourth
    // shows frame 1.
    for (int i = 0; i < 2; ++i) {
        burst.Update();
    }
    EXPECT_GT(burst.GetDelay(), 0); // still hidden
    burst.Update();
    EXPECT_EQ(burst.GetDelay(), 0);
    EXPECT_EQ(burst.GetFrame(), 0);
    burst.Update();
    EXPECT_EQ(burst.GetFrame(), 1);
    // Updates 5 to 26, 22 of them, lead from frame 1 to frame 23. The 27th, delay 3 plus 24
    // frames, ends the burst.
    for (int i = 4; i < 26; ++i) {
        burst.Update();
    }
    EXPECT_EQ(burst.GetFrame(), 23);
    EXPECT_TRUE(burst.IsActive());
    burst.Update();
    EXPECT_FALSE(burst.IsActive());
}

TEST(AnimatedSpriteTest, EffectListDropsTheBurstOnThePassAfterItEnds) {
    CEffectList::Clear();
    CAnimatedSprite burst;
    burst.Load("burst01.bmp", kBurstFrame, 2);
    burst.Start(At(0.0f, 0.0f), 0);
    CEffectList::Add(&burst);
    CEffectList::UpdateAll();
    CEffectList::UpdateAll();
    EXPECT_FALSE(burst.IsActive());
    // Two frames and no delay end the burst in the second pass, but it stays listed until the
    // third pass finds it inactive.
    EXPECT_EQ(CEffectList::GetCount(), 1);
    CEffectList::UpdateAll();
    EXPECT_EQ(CEffectList::GetCount(), 0);
}

TEST(AnimatedSpriteTest, FramesRunLeftToRightEightToARow) {
    CAnimatedSprite burst;
    burst.Load("burst01.bmp", kBurstFrame, 24);
    burst.Start(At(0.0f, 0.0f), 0);
    // Nine updates without delay give frame 9, which is row 1, column 1 at eight to a row: the
    // cell starts at (64, 64).
    for (int i = 0; i < 9; ++i) {
        burst.Update();
    }
    RECT cell;
    ASSERT_TRUE(burst.GetCell(&cell));
    EXPECT_EQ(cell.left, 64);
    EXPECT_EQ(cell.top, 64);
    EXPECT_EQ(cell.right, 128);
    EXPECT_EQ(cell.bottom, 128);
}

TEST(AnimatedSpriteTest, RestartWhilePlayingBeginsAgain) {
    CAnimatedSprite burst;
    burst.Load("burst01.bmp", kBurstFrame, 24);
    burst.Start(At(0.0f, 0.0f), 0);
    for (int i = 0; i < 10; ++i) {
        burst.Update();
    }
    burst.Start(At(5.0f, 5.0f), 1);
    EXPECT_EQ(burst.GetFrame(), 0);
    EXPECT_EQ(burst.GetDelay(), 1);
}

// A zero frame width divided by zero; a zero frame count never ended.
TEST(AnimatedSpriteTest, DegenerateSheetsNeitherDivideByZeroNorRunForever) {
    const int zero_width[2] = {0, 64};
    CAnimatedSprite flat;
    flat.Load("burst01.bmp", zero_width, 24);
    flat.Start(At(0.0f, 0.0f), 0);
    RECT cell;
    EXPECT_FALSE(flat.GetCell(&cell));
    flat.Draw();

    // Eight 64 pixel frames make a row of 512, so a frame 600 wide does not fit even once and
    // there is no cell to return.
    const int too_wide[2] = {600, 64};
    CAnimatedSprite wide;
    wide.Load("burst01.bmp", too_wide, 24);
    wide.Start(At(0.0f, 0.0f), 0);
    EXPECT_FALSE(wide.GetCell(&cell));
    wide.Draw();

    CAnimatedSprite empty;
    empty.Load("burst01.bmp", kBurstFrame, 0);
    empty.Start(At(0.0f, 0.0f), 0);
    // With no frames to show, the first update already ends it.
    empty.Update();
    EXPECT_FALSE(empty.IsActive());
}

} // namespace

namespace {

class BurstDrawTest : public sorine::test::PlayResourcesTest {};

TEST_F(BurstDrawTest, EffectListLoadsItsTexturesAndFlushesTheBursts) {
    CEffectList::Textures textures{};
    ASSERT_TRUE(CEffectList::LoadTextures(textures));
    CAnimatedSprite burst;
    ASSERT_TRUE(burst.Load("burst01.bmp", kBurstFrame, 24));
    burst.Start(At(150.0f, 250.0f), 1);
    CEffectList::Add(&burst);
    ClearDraws();
    CEffectList::DrawAll(textures);
    EXPECT_EQ(DrawnQuads(), 0); // still waiting
    CEffectList::UpdateAll();
    CEffectList::DrawAll(textures);
    ASSERT_EQ(DrawnQuads(), 1);
    // The position is the centre of the sprite, so the first corner lies half a 64 pixel frame up
    // and to the left, at (118, 218).
    EXPECT_FLOAT_EQ(Draws()[0].vertices[0].x, 150.0f - 32.0f);
    EXPECT_FLOAT_EQ(Draws()[0].vertices[0].y, 250.0f - 32.0f);
    // The list works on the local burst through its address, so it is emptied before the burst
    // goes out of scope.
    CEffectList::Clear();
}

TEST_F(BurstDrawTest, MissingEffectTextureFailsTheLoad) {
    RemoveFile("particle01.bmp");
    CEffectList::Textures textures{};
    EXPECT_FALSE(CEffectList::LoadTextures(textures));
}

} // namespace
