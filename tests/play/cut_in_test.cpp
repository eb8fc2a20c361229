#include "game/play/cut_in.h"

#include <gtest/gtest.h>

#include "game/engine/system_settings.h"

namespace {

class CutInTest : public ::testing::Test {
protected:
    void TearDown() override { CSystemSettings::SetCutIn(true); }
};

TEST(CutInSlideTableTest, DeceleratesFrom539ToRest) {
    const std::array<std::pair<int, float>, 9> expected = {{
        {0, 539.0f}, {1, 521.25f}, {2, 503.75f}, {3, 486.5f}, {4, 469.5f},
        {41, 16.25f}, {42, 8.75f}, {43, 1.5f}, {44, 0.0f},
    }};
    for (const auto& [index, value] : expected) {
        EXPECT_FLOAT_EQ(CutInSlideTable[static_cast<std::size_t>(index)], value) << index;
    }
    EXPECT_FLOAT_EQ(CutInSlideTable[40], 24.0f);
}

TEST_F(CutInTest, RunsFadeInSlideAndFadeOutFor135Frames) {
    CSystemSettings::SetCutIn(true);
    CCutIn cut_in;
    ASSERT_TRUE(cut_in.Start());
    const std::array<std::pair<int, int>, 6> timeline = {{
        {29, CCutIn::kFadeInState},  {30, CCutIn::kSlideState},   {74, CCutIn::kSlideState},
        {75, CCutIn::kFadeOutState}, {134, CCutIn::kFadeOutState}, {135, OBJ_DEAD},
    }};
    int done = 0;
    for (const auto& [updates, state] : timeline) {
        for (; done < updates; ++done) {
            cut_in.Update();
        }
        EXPECT_EQ(cut_in.state, state) << updates;
    }
}

TEST_F(CutInTest, StartWithTheSettingOffLeavesItAsItWas) {
    CSystemSettings::SetCutIn(true);
    CCutIn cut_in;
    ASSERT_TRUE(cut_in.Start());
    for (int i = 0; i < 40; ++i) {
        cut_in.Update();
    }
    CSystemSettings::SetCutIn(false);
    EXPECT_FALSE(cut_in.Start());
    EXPECT_EQ(cut_in.state, CCutIn::kSlideState);
    EXPECT_EQ(cut_in.GetFrameCounter(), 10);

    CCutIn idle;
    EXPECT_FALSE(idle.Start());
    EXPECT_FALSE(idle.IsActive());
}

TEST_F(CutInTest, StartAgainRestartsTheFadeInAndStopEndsAtOnce) {
    CCutIn cut_in;
    ASSERT_TRUE(cut_in.Start());
    for (int i = 0; i < 50; ++i) {
        cut_in.Update();
    }
    ASSERT_TRUE(cut_in.Start());
    EXPECT_EQ(cut_in.state, CCutIn::kFadeInState);
    EXPECT_EQ(cut_in.GetFrameCounter(), 0);
    cut_in.Stop();
    EXPECT_FALSE(cut_in.IsActive());
}

TEST_F(CutInTest, BossPictureSlidesInFromTheLeftThePlayersFromTheRight) {
    CCutIn boss;
    CCutIn player;
    EXPECT_FALSE(boss.Load(-1, 1));
    EXPECT_FALSE(boss.Load(11, 1));
    // The pictures may be missing here; the side is stored all the same.
    boss.Load(2, 1);
    player.Load(0, 0);
    boss.Start();
    player.Start();
    for (int i = 0; i < 30; ++i) {
        boss.Update();
        player.Update();
    }
    ASSERT_EQ(boss.state, CCutIn::kSlideState);
    EXPECT_EQ(boss.PictureX(), -519);
    EXPECT_EQ(player.PictureX(), 559);
    for (int i = 0; i < 44; ++i) {
        boss.Update();
        player.Update();
    }
    EXPECT_EQ(boss.PictureX(), 20);
    EXPECT_EQ(player.PictureX(), 20);
}

}  // namespace
