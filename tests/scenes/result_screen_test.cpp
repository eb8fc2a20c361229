/*
 * Checks the result screen in two parts. The arithmetic tests call its static functions for the
 * time bonus, the rank and the digit cells without a window or pictures. The fixture tests set the
 * global score, chain and bomb counters before Start, which reads them, adds the total to the
 * score and begins the sequence that Update then carries from the picture fade through waiting to
 * done.
 */
#include "game/scenes/result_screen.h"

#include <gtest/gtest.h>

#include "game/play/hud.h"
#include "game/play/score.h"
#include "tests/scenes/scene_fixture.h"

namespace {

TEST(ResultScreenArithmetic, TimeBonusByBossSeconds) {
    // 2700 frames at 60 a second are 45 seconds, and 300 - 45 leaves the 255 that is multiplied.
    EXPECT_EQ(CResultScreen::TimeBonus(2700), 106249u); // 45 s: trunc(255 x 416.66666)
    EXPECT_EQ(CResultScreen::TimeBonus(2759), 106249u); // whole seconds only
    EXPECT_EQ(CResultScreen::TimeBonus(17999), 416u);
    EXPECT_EQ(CResultScreen::TimeBonus(18000), 0u);
    // From 300 seconds on the bonus stays at zero, so the subtraction must not wrap for very long
    // fights.
    EXPECT_EQ(CResultScreen::TimeBonus(0xFFFFFFFFu), 0u);
}

TEST(ResultScreenArithmetic, RanksByModeAndTotal) {
    struct Case {
        int mode;
        std::uint32_t total;
        int rank;
    };
    // Pairs around each limit pin it from both sides, such as 600000 for rank 4 and 599999 for
    // rank 5. The best rank needs mode 0, and mode 2 gets the lowest one whatever its total.
    const Case cases[] = {
        {0, 1000000, 0}, {1, 1000000, 1}, {0, 999999, 1},  {0, 900000, 1},
        {1, 900000, 1},  {0, 899999, 2},  {0, 700000, 3},  {0, 600000, 4},
        {1, 600000, 4},  {0, 599999, 5},  {2, 5000000, 5}, {0, 0, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CResultScreen::RankOf(c.mode, c.total), c.rank) << c.mode << " " << c.total;
    }
}

TEST(ResultScreenArithmetic, DigitCells) {
    const RECT blank{0, 0, 1, 1};
    // Seven cells are filled from the right, and unused leading ones get the 1 x 1 blank.
    const auto cells = CResultScreen::FormatNumber(1230);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cells[i].right, blank.right);
        EXPECT_EQ(cells[i].bottom, blank.bottom);
    }
    EXPECT_EQ(cells[3].left, 0); // '1': first cell of the first row
    EXPECT_EQ(cells[4].left, 30);
    EXPECT_EQ(cells[5].left, 60);
    EXPECT_EQ(cells[6].left, 120); // '0' follows '9' on the second row
    EXPECT_EQ(cells[6].top, 30);
    EXPECT_EQ(cells[6].bottom, 60);
    const auto six = CResultScreen::FormatNumber(6);
    EXPECT_EQ(six[6].left, 0);
    EXPECT_EQ(six[6].top, 30);
}

// Above 2^31 - 1 a signed format would print a '-' and index a cell before the first; ten
// digits keep their last seven.
TEST(ResultScreenArithmetic, LargeTotalsStayInTheDigitCells) {
    const auto cells = CResultScreen::FormatNumber(3123456789u);
    for (int i = 0; i < 7; ++i) {
        // Cells are 30 pixels wide, five to a row, starting with '1'. The first digit kept is '3',
        // so index 2 gives left 60 and top 0.
        const int index = (3 + i) - 1; // "3456789"
        EXPECT_EQ(cells[i].left, (index % 5) * 30) << i;
        EXPECT_EQ(cells[i].top, (index / 5) * 30) << i;
    }
}

class ResultScreen : public sorine::test::SceneTest {};

TEST_F(ResultScreen, StartAddsTheTotalAndCountsUp) {
    ResetGameScore();
    ResetStageScore();
    AddScore(12345);
    StageScore = 12345;
    StageMaxChain = 7;
    HudBombs = 2;
    CResultScreen screen;
    ASSERT_TRUE(screen.Load());
    screen.Start(0, 2700);
    // A chain of 7 at 5000 each gives 35000 and 2 bombs at 10000 each give 20000. The sum is
    // 673594, which falls in rank 4.
    const std::uint32_t total = 500000u + 12345u + 35000u + 20000u + 106249u;
    const std::array<std::uint32_t, 6> expected = {500000u, 20000u, 35000u, 106249u, 12345u, total};
    EXPECT_EQ(screen.Numbers(), expected);
    EXPECT_EQ(GetScore(), 12345u + total);
    EXPECT_EQ(screen.Rank(), 4);
    EXPECT_TRUE(screen.IsBusy());

    int frames = 0;
    while (screen.State() == CResultScreen::kPictureIn) {
        Frame([&] { screen.Update(); });
        ++frames;
    }
    EXPECT_EQ(frames, 32);
    EXPECT_EQ(screen.PictureAlpha(), 255);
    Key('Z', true); // a key ends the layer fade at once
    Frame([&] { screen.Update(); });
    EXPECT_EQ(screen.State(), CResultScreen::kWaiting);
    EXPECT_EQ(screen.Grey(), 127);
    Frame([&] { screen.Update(); }); // held, not pressed again
    EXPECT_EQ(screen.State(), CResultScreen::kWaiting);
    Key('Z', false);
    // A frame with the key up is needed so that the next press counts as new.
    Frame([&] { screen.Update(); });
    Key('Z', true);
    Frame([&] { screen.Update(); });
    EXPECT_EQ(screen.State(), CResultScreen::kDone);
    EXPECT_FALSE(screen.IsBusy());
    screen.Draw();
    screen.Close();
    EXPECT_EQ(screen.State(), CResultScreen::kHidden);
}

TEST_F(ResultScreen, ModesGiveTheirClearBonus) {
    const std::pair<int, std::uint32_t> cases[] = {{0, 500000u}, {1, 250000u}, {2, 0u}};
    for (const auto& [mode, bonus] : cases) {
        ResetGameScore();
        ResetStageScore();
        HudBombs = 0;
        CResultScreen screen;
        // With no bombs, chain or stage score, and the time bonus at zero after 18000 frames, the
        // clear bonus is the whole total.
        screen.Start(mode, 18000);
        EXPECT_EQ(screen.Numbers()[0], bonus);
        EXPECT_EQ(screen.Numbers()[5], bonus);
        EXPECT_EQ(screen.Rank(), 5);
    }
}

TEST_F(ResultScreen, MissingPictureFailsTheLoad) {
    RemoveFile("rank.bmp");
    CResultScreen screen;
    EXPECT_FALSE(screen.Load());
    WritePicture("rank.bmp");
}

} // namespace
