/*
 * Drives the replay slot scene frame by frame with scripted keys and checks its phase, its line
 * texts, its recorded draws and the slot files in the test folder. A test first prepares slot
 * files or the replay log, then calls ToList to run the load and the fade in. From there Tap gives
 * separate key presses, while the choice that leaves the scene is made with a single Frame so that
 * ToLeave can count the whole fade out. The replay log, the system time and the resource cache
 * live outside the scene, so they are reset around or within the tests.
 */
#include "game/scenes/replay_slot_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/engine/replay_log.h"
#include "game/engine/resource_cache.h"
#include "game/engine/system_settings.h"
#include "game/scenes/scene_phase.h"
#include "tests/scenes/front_end_fixture.h"

namespace {

using sorine::test::Key;

struct Picture {
    const char* name;
    int width;
    int height;
};
// The missing picture test removes these one at a time and expects the load to fail for each, so
// an entry the scene does not load would break it. The sizes count too: the filter's width of 256
// is what makes its drawn width 1280.
constexpr Picture kPictures[] = {{"sorine_clear.bmp", 800, 600},      {"filter.bmp", 256, 256},
                                 {"font.bmp", 120, 216},              {"name_entry_cursor.bmp", 15, 15},
                                 {"name_entry.bmp", 12, 32},          {"name_entry_cancel.bmp", 72, 24}};

// Text of a slot without a header, after its number. Six dashes stand where a name is padded to
// six characters, and nine where the level goes, the length of "Nightmare".
const std::string kEmptyLine = "------ ----/--/-- --:--:-- Level:---------";

// Zeroing the header first ends a short text with NULs. A text of 64 bytes or more fills its field
// and leaves no NUL, which the listing test uses on purpose.
std::string HeaderBytes(const std::string& name, const std::string& date, std::int32_t level) {
    ReplayHeader header;
    std::memset(&header, 0, sizeof header);
    std::memcpy(header.date, date.data(), std::min(date.size(), sizeof header.date));
    std::memcpy(header.name, name.data(), std::min(name.size(), sizeof header.name));
    header.level = level;
    header.frames = 10;
    header.buffer_size = CReplayLog::kSize;
    // The size is passed explicitly because the header holds zero bytes, at which a string built
    // from the pointer alone would stop.
    return std::string(reinterpret_cast<const char*>(&header), sizeof header);
}

class ReplaySlotScene : public sorine::test::FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        for (const Picture& p : kPictures) {
            WritePicture(p.name, p.width, p.height);
        }
        // A failed assertion leaves SetUp here; gtest then skips the test body but still runs
        // TearDown.
        ASSERT_TRUE(CReplayLog::Allocate());
        CReplayLog::Reset(0);
        // Month, day, hour, minute and second are single digits, so the expected "2007/02/03
        // 09:05:03" also proves the zero padding.
        SYSTEMTIME time{};
        time.wYear = 2007;
        time.wMonth = 2;
        time.wDay = 3;
        time.wHour = 9;
        time.wMinute = 5;
        time.wSecond = 3;
        sorine::testing::SetSystemTime(time);
    }
    void TearDown() override {
        sorine::testing::ClearSystemTime();
        CReplayLog::Free();
        FrontEndTest::TearDown();
    }
    // Input is updated before the scene runs, so the key acts in this same frame. The result is
    // the scene to run next, which stays SCENE_REPLAY_SLOTS until this one leaves.
    std::int32_t Frame(Key key = Key::kNone) {
        UpdateInput(key);
        return scene_.Run();
    }
    // The second frame releases the key, so that the next Tap counts as a new press even with the
    // same key. The result of the first frame is dropped.
    std::int32_t Tap(Key key) {
        Frame(key);
        return Frame();
    }
    // Load and fade in; the scene then waits on its list.
    void ToList() {
        scene_.SetPhase(CReplaySlotScene::kPhaseLoad);
        while (scene_.GetPhase() != CReplaySlotScene::kPhaseSelect) {
            ASSERT_EQ(Frame(), SCENE_REPLAY_SLOTS);
            // A failed load still returns this scene for one frame, so the check above would miss
            // it. An assertion here ends just this helper, and the calling test goes on.
            ASSERT_NE(scene_.GetPhase(), PHASE_FAILED);
        }
    }
    // Frames of the fade out, then the scene it leaves to.
    std::int32_t ToLeave() {
        int frames = 0;
        while (scene_.GetPhase() == CReplaySlotScene::kPhaseFadeOut) {
            Frame();
            ++frames;
        }
        // The count is right only if no fade frame has run before the call. The leaving key must
        // therefore be sent with Frame, since the releasing frame of a Tap would use up one of the
        // 90.
        EXPECT_EQ(frames, 90);
        return Frame();
    }
    // Adds one byte per frame, cycling through 0 to 127. The log is enabled just for the loop, so
    // it is off again when the scene runs.
    static void Record(int frames) {
        CReplayLog::SetEnabled(true);
        for (int i = 0; i < frames; ++i) {
            CReplayLog::Record(static_cast<std::uint8_t>(i % 128));
        }
        CReplayLog::SetEnabled(false);
    }
    // A missing file gives an empty vector, which lets a test check that nothing has been saved
    // yet.
    std::vector<char> ReadSlot(int slot) const {
        std::ifstream in(folder_ / ("replay" + std::to_string(slot) + ".dat"), std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    }

    CReplaySlotScene scene_;
};

