/*
 * Steps a cut-in frame by frame and checks its states, its picture position and the quads it
 * draws. A start leads through a fade-in, a slide that takes its offsets from a table, and a
 * fade-out, after which the object is dead. The on/off setting is static and gates starting, so
 * tests that turn it off have it turned back on afterwards.
 */
#include "game/play/cut_in.h"

#include <gtest/gtest.h>

#include "game/engine/system_settings.h"
#include "tests/play/play_resources_fixture.h"

namespace {

class CutInTest : public ::testing::Test {
protected:
    // The setting outlives a test, and some tests here start a cut-in without turning it on first.
    void TearDown() override { CSystemSettings::SetCutIn(true); }
};

TEST(CutInSlideTableTest, DeceleratesFrom539ToRest) {
    // The checked steps shrink by 0.25 each, from 17.75 at the start to 7.25 into entry 43. That
    // entry is 1.5, so a further step of 7 would overshoot, and the last entry is held at 0.
    const std::array<std::pair<int, float>, 9> expected = {{
        {0, 539.0f},
        {1, 521.25f},
        {2, 503.75f},
        {3, 486.5f},
        {4, 469.5f},
        {41, 16.25f},
        {42, 8.75f},
        {43, 1.5f},
        {44, 0.0f},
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
    // The first number is the total of updates since the start, so the phases last 30, 45 and 60
    // frames.
    const std::array<std::pair<int, int>, 6> timeline = {{
        {29, CCutIn::kFadeInState},
        {30, CCutIn::kSlideState},
        {74, CCutIn::kSlideState},
        {75, CCutIn::kFadeOutState},
        {134, CCutIn::kFadeOutState},
        {135, OBJ_DEAD},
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
    // The counter restarts with the slide: 40 updates less the 30 of the fade-in leave 10.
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
    // Both pictures come to rest at x 20. The first table entry, 539, is subtracted for the boss,
    // 20 - 539 = -519, and added for the player, 20 + 539 = 559.
    EXPECT_EQ(boss.PictureX(), -519);
    EXPECT_EQ(player.PictureX(), 559);
    for (int i = 0; i < 44; ++i) {
        boss.Update();
        player.Update();
    }
    EXPECT_EQ(boss.PictureX(), 20);
    EXPECT_EQ(player.PictureX(), 20);
}

} // namespace

namespace {

class CutInDrawTest : public sorine::test::PlayResourcesTest {
protected:
    // The left x of every quad drawn, in drawing order.
    static std::vector<float> DrawnLefts() {
        std::vector<float> lefts;
        for (const sorine::testing::RecordedDraw& draw : Draws()) {
            for (std::size_t v = 0; v < draw.vertices.size(); v += 4) {
                lefts.push_back(draw.vertices[v].x);
            }
        }
        return lefts;
    }
};

TEST_F(CutInDrawTest, BandFadesInPictureSlidesThenFadesAlone) {
    CSystemSettings::SetCutIn(true);
    CCutIn cut_in;
    ASSERT_TRUE(cut_in.Load(3, 1));
    ASSERT_TRUE(cut_in.Start());
    cut_in.Update();
    ClearDraws();
    cut_in.Draw();
    ASSERT_EQ(DrawnQuads(), 1);
    EXPECT_EQ(Draws()[0].vertices[0].colour, (7u << 24) | 0xFFFFFFu); // 1 x 7.96875
    EXPECT_FLOAT_EQ(Draws()[0].vertices[0].y, 170.0f);

    for (int i = 0; i < 29; ++i) {
        cut_in.Update();
    }
    ClearDraws();
    cut_in.Draw();
    // The band is drawn first at x 20, then the picture at the start of its slide.
    EXPECT_EQ(DrawnLefts(), (std::vector<float>{20.0f, -519.0f}));

    // 45 updates finish the slide and 30 more reach the middle of the fade-out, where the band is
    // drawn without the picture.
    for (int i = 0; i < 45 + 30; ++i) {
        cut_in.Update();
    }
    ClearDraws();
    cut_in.Draw();
    ASSERT_EQ(DrawnLefts(), (std::vector<float>{20.0f}));
    EXPECT_EQ(Draws()[0].vertices[0].colour, (127u << 24) | 0xFFFFFFu); // 30 x 4.25
}

TEST_F(CutInDrawTest, SettingOffDrawsNothing) {
    CSystemSettings::SetCutIn(false);
    CCutIn cut_in;
    ASSERT_TRUE(cut_in.Load(0, 0));
    EXPECT_FALSE(cut_in.Start());
    cut_in.Update();
    ClearDraws();
    cut_in.Draw();
    EXPECT_EQ(DrawnQuads(), 0);
    CSystemSettings::SetCutIn(true);
}

TEST_F(CutInDrawTest, MissingBandOrPictureFailsTheLoad) {
    // The band depends on the side: side 1 needs this file, side 0 loads without it.
    RemoveFile("cutinbk2.bmp");
    CCutIn boss;
    EXPECT_FALSE(boss.Load(5, 1));
    CCutIn player;
    EXPECT_TRUE(player.Load(0, 0));
}

} // namespace
