/*
 * Checks the score and the kill chain, which are global counters driven through free functions.
 * AddKillScore raises the chain and then multiplies the kill's value by it, TickChain closes a
 * frame by running the chain timer down, and the getters show the result. The run and the stage
 * have separate scores, each with its own reset.
 */
#include "game/play/score.h"

#include <gtest/gtest.h>

namespace {

class ScoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The counters outlive a test, and ResetStageScore alone would leave the run's score and
        // longest chain.
        ResetGameScore();
        ResetStageScore();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            TickChain();
        }
    }
};

} // namespace

TEST_F(ScoreTest, QuickKillsMultiplyAndAPauseOf150FramesRestarts) {
    AddKillScore(10);
    TickChain();
    AddKillScore(10);
    Frames(149);
    AddKillScore(10); // 149 frames after the last kill: the chain goes on
    EXPECT_EQ(GetScore(), 10u + 20u + 30u);
    EXPECT_EQ(GetChain(), 3);
    Frames(149);
    EXPECT_EQ(GetChain(), 3);
    TickChain(); // the timer reaches 0 in this frame
    EXPECT_EQ(GetChain(), 0);
    AddKillScore(10);
    EXPECT_EQ(GetScore(), 70u);
    EXPECT_EQ(GetMaxChain(), 3);
    EXPECT_EQ(GetStageMaxChain(), 3);
}

TEST_F(ScoreTest, KillsThisFrameCountUntilTheTick) {
    AddKillScore(1);
    AddKillScore(1);
    EXPECT_EQ(GetKillsThisFrame(), 2);
    TickChain();
    EXPECT_EQ(GetKillsThisFrame(), 0);
}

TEST_F(ScoreTest, BossDefeatOnAChainOfFour) {
    for (int i = 0; i < 4; ++i) {
        AddKillScore(0);
    }
    // The fifth kill counts itself: 450000 * 5 = 2250000.
    AddKillScore(450000);
    EXPECT_EQ(GetChain(), 5);
    EXPECT_EQ(GetScore(), 2250000u);
}

TEST_F(ScoreTest, ScoreStopsAtTheCapWithoutWrapping) {
    AddScore(999999990u);
    // The 32-bit sum would be 999999989, one less than before.
    AddScore(4294967295u); // would wrap to below the cap in 32 bits
    EXPECT_EQ(GetScore(), SCORE_CAP);
    AddScore(5);
    EXPECT_EQ(GetScore(), SCORE_CAP);

    // Chain 2 times 2^31 is 0 in 32 bits.
    ResetGameScore();
    Chain = 1;
    // The chain goes from 1 to 2 before the value is multiplied.
    AddKillScore(2147483648u);
    EXPECT_EQ(GetScore(), SCORE_CAP);
}

TEST_F(ScoreTest, StageScoreIsUncappedAndResetsApartFromTheRun) {
    AddScore(999999999u);
    AddScore(1000u);
    EXPECT_EQ(GetStageScore(), 1000000999u);
    AddKillScore(5);
    ResetStageScore();
    EXPECT_EQ(GetStageScore(), 0u);
    EXPECT_EQ(GetChain(), 0);
    EXPECT_EQ(GetStageMaxChain(), 0);
    EXPECT_EQ(GetMaxChain(), 1);
    EXPECT_EQ(GetScore(), SCORE_CAP);
    ResetGameScore();
    EXPECT_EQ(GetMaxChain(), 0);
    EXPECT_EQ(GetScore(), 0u);
}