TEST_F(ReplaySlotScene, ListsEverySlotFromTheHeaderOfItsFile) {
    const std::string date = "2007/02/03 09:05:03";
    WriteBytes("replay0.dat", HeaderBytes("ABC", date, 3) + std::string(CReplayLog::kSize, '\0'));
    // The name is text, never a format.
    WriteBytes("replay3.dat", HeaderBytes("%s%n%d", date, 0));
    // Both texts without their NUL: each is cut to 63 bytes.
    WriteBytes("replay9.dat", HeaderBytes(std::string(64, 'N'), std::string(64, '9'), 6));
    // A file cut inside the name: the rest of the header reads as zero.
    WriteBytes("replay12.dat", HeaderBytes("LONGNAME", date, 4).substr(0, 66));
    ToList();
    for (int slot = 0; slot < CReplaySlotScene::kSlots; ++slot) {
        char number[16];
        std::snprintf(number, sizeof number, "[%02d] ", slot + 1);
        std::string rest = kEmptyLine;
        switch (slot) {
        // The name is right-aligned in six characters, so "ABC" gets three spaces in front. Longer
        // names are not cut to six, as slot 9 shows.
        case 0: rest = "   ABC " + date + " Level:Hard"; break;
        case 3: rest = "%s%n%d " + date + " Level:VeryEasy"; break;
        case 9: rest = std::string(63, 'N') + " " + std::string(63, '9') + " Level:Nightmare"; break;
        // The date field takes the first 64 of the 66 bytes, which leaves "LO" of the name. The
        // level 4 is lost with the rest and reads as 0, "VeryEasy".
        case 12: rest = "    LO " + date + " Level:VeryEasy"; break;
        default: break;
        }
        EXPECT_EQ(scene_.LineText(slot), number + rest) << slot;
    }
}

TEST_F(ReplaySlotScene, ALevelOutsideTheTableShowsTheDashedLevel) {
    struct Case {
        std::int32_t level;
        const char* shown;
    };
    // Levels 0 to 6 have a name; -1 and 7 are the nearest values on either side.
    for (const Case c : {Case{-1, "---------"}, Case{0, "VeryEasy"}, Case{5, "Hell"},
                         Case{6, "Nightmare"}, Case{7, "---------"}}) {
        ReplayHeader header;
        std::memset(&header, 0, sizeof header);
        std::strcpy(header.name, "x");
        header.level = c.level;
        // The date is empty here, so the spaces before and after it stand together in front of
        // "Level:".
        EXPECT_EQ(CReplaySlotScene::SlotLine(19, &header), std::string("[20]      x  Level:") + c.shown)
            << c.level;
    }
    EXPECT_EQ(CReplaySlotScene::SlotLine(0, nullptr), "[01] " + kEmptyLine);
}

TEST_F(ReplaySlotScene, FadesInOverNinetyFramesOrAtOnceOnAKey) {
    Frame();  // load
    ASSERT_EQ(scene_.GetPhase(), CReplaySlotScene::kPhaseFadeIn);
    std::vector<int> alphas;
    while (scene_.GetPhase() == CReplaySlotScene::kPhaseFadeIn) {
        ClearDraws();
        Frame();
        alphas.push_back(scene_.Alpha());
    }
    ASSERT_EQ(alphas.size(), 90u);
    // The values fit alpha = trunc(i x 255 / 90) for the frame at index i: 1 gives 2 and 88 gives
    // 249.
    EXPECT_EQ(alphas[1], 2);
    EXPECT_EQ(alphas[88], 249);
    EXPECT_EQ(scene_.Alpha(), 255);
    // The last fade frame: the background grey, the cursor's line blue, the others grey.
    const auto& draws = Draws();
    ASSERT_EQ(draws.size(), 21u);
    // The last fade frame, index 89, is drawn with trunc(89 x 255 / 90) = 252. The alpha becomes
    // 255 in that same frame but shows in the next drawing.
    EXPECT_EQ(draws[0].vertices[0].colour, 252u << 24 | 0xA0A0A0u);
    EXPECT_EQ(draws[1].vertices[0].colour, 252u << 24 | 0xC0C8FFu);
    EXPECT_EQ(draws[1].vertices[0].x, 122.0f);
    EXPECT_EQ(draws[20].vertices[0].colour, 252u << 24 | 0x808080u);
    EXPECT_EQ(draws[20].vertices[0].y, 20.0f + 28.0f * 19.0f);

    // A key ends the fade in and is not taken as a choice.
    scene_.SetPhase(CReplaySlotScene::kPhaseLoad);
    Frame();
    Frame();
    Frame(Key::kShot);
    EXPECT_EQ(scene_.Alpha(), 255);
    EXPECT_EQ(scene_.GetPhase(), CReplaySlotScene::kPhaseSelect);
    Frame(Key::kShot);
    EXPECT_EQ(scene_.GetPhase(), CReplaySlotScene::kPhaseSelect);  // still held: no new press
}

