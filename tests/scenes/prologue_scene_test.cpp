/*
 * Plays text packs written by each test through the prologue scene and checks page layout, how
 * many frames each phase lasts, skipping, and the handling of bad packs. Tests either step single
 * frames or run the scene until it leaves or fails, collecting phase lengths. Setting the phase
 * back to load replays the scene within one test, while the stage-reached setting carries over and
 * decides whether a held button speeds the text up or skips it.
 */
#include "game/scenes/prologue_scene.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/engine/system_settings.h"
#include "game/scenes/scene_phase.h"
#include "tests/scenes/front_end_fixture.h"

namespace {

using sorine::test::FrontEndTest;
using sorine::test::Key;
using sorine::test::PackText;

using PhaseRun = std::pair<std::int32_t, int>;

class PrologueScene : public FrontEndTest {
protected:
    std::int32_t Frame(Key key = Key::kNone) {
        UpdateInput(key);
        return scene_.Run();
    }
    // Runs until the scene leaves (or `limit` frames) and answers each phase with the frames
    // it lasted.
    std::vector<PhaseRun> RunToEnd(Key key, int limit = 5000) {
        // The phase is read before the frame runs, so a frame counts for the phase it started in.
        // The leaving frame is not run here: callers run one more to see which scene follows.
        std::vector<PhaseRun> runs;
        for (int i = 0; i < limit && scene_.GetPhase() != CTextPageScene::kPhaseLeave &&
                        scene_.GetPhase() != PHASE_FAILED;
             ++i) {
            const std::int32_t phase = scene_.GetPhase();
            if (runs.empty() || runs.back().first != phase) {
                runs.emplace_back(phase, 0);
            }
            ++runs.back().second;
            EXPECT_EQ(Frame(key), SCENE_PROLOGUE);
        }
        return runs;
    }

