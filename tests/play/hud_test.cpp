/*
 * Checks the HUD and the chain popup by reading back the quads they send to the recorded video
 * output. Each test sets the global game values, loads the pictures, clears the record, draws once
 * and compares positions, sizes, texture cells and colours. Those values are shared by all tests,
 * so the fixture resets them before each one. Within a flush the order of the quads is fixed, and
 * the checks index into it.
 */
#include "game/play/chain_popup.h"
#include "game/play/hud.h"
#include "game/play/score.h"
#include "tests/play/play_pictures.h"

#include "game/engine/system_settings.h"
#include "platform/testing_video.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using sorine::testing::GetVideoRecord;
using sorine::testing::RecordedDraw;

namespace {

// Size used to turn texture coordinates back into pixels, so a cell read by Quads is right only
// for a picture of 128 x 64.
constexpr float kPictureWidth = 128.0f;
constexpr float kPictureHeight = 64.0f;

struct Quad {
    int x, y, w, h;
    int cellLeft, cellTop;
    DWORD colour;
};

// Reads four vertices per quad, with the top left corner first and the bottom right third. Cells
// are rounded because a coordinate such as 26 / 128 may come back slightly below the whole pixel,
// and truncating would then give the wrong cell.
std::vector<Quad> Quads(const RecordedDraw& draw) {
    std::vector<Quad> quads;
    for (std::size_t i = 0; i + 3 < draw.vertices.size(); i += 4) {
        const auto& tl = draw.vertices[i];
        const auto& br = draw.vertices[i + 2];
        quads.push_back({static_cast<int>(tl.x), static_cast<int>(tl.y),
                         static_cast<int>(br.x - tl.x), static_cast<int>(br.y - tl.y),
                         static_cast<int>(std::lround(tl.u * kPictureWidth)),
                         static_cast<int>(std::lround(tl.v * kPictureHeight)), tl.colour});
    }
    return quads;
}

// The digit a quad of frame_score.bmp shows, from its cell.
int ScoreDigit(const Quad& q) {
    // Cells are 13 x 15 with five digits to a row: a cell at left 26, top 15 is row 1, column 2,
    // so digit 7.
    return (q.cellTop / 15) * 5 + q.cellLeft / 13;
}

// Builds a settings file that is zero except for the high score, stored low byte first in bytes 31
// to 34. The unsigned cast keeps the shifts well defined for negative values: -5 becomes FB FF FF
// FF.
std::string SyscfgWithHighScore(std::int32_t high) {
    std::string bytes(35, '\0');
    for (int i = 0; i < 4; ++i) {
        bytes[31 + i] = static_cast<char>((static_cast<std::uint32_t>(high) >> (8 * i)) & 0xFF);
    }
    return bytes;
}

class HudTest : public ::testing::Test {
protected:
    void SetUp() override {
        pictures_.Install();
        CSystemSettings::Reset();
        CSystemSettings::SetCharacter(0);
        ResetGameScore();
        ResetStageScore();
        Lives = 3;
        HudBombs = 0;
        HudGaugeRatio = 0.0f;
        BossGauge[0] = BossGauge[1] = BossGauge[2] = 0.0f;
    }
    void TearDown() override { CSystemSettings::Reset(); }

    // The three flushes of one HUD frame: frame, digits, icons.
    std::vector<std::vector<Quad>> DrawHud() {
        // Loading a new HUD also sets BossState to BOSS_NONE, so frames drawn through this helper
        // have no boss bars. The record is cleared after Load so that it holds only what Draw
        // sends.
        CHud hud;
        EXPECT_TRUE(hud.Load());
        sorine::testing::ClearVideoRecord();
        hud.Draw();
        std::vector<std::vector<Quad>> flushes;
        for (const RecordedDraw& draw : GetVideoRecord().draws) {
            flushes.push_back(Quads(draw));
        }
        return flushes;
    }

    sorine::test::PlayPictures pictures_;
};

} // namespace