TEST_F(ReplaySlotScene, AHeldDirectionMovesAtOnceThenEveryEighthFrameAndWraps) {
    ToList();
    std::vector<int> cursors;
    // Moves fall on frames 1, 9, 17 and so on up to 161, which makes 21. The twentieth, on frame
    // 153, wraps from the last slot to the first.
    for (int frame = 1; frame <= 8 * 20 + 1; ++frame) {
        const int before = scene_.Cursor();
        Frame(Key::kDown);
        if (scene_.Cursor() != before) {
            cursors.push_back(frame);
        }
    }
    ASSERT_EQ(cursors.size(), 21u);
    EXPECT_EQ(cursors[1], 9);
    EXPECT_EQ(cursors[19], 153);
    EXPECT_EQ(scene_.Cursor(), 1);  // from slot 20 back to slot 1, then on
    // Letting go makes the next Up a new press. Its second frame is still inside the repeat delay,
    // so two frames of Up move the cursor once.
    Frame();
    Frame(Key::kUp);
    Frame(Key::kUp);
    EXPECT_EQ(scene_.Cursor(), 0);
    Frame();
    Frame(Key::kUp);
    EXPECT_EQ(scene_.Cursor(), 19);
}

TEST_F(ReplaySlotScene, SavesTheRunIntoTheChosenSlotUnderTheEnteredName) {
    CSystemSettings::SetLevel(LEVEL_HARD);
    Record(1000);
    ToList();
    Tap(Key::kDown);
    Tap(Key::kDown);
    Tap(Key::kShot);
    ASSERT_EQ(scene_.GetPhase(), CReplaySlotScene::kPhaseNameEntry);
    EXPECT_EQ(scene_.NameEntry().Colour(), 0xFFFFC0C0u);
    // "A", "B", then the end cell (left wraps to the last column, two rows down).
    for (int i = 0; i < 10; ++i) {
        Tap(Key::kRight);
    }
    Tap(Key::kShot);
    Tap(Key::kRight);
    Tap(Key::kShot);
    // The cursor is eleven columns from the start, so the twelfth step left wraps to the last
    // column.
    for (int i = 0; i < 12; ++i) {
        Tap(Key::kLeft);
    }
    Tap(Key::kDown);
    Tap(Key::kDown);
    EXPECT_TRUE(ReadSlot(2).empty());
    ClearDraws();
    // A single frame, so that the draws hold just this frame and the fade out is still whole for
    // ToLeave.
    Frame(Key::kShot);
    // The list, the dimming filter five times its size, then the name entry on top.
    ASSERT_GE(Draws().size(), 22u);
    const auto& filter = Draws()[21].vertices;
    EXPECT_EQ(filter[0].colour, 0x40000000u);
    EXPECT_EQ(filter[2].x - filter[0].x, 1280.0f);
    EXPECT_EQ(scene_.GetPhase(), CReplaySlotScene::kPhaseFadeOut);

    const std::vector<char> file = ReadSlot(2);
    ASSERT_EQ(file.size(), sizeof(ReplayHeader) + CReplayLog::kSize);
    ReplayHeader header;
    std::memcpy(&header, file.data(), sizeof header);
    // The name is padded with spaces to five characters, so a name left empty is stored as five
    // spaces.
    EXPECT_STREQ(header.name, "AB   ");
    EXPECT_STREQ(header.date, "2007/02/03 09:05:03");
    EXPECT_EQ(header.frames, 1000u);
    EXPECT_EQ(header.level, LEVEL_HARD);
    EXPECT_EQ(ToLeave(), SCENE_LOGO);

    // The next visit lists it; the other slots stay empty.
    scene_.Release();
    // Emptying the cache as well makes the second visit load its pictures from their files again.
    CResourceCache::ReleaseAll();
    ToList();
    EXPECT_EQ(scene_.LineText(2), "[03]  AB    2007/02/03 09:05:03 Level:Hard");
    EXPECT_EQ(scene_.LineText(0), "[01] " + kEmptyLine);
    EXPECT_EQ(scene_.Cursor(), 0);
}