    CPrologueScene scene_;
};

constexpr std::int32_t kLoad = CTextPageScene::kPhaseLoad;
constexpr std::int32_t kNext = CTextPageScene::kPhaseNextPage;
constexpr std::int32_t kIn = CTextPageScene::kPhaseFadeIn;
constexpr std::int32_t kHold = CTextPageScene::kPhaseHold;
constexpr std::int32_t kOut = CTextPageScene::kPhaseFadeOut;

TEST_F(PrologueScene, LaysOutAPageAndTimesItsFades) {
    const std::string nineteen(19, 'a'); // with its zero, 20 bytes
    WriteTextPack("prologue.pak", {PackText{0, {{nineteen, "bb", "cccc"}}}});
    Frame();
    Frame();
    ASSERT_EQ(scene_.GetPhase(), kIn);
    EXPECT_EQ(scene_.PageLines(), 3);
    // Lines are 24 apart and centred on y 300, so three of them start at 300 - 36 = 264.
    EXPECT_EQ(scene_.LineY(0), 264);
    EXPECT_EQ(scene_.LineY(1), 288);
    EXPECT_EQ(scene_.LineY(2), 312);
    // 19 letters count as 9 cells of 24, half the length rounded down: (800 - 216) / 2 = 292.
    EXPECT_EQ(scene_.LineX(0), 292);
    EXPECT_EQ(scene_.LineX(1), (800 - 1 * 24) / 2);
    EXPECT_EQ(scene_.LineText(2), "cccc");
    EXPECT_EQ(scene_.HoldCounter(), 120);
    scene_.SetPhase(kLoad);
    const std::vector<PhaseRun> runs = RunToEnd(Key::kNone);
    // A hold counter of 120 lasts 121 frames, as the hold ends once the counter has passed zero.
    // The second next-page frame finds no further page and leaves.
    EXPECT_EQ(runs, (std::vector<PhaseRun>{
                        {kLoad, 1}, {kNext, 1}, {kIn, 90}, {kHold, 121}, {kOut, 90}, {kNext, 1}}));
    EXPECT_EQ(Frame(), SCENE_GAME);
    EXPECT_TRUE(CSystemSettings::IsStageReached(0));
}

TEST_F(PrologueScene, AHeldButtonRunsTheFirstPrologueFasterAndLaterOnesAreSkipped) {
    WriteTextPack("prologue.pak", {PackText{0, {{"a", "b", "c"}, {"d"}}}});
    ASSERT_FALSE(CSystemSettings::IsStageReached(0));
    std::vector<PhaseRun> runs = RunToEnd(Key::kShot);
    // The counts fit steps of 16 while the button is held: a 90-frame fade takes 6, the three-line
    // page's counter of 120 drops below zero in 8, and the one-line page's takes 4.
    EXPECT_EQ(runs, (std::vector<PhaseRun>{{kLoad, 1},
                                           {kNext, 1},
                                           {kIn, 6},
                                           {kHold, 8},
                                           {kOut, 6},
                                           {kNext, 1},
                                           {kIn, 6},
                                           {kHold, 4},
                                           {kOut, 6},
                                           {kNext, 1}}));
    ASSERT_TRUE(CSystemSettings::IsStageReached(0));
    // Seen once to its end: the next prologue stops at the first frame a button is held.
    scene_.SetPhase(kLoad);
    runs = RunToEnd(Key::kNone, 30);
    // 30 frames less one for the load and one for the page leave 28, well inside the 90-frame
    // fade, so the skip is tested in mid-fade.
    EXPECT_EQ(runs.back(), PhaseRun(kIn, 28));
    Frame(Key::kBomb);
    EXPECT_EQ(scene_.GetPhase(), CTextPageScene::kPhaseLeave);
    EXPECT_EQ(Frame(), SCENE_GAME);
}

TEST_F(PrologueScene, ShowsTheChosenHeroinesTextAndNoMoreLinesThanItsSprites) {
    WriteTextPack("prologue.pak", {PackText{0, {{"zero"}}},
                                   PackText{1, {{"l1", "l2", "l3", "l4", "l5", "l6"}, {"next"}}}});
    CSystemSettings::SetCharacter(1);
    Frame();
    Frame();
    ASSERT_EQ(scene_.GetPhase(), kIn);
    EXPECT_EQ(scene_.PageLines(), 4);
    EXPECT_EQ(scene_.LineText(0), "l1");
    EXPECT_EQ(scene_.LineText(3), "l4");
    // Centred for the four lines shown, giving 252; all six would have started at 228. The hold is
    // also reckoned from four lines, 30 frames longer than for three.
    EXPECT_EQ(scene_.LineY(0), 300 - 48);
    EXPECT_EQ(scene_.HoldCounter(), 150);
    // Four line sprites drawn each frame, white at the fade's alpha.
    ClearDraws();
    Frame();
    ASSERT_EQ(Draws().size(), 4u);
    // The first fade frame draws at alpha 0, so the sprites are submitted even while invisible.
    // Alpha then grows by 255 / 90 a frame.
    EXPECT_EQ(Draws()[0].vertices[0].colour, 0x00FFFFFFu);
    ClearDraws();
    Frame();
    EXPECT_EQ(Draws()[3].vertices[0].colour, 0x02FFFFFFu); // trunc(1 x 2.8333333)
}

TEST_F(PrologueScene, AMissingOrDamagedPackEndsTheProgram) {
    for (const char* bytes : {"", "\x01\x00\x00\x00\x02\x00\x00\x00"}) {
        if (*bytes == '\0') {
            Remove("prologue.pak");
        } else {
            // The length is given because the bytes contain zeros, which would otherwise end the
            // string after the first byte.
            WriteBytes("prologue.pak", std::string(bytes, 8));
        }
        scene_.SetPhase(kLoad);
        EXPECT_EQ(Frame(), SCENE_PROLOGUE);
        EXPECT_EQ(scene_.GetPhase(), PHASE_FAILED);
        EXPECT_EQ(Frame(), SCENE_QUIT);
    }
}

TEST_F(PrologueScene, ATextWithoutEntryOrEndEndsAsAtItsEnd) {
    // Id 1 leaves the heroine in use, 0, without an entry; id 0 gives her one whose text just
    // stops.
    for (const std::uint32_t id : {1u, 0u}) {
        std::string pack = sorine::test::EncodePack({PackText{id, {{"only"}}}});
        pack.resize(pack.size() - 4); // no end token
        std::string fixed = pack.substr(0, 4);
        // The second word holds the byte count after the 8-byte header. It is rewritten to match
        // the shortened pack, so the missing end token is what gets tested and not a wrong size.
        sorine::test::PutU32(fixed, static_cast<std::uint32_t>(pack.size() - 8));
        fixed += pack.substr(8);
        WriteBytes("prologue.pak", fixed);
        scene_.SetPhase(kLoad);
        RunToEnd(Key::kNone);
        EXPECT_EQ(Frame(), SCENE_GAME) << id;
    }
}

} // namespace