TEST_F(HudTest, LoadNeedsAllThreePicturesAndClearsTheBossState) {
    for (const char* name : {"sorine_frame.bmp", "frame_icon.bmp", "frame_score.bmp"}) {
        // Puts back the picture removed in the previous pass, so exactly one is missing each time.
        pictures_.Install();
        pictures_.Remove(name);
        BossState = BOSS_ACTIVE;
        CHud hud;
        EXPECT_FALSE(hud.Load()) << name;
        // A failed Load must leave the boss state alone; only a successful one clears it.
        EXPECT_EQ(BossState, BOSS_ACTIVE) << name;
    }
    pictures_.Install();
    pictures_.Remove("sorine_frame.bmp");
    CSystemSettings::SetCharacter(1); // the other heroine's frame
    CHud hud;
    EXPECT_TRUE(hud.Load());
    EXPECT_EQ(BossState, BOSS_NONE);
}

TEST_F(HudTest, FrameLivesGaugeAndBombs) {
    struct Case {
        int lives, bombs;
        float gauge;
        int gaugeWidth;
    };
    // The gauge is 115 wide at ratio 1 and the width is truncated: 0.5 gives 57.5, drawn as 57. At
    // ratio 0 the quad is still sent with width 0, so the bomb icons begin at index 2 in every
    // case.
    const Case cases[] = {{0, 0, 0.5f, 57}, {3, 5, 1.0f, 115}, {1, 2, 0.0f, 0}};
    for (const Case& c : cases) {
        Lives = c.lives;
        HudBombs = c.bombs;
        HudGaugeRatio = c.gauge;
        const auto flushes = DrawHud();
        ASSERT_EQ(flushes.size(), 3u);
        ASSERT_EQ(flushes[0].size(), 1u);
        EXPECT_EQ(flushes[0][0].w, 800);
        EXPECT_EQ(flushes[0][0].h, 600);
        const std::vector<Quad>& icons = flushes[2];
        ASSERT_EQ(icons.size(), 2u + c.bombs);
        EXPECT_EQ(icons[0].x, 569);
        EXPECT_EQ(icons[0].y, 256);
        // The lives share one icon whose cell is picked by the count, 70 pixels per life.
        EXPECT_EQ(icons[0].cellLeft, 70 * c.lives);
        EXPECT_EQ(icons[0].w, 70);
        EXPECT_EQ(icons[1].x, 658);
        EXPECT_EQ(icons[1].w, c.gaugeWidth);
        for (int i = 0; i < c.bombs; ++i) {
            EXPECT_EQ(icons[2 + i].x, 646 + 28 * i);
            EXPECT_EQ(icons[2 + i].y, 273);
        }
    }
}

TEST_F(HudTest, ScoresAndChainDigits) {
    struct Case {
        std::int32_t high;
        std::uint32_t score;
        int chain;
        std::string highDigits, scoreDigits, chainDigits;
        int chainX;
    };
    // The chain is aligned to the right: its last digit stays at x 663 and each further digit
    // moves the start left by 13, so 123 starts at 663 - 26 = 637.
    const Case cases[] = {
        {0, 1234, 7, "000000000", "000001234", "7", 663},
        {999999999, 999999999, 123, "999999999", "999999999", "123", 637},
        {-5, 0, 0, "000000000", "000000000", "0", 663},           // clamped
        {2000000000, 0, 10, "999999999", "000000000", "10", 650}, // clamped
    };
    for (const Case& c : cases) {
        pictures_.Write("syscfg.dat", SyscfgWithHighScore(c.high));
        CSystemSettings::Load();
        ResetGameScore();
        AddScore(c.score);
        for (int i = 0; i < c.chain; ++i) {
            // A kill worth 0 lengthens the chain by one and leaves the score as it is.
            AddKillScore(0);
        }
        const auto flushes = DrawHud();
        ASSERT_EQ(flushes.size(), 3u);
        const std::vector<Quad>& digits = flushes[1];
        // Nine digits for each score plus the chain, two quads per digit. This must hold before
        // check indexes into the list.
        ASSERT_EQ(digits.size(), 2u * (18 + c.chainDigits.size())) << c.high;
        auto check = [&](std::size_t first, const std::string& text, int x, int y, int step,
                         int shadowDx, int shadowDy) {
            for (std::size_t i = 0; i < text.size(); ++i) {
                // The grey shadow comes before its white digit so that the digit is drawn over it.
                const Quad& grey = digits[first + 2 * i];
                const Quad& white = digits[first + 2 * i + 1];
                const int cx = x + step * static_cast<int>(i);
                EXPECT_EQ(grey.colour, 0xFF808080u);
                EXPECT_EQ(white.colour, 0xFFFFFFFFu);
                EXPECT_EQ(white.x, cx);
                EXPECT_EQ(white.y, y);
                EXPECT_EQ(grey.x, cx + shadowDx);
                EXPECT_EQ(grey.y, y + shadowDy);
                EXPECT_EQ(ScoreDigit(white), text[i] - '0') << text << " " << i;
            }
        };
        check(0, c.highDigits, 650, 160, 13, 0, 2);
        check(18, c.scoreDigits, 650, 196, 13, 0, 2);
        check(36, c.chainDigits, c.chainX, 354, 13, 2, 2);
    }
}