TEST_F(ReplaySlotScene, CancellingTheNameKeepsTheCursorAndBombLeavesWithoutSaving) {
    Record(10);
    ToList();
    Tap(Key::kUp);
    Tap(Key::kShot);
    ASSERT_EQ(scene_.GetPhase(), CReplaySlotScene::kPhaseNameEntry);
    Tap(Key::kShot);  // a glyph, dropped with the cancel
    // Up from the first row wraps to the last one, where the cancel cell is.
    Tap(Key::kUp);
    Tap(Key::kShot);
    EXPECT_EQ(scene_.GetPhase(), CReplaySlotScene::kPhaseSelect);
    EXPECT_EQ(scene_.Cursor(), 19);
    // Choosing again starts a fresh name.
    Tap(Key::kShot);
    EXPECT_EQ(scene_.NameEntry().Length(), 0);
    EXPECT_EQ(scene_.NameEntry().Row(), 0);
    Tap(Key::kUp);
    Tap(Key::kShot);
    Frame(Key::kBomb);
    EXPECT_EQ(scene_.GetPhase(), CReplaySlotScene::kPhaseFadeOut);
    EXPECT_EQ(ToLeave(), SCENE_LOGO);
    for (int slot = 0; slot < CReplaySlotScene::kSlots; ++slot) {
        EXPECT_FALSE(Exists("replay" + std::to_string(slot) + ".dat")) << slot;
    }
}

TEST_F(ReplaySlotScene, AFullLogKeepsTheOldFileAndAnyCompleteSaveReplacesIt) {
    // Shorter than a complete save, so a rewrite would show in the size as well as in the bytes.
    const std::string cut = HeaderBytes("OLD", "2001/01/01 00:00:00", 1).substr(0, 300);
    WriteBytes("replay0.dat", cut);
    const auto choose_end_cell = [&] {
        ToList();
        Tap(Key::kShot);
        Tap(Key::kLeft);
        Tap(Key::kDown);
        Tap(Key::kDown);
        Frame(Key::kShot);
    };
    // One byte per frame fills the log completely. The scene then skips the save but leaves to the
    // logo all the same.
    Record(static_cast<int>(CReplayLog::kSize));
    ASSERT_FALSE(CReplayLog::HasRoom());
    choose_end_cell();
    EXPECT_EQ(ToLeave(), SCENE_LOGO);
    EXPECT_EQ(ReadSlot(0), std::vector<char>(cut.begin(), cut.end()));

    CReplayLog::Reset(0);
    Record(5);
    choose_end_cell();
    EXPECT_EQ(ToLeave(), SCENE_LOGO);
    const std::vector<char> file = ReadSlot(0);
    ASSERT_EQ(file.size(), sizeof(ReplayHeader) + CReplayLog::kSize);
    EXPECT_EQ(std::string(file.data() + 64), "     ");
    // No temporary file of the save is left beside it.
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name.find("replay") == std::string::npos || name == "replay0.dat") << name;
    }
}

// The manager keeps a released scene current when the scene it names is missing.
TEST_F(ReplaySlotScene, AFrameAfterItsReleaseDrawsNoLine) {
    ToList();
    scene_.Release();
    ClearDraws();
    EXPECT_EQ(Frame(), SCENE_REPLAY_SLOTS);
    EXPECT_EQ(Draws().size(), 1u);  // the background only
    EXPECT_EQ(scene_.LineText(0), "");
}

TEST_F(ReplaySlotScene, AMissingPictureEndsTheProgramThroughQuit) {
    for (const Picture& p : kPictures) {
        // A cached picture would hide the removal of its file, so the cache is emptied first. Each
        // file is written back at the end of its turn, so exactly one is missing at a time.
        CResourceCache::ReleaseAll();
        Remove(p.name);
        scene_.SetPhase(CReplaySlotScene::kPhaseLoad);
        EXPECT_EQ(Frame(), SCENE_REPLAY_SLOTS) << p.name;
        EXPECT_EQ(scene_.GetPhase(), PHASE_FAILED) << p.name;
        EXPECT_EQ(Frame(), SCENE_QUIT) << p.name;
        WritePicture(p.name, p.width, p.height);
    }
}

}  // namespace
