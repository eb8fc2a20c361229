/*
 * Steps the ending one frame at a time with a chosen key and checks how long its phases last, how
 * bright the picture and filter are, how the page text is laid out and how it fails. Each test
 * writes the pictures and a text pack, calls Reset and then runs frames, the first of which loads
 * the files. RunToEnd condenses a whole run into phases with their frame counts. Loaded pictures
 * stay in the shared resource cache, which matters to the test that removes files.
 */
#include "game/scenes/ending.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/engine/module_path.h"
#include "game/engine/resource_cache.h"
#include "game/engine/sprite.h"
#include "game/engine/system_settings.h"
#include "tests/scenes/front_end_fixture.h"

namespace {

using sorine::test::FrontEndTest;
using sorine::test::Key;
using sorine::test::PackText;

using PhaseRun = std::pair<std::int32_t, int>;

constexpr std::int32_t kLoad = CEnding::kPhaseLoad;
constexpr std::int32_t kNext = CEnding::kPhaseNextPage;
constexpr std::int32_t kPictureIn = CEnding::kPhasePictureIn;
constexpr std::int32_t kPictureOut = CEnding::kPhasePictureOut;
constexpr std::int32_t kTextIn = CEnding::kPhaseTextIn;
constexpr std::int32_t kTextOut = CEnding::kPhaseTextOut;
constexpr std::int32_t kDarken = CEnding::kPhaseDarken;
constexpr std::int32_t kLighten = CEnding::kPhaseLighten;
constexpr std::int32_t kHold = CEnding::kPhaseHold;

// Holds one ending per test. Nothing is written in advance: a test calls WriteFiles and writes its
// own text pack before the first frame after Reset.
class Ending : public FrontEndTest {
protected:
    void WriteFiles() {
        WritePicture("sorineedcg.bmp", 800, 600, 0xFF8080FFu);
        WritePicture("kesiedcg.bmp", 800, 600, 0xFFFF8080u);
        WritePicture("filter.bmp", 256, 256, 0xFFFFFFFFu);
    }
    // The key has to be in place before Run reads it. Run answers 1 while the ending goes on, 0
    // once it is done and -1 after a failed load.
    std::int32_t Frame(Key key = Key::kNone) {
        UpdateInput(key);
        return ending_.Run();
    }
    std::vector<PhaseRun> RunToEnd(Key key) {
        std::vector<PhaseRun> runs;
        for (int i = 0; i < 5000 && ending_.Phase() != CEnding::kPhaseDone; ++i) {
            // The phase is read before the frame, so the frame is counted for the phase it ran in
            // and not for the one it switched to. A phase that comes back later, as the next-page
            // phase does, gets a new entry.
            const std::int32_t phase = ending_.Phase();
            if (runs.empty() || runs.back().first != phase) {
                runs.emplace_back(phase, 0);
            }
            ++runs.back().second;
            EXPECT_EQ(Frame(key), 1);
        }
        return runs;
    }
    // Picture and filter alpha of the latest frame: its first two draws.
    std::pair<DWORD, DWORD> FrameAlphas() const {
        // The recorded draws pile up until they are cleared, so the first two belong to the latest
        // frame only if ClearDraws was called just before it.
        const auto& draws = Draws();
        EXPECT_GE(draws.size(), 2u);
        return {draws[0].vertices[0].colour >> 24, draws[1].vertices[0].colour >> 24};
    }