TEST_F(HudTest, BossBarsWhileABossFightsOrHasJustFallen) {
    BossGauge[0] = 1.0f;
    BossGauge[1] = 0.5f;
    BossGauge[2] = 2.0f;
    for (int state : {BOSS_NONE, BOSS_ACTIVE, BOSS_DEFEATED}) {
        BossState = state;
        CHud hud;
        ASSERT_TRUE(hud.Load());
        BossState = state; // Load resets it
        sorine::testing::ClearVideoRecord();
        hud.Draw();
        ASSERT_EQ(GetVideoRecord().draws.size(), 3u);
        const std::vector<Quad> icons = Quads(GetVideoRecord().draws[2]);
        if (state == BOSS_NONE) {
            EXPECT_EQ(icons.size(), 2u);
            continue;
        }
        // Two quads for lives and gauge, one for the bar background and three bars. With no bombs
        // set, the boss quads start at index 2.
        ASSERT_EQ(icons.size(), 6u);
        EXPECT_EQ(icons[2].x, 102);
        EXPECT_EQ(icons[2].y, 3);
        EXPECT_EQ(icons[2].w, 374);
        const int xs[] = {107, 230, 352};
        // Each width is 120 times its gauge and is not capped: 2.0 gives 240.
        const int widths[] = {120, 60, 240};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(icons[3 + i].x, xs[i]);
            EXPECT_EQ(icons[3 + i].y, 4);
            EXPECT_EQ(icons[3 + i].w, widths[i]);
        }
    }
}

TEST(ChainPopup, ShowsTheChainWithTheLabelAfterItsDigitsAndFades) {
    sorine::test::PlayPictures pictures;
    pictures.Install();
    ResetGameScore();
    for (int i = 0; i < 12; ++i) {
        AddKillScore(1);
    }
    CChainPopup popup;
    ASSERT_TRUE(popup.Load());
    CChainPopup::Show(Vector3());
    sorine::testing::ClearVideoRecord();
    popup.Draw();
    ASSERT_EQ(GetVideoRecord().draws.size(), 1u);
    const std::vector<Quad> quads = Quads(GetVideoRecord().draws[0]);
    ASSERT_EQ(quads.size(), 6u);
    // Each quad starts where the one before it ends. The digits 1 and 2 take 16 each, and the two
    // unused digit places shrink to 1, which puts the label at 72 + 1 + 1 = 74.
    const int xs[] = {20, 40, 56, 72, 73, 74};
    const int widths[] = {20, 16, 16, 1, 1, 40};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(quads[i].x, xs[i]) << i;
        EXPECT_EQ(quads[i].w, widths[i]) << i;
        EXPECT_EQ(quads[i].colour, 0xFFFFFFFFu) << i;
    }
    EXPECT_EQ(quads[1].cellLeft, 16); // digit 1
    EXPECT_EQ(quads[2].cellLeft, 32); // digit 2

    for (int i = 0; i < 76; ++i) {
        CChainPopup::Tick();
    }
    sorine::testing::ClearVideoRecord();
    popup.Draw();
    ASSERT_EQ(GetVideoRecord().draws.size(), 1u);
    // The product is 251.6, while 75 x 3.4 is exactly 255, so 74 is the first count below full
    // alpha.
    EXPECT_EQ(Quads(GetVideoRecord().draws[0])[0].colour >> 24, 251u); // trunc(74 x 3.4)

    // More than four digits show the first four.
    Chain = 123455;
    // Brings the chain to 123456, whose first four digits are 1, 2, 3 and 4.
    AddKillScore(0);
    CChainPopup::Show(Vector3());
    EXPECT_EQ(CChainPopup::DigitCells()[3].left, 64); // the 4th digit, 4
    CChainPopup::Hide();
    sorine::testing::ClearVideoRecord();
    popup.Draw();
    EXPECT_TRUE(GetVideoRecord().draws.empty());
}