    CEnding ending_;
};

TEST_F(Ending, PhasesAtFullLengthAndSixteenTimesFasterWhileHeld) {
    WriteFiles();
    WriteTextPack("ending.pak", {PackText{0, {{"one line"}}}});
    ending_.Reset();
    // A one-line page is held for (1 * 3 + 3) * 10 = 60 counts, and the hold phase runs one frame
    // more, 61. Loading and page changes take a single frame at either speed.
    EXPECT_EQ(RunToEnd(Key::kNone), (std::vector<PhaseRun>{{kLoad, 1},
                                                           {kPictureIn, 90},
                                                           {kDarken, 90},
                                                           {kNext, 1},
                                                           {kTextIn, 90},
                                                           {kHold, 61},
                                                           {kTextOut, 90},
                                                           {kNext, 1},
                                                           {kLighten, 90},
                                                           {kPictureOut, 90}}));
    EXPECT_EQ(Frame(), 0);
    // Asked twice, to show that a finished ending stays finished until Reset.
    EXPECT_EQ(Frame(), 0);
    ending_.Reset();
    // With the key held, each frame counts for 16. Five frames make only 80 of 90, so the fades
    // take 6; three make 48 of the 60 hold counts, so the hold takes 4.
    EXPECT_EQ(RunToEnd(Key::kShot), (std::vector<PhaseRun>{{kLoad, 1},
                                                           {kPictureIn, 6},
                                                           {kDarken, 6},
                                                           {kNext, 1},
                                                           {kTextIn, 6},
                                                           {kHold, 4},
                                                           {kTextOut, 6},
                                                           {kNext, 1},
                                                           {kLighten, 6},
                                                           {kPictureOut, 6}}));
    EXPECT_EQ(Frame(), 0);
}

TEST_F(Ending, ThePictureStaysDarkenedUnderTheText) {
    WriteFiles();
    WriteTextPack("ending.pak", {PackText{0, {{"a"}}}});
    ending_.Reset();
    struct Sample {
        std::int32_t phase;
        DWORD picture;
        DWORD filter;
        std::size_t draws;
    };
    std::vector<Sample> firsts;
    while (ending_.Phase() != CEnding::kPhaseDone) {
        const std::int32_t phase = ending_.Phase();
        ClearDraws();
        Frame();
        // Takes the first frame of each phase, where a fade still shows its starting value. The
        // load frame is left out of the samples.
        if (phase != kLoad && (firsts.empty() || firsts.back().phase != phase)) {
            const auto alphas = FrameAlphas();
            firsts.push_back({phase, alphas.first, alphas.second, Draws().size()});
        }
        if (phase == kHold) {
            EXPECT_EQ(FrameAlphas(), std::make_pair(DWORD{255}, DWORD{128}));
            EXPECT_EQ(Draws().back().vertices[0].colour, 0xFFFFFFFFu); // the text, opaque
        }
    }
    // The picture's own alpha is 0 only when it starts to fade in. From then on it starts every
    // phase at 255, since the darkening comes from the filter drawn over it and not from the
    // picture.
    const std::vector<std::pair<std::int32_t, DWORD>> expected = {
        {kPictureIn, 0}, {kDarken, 255}, {kNext, 255},    {kTextIn, 255},    {kHold, 255},
        {kTextOut, 255}, {kNext, 255},   {kLighten, 255}, {kPictureOut, 255}};
    ASSERT_EQ(firsts.size(), expected.size());
    for (std::size_t i = 0; i < firsts.size(); ++i) {
        EXPECT_EQ(firsts[i].phase, expected[i].first) << i;
        EXPECT_EQ(firsts[i].picture, expected[i].second) << i;
        // Darkened to 128 from the first page to the end token; the text is a third draw.
        const bool darkened = firsts[i].phase != kPictureIn && firsts[i].phase != kDarken &&
                              firsts[i].phase != kPictureOut;
        EXPECT_EQ(firsts[i].filter, darkened ? 128u : 0u) << i;
        const bool text =
            firsts[i].phase == kTextIn || firsts[i].phase == kHold || firsts[i].phase == kTextOut;
        EXPECT_EQ(firsts[i].draws, text ? 3u : 2u) << i;
    }
}

TEST_F(Ending, JoinsThePageLinesWithLineBreaksAndShowsTheChosenHeroine) {
    WriteFiles();
    WriteTextPack("ending.pak", {PackText{0, {{"zero"}}}, PackText{1, {{"first", "second"}}}});
    // The character number picks both the pack entry and the picture, so entry 0 and the other
    // picture must not show up.
    CSystemSettings::SetCharacter(1);
    ending_.Reset();
    // Stops as soon as the text phase is set and before it has run a frame, so the page is read
    // but its hold count is still whole. The held key only shortens the way there.
    while (ending_.Phase() != kTextIn) {
        Frame(Key::kShot);
    }
    // The line break is two characters, a backslash and an N, not a newline. Two lines give (2 * 3
    // + 3) * 10 = 90 hold counts.
    EXPECT_EQ(ending_.PageText(), "first\\Nsecond");
    EXPECT_EQ(ending_.HoldCounter(), 90);
    ClearDraws();
    Frame();
    // Her picture is the red one; the text sprite spans two lines.
    ASSERT_EQ(Draws().size(), 3u);
    // The picture is fetched by its path so that its texture can be compared with that of the
    // first draw, which tells the two heroines' pictures apart.
    CSprite* hers = CResourceCache::GetTexture(CModulePath().Join("kesiedcg.bmp"), 0, false, false);
    ASSERT_NE(hers, nullptr);
    EXPECT_EQ(Draws()[0].texture, hers->GetTexture());
    EXPECT_EQ(Draws()[0].vertices[0].colour, 0xFFFFFFFFu);
    const auto& text = Draws()[2].vertices;
    // (600 - (extent y 24 + 24)) / 2: the second line moved the pen down by one line.
    EXPECT_EQ(text[0].y, (600 - 48) / 2.0f);
}

TEST_F(Ending, APageWithManyLinesKeepsOnlyWhatFitsTheSprite) {
    WriteFiles();
    std::vector<std::string> lines(200, std::string(255, 'x'));
    WriteTextPack("ending.pak", {PackText{0, {lines}}});
    ending_.Reset();
    while (ending_.Phase() != kTextIn) {
        Frame(Key::kShot);
    }
    // Whole lines are kept, with a two-character break between them and none after the last. The
    // hold count follows the lines kept: all 200 would have given (200 * 3 + 3) * 10 = 6030.
    EXPECT_EQ(ending_.PageText().size(),
              CEnding::kMaxPageLines * 255u + (CEnding::kMaxPageLines - 1) * 2u);
    EXPECT_EQ(ending_.HoldCounter(), (CEnding::kMaxPageLines * 3 + 3) * 10);
}

TEST_F(Ending, MissingFilesFailAndAMissingEntryGoesOnAsAtTheEnd) {
    for (const char* missing : {"ending.pak", "sorineedcg.bmp", "filter.bmp"}) {
        WriteFiles();
        WriteTextPack("ending.pak", {PackText{0, {{"a"}}}});
        Remove(missing);
        // The round before may have loaded these pictures, and a cached copy would hide that the
        // file is gone.
        CResourceCache::ReleaseAll();
        ending_.Reset();
        EXPECT_EQ(Frame(), -1) << missing;
        // The failure is lasting: another frame answers -1 again and does not retry into a running
        // ending.
        EXPECT_EQ(Frame(), -1) << missing;
    }
    WriteFiles();
    // No character is chosen here, so entry 0 is looked up and the pack has only entry 1. The page
    // phase then goes straight to lightening, with no text phases and no second page change.
    WriteTextPack("ending.pak", {PackText{1, {{"not hers"}}}});
    ending_.Reset();
    EXPECT_EQ(RunToEnd(Key::kShot), (std::vector<PhaseRun>{{kLoad, 1},
                                                           {kPictureIn, 6},
                                                           {kDarken, 6},
                                                           {kNext, 1},
                                                           {kLighten, 6},
                                                           {kPictureOut, 6}}));
}

} // namespace
