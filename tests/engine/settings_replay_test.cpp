/*
 * Pins the byte layout of the settings, replay and game configuration files and how each reader
 * treats short, missing or out-of-range data. Each test runs with the program folder pointed at a
 * temporary one, so the code under test finds and writes its files there. Settings and replay log
 * are static state, which the fixture resets around each test. A replay also carries a level and a
 * start stage, and loading one writes these into the system settings. Expected files are built
 * byte by byte rather than by saving, so that a mistake shared by writer and reader still shows.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/engine/game_config.h"
#include "game/engine/module_path.h"
#include "game/engine/replay_log.h"
#include "game/engine/system_settings.h"
#include "platform/testing.h"
#include "tests/support/temp_folder.h"
#include "tools/pack_writer.h"

namespace {

using sorine::test::TempFolder;
using sorine::tools::Bytes;
using sorine::tools::PutU32;

class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before anything asks for a path, because file names are joined to this folder.
        sorine::testing::SetProgramFolder(dir_.path());
        CSystemSettings::Reset();
    }
    void TearDown() override {
        sorine::testing::SetProgramFolder("");
        sorine::testing::ClearSystemTime();
        CSystemSettings::Reset();
        CReplayLog::Free();
    }
    std::string Path(const std::string& name) { return CModulePath().Join(name); }
    // Copies by range, so zero bytes inside the file are kept.
    static std::string Str(const Bytes& b) { return std::string(b.begin(), b.end()); }
    TempFolder dir_;
};

// Builds a settings file field by field without padding: 4 + 1 + 1 + 4 x 4 + 9 + 4 = 35 bytes.
Bytes SettingsFile(int32_t level, uint8_t hit, uint8_t cut_in, int32_t continues, int32_t music,
                   int32_t effect, int32_t voice, uint8_t stage_fill, int32_t high_score) {
    Bytes b;
    PutU32(b, static_cast<uint32_t>(level));
    b.push_back(hit);
    b.push_back(cut_in);
    PutU32(b, static_cast<uint32_t>(continues));
    PutU32(b, static_cast<uint32_t>(music));
    PutU32(b, static_cast<uint32_t>(effect));
    PutU32(b, static_cast<uint32_t>(voice));
    for (int i = 0; i < 9; ++i) {
        // Stages 1, 3, 5 and 7 take the fill value and the even ones stay 0, so an index that is
        // off by one shows up.
        b.push_back(static_cast<uint8_t>(i % 2 ? stage_fill : 0));
    }
    PutU32(b, static_cast<uint32_t>(high_score));
    return b;
}

TEST_F(ProgramFolderTest, SavingWithoutLoadingWritesTheDefaults) {
    CSystemSettings::SetStartStage(4);  // never saved
    CSystemSettings::SetCharacter(1);
    CSystemSettings::SetPracticeMode(true);
    CSystemSettings::Save();
    // Start stage, character and practice mode have no place in the file, so setting them leaves
    // it equal to the defaults.
    EXPECT_EQ(dir_.Read("syscfg.dat"), Str(SettingsFile(2, 1, 1, 3, 20, 100, 100, 0, 100000)));
}

TEST_F(ProgramFolderTest, LoadClampsWhatItReads) {
    struct Case {
        Bytes file;
        int32_t level, continues;
        uint8_t hit;
        int32_t high_score;
        bool stage1;
    };
    // The level is held to 0..6 and the continues to 0..9. The hit marker 2 and the negative high
    // score pass unchanged.
    const Case cases[] = {
        {SettingsFile(9, 0, 0, -3, 250, 50, -7, 1, 123), 6, 0, 0, 123, true},
        {SettingsFile(-1, 1, 0, 12, 5, 100, 100, 0, -5), 0, 9, 1, -5, false},
        {SettingsFile(4, 2, 1, 5, 100, 0, 30, 1, 0), 4, 5, 2, 0, true},
    };
    for (const Case& c : cases) {
        CSystemSettings::Reset();
        dir_.Write("syscfg.dat", Str(c.file));
        CSystemSettings::Load();
        EXPECT_EQ(CSystemSettings::GetLevel(), c.level);
        EXPECT_EQ(CSystemSettings::GetContinues(), c.continues);
        EXPECT_EQ(CSystemSettings::GetHitMarker(), c.hit);
        EXPECT_EQ(CSystemSettings::GetCutIn(), 1);  // always 1 after a load
        EXPECT_EQ(CSystemSettings::GetHighScore(), c.high_score);
        EXPECT_EQ(CSystemSettings::IsStageReached(1), c.stage1);
        EXPECT_FALSE(CSystemSettings::IsStageReached(0));
    }
    // The volumes went through the resource cache, which clamps: 250 -> 100, -7 -> 0.
    dir_.Write("syscfg.dat", Str(SettingsFile(9, 0, 0, -3, 250, 50, -7, 1, 123)));
    CSystemSettings::Load();
    CSystemSettings::Save();
    // What was clamped on loading is written back clamped: level 9 becomes 6 and continues -3
    // becomes 0. The cut-in flag goes from 0 to 1 because loading forces it.
    EXPECT_EQ(dir_.Read("syscfg.dat"), Str(SettingsFile(6, 0, 1, 0, 100, 50, 0, 1, 123)));
}

TEST_F(ProgramFolderTest, ShortOrMissingSettingsFileKeepsWhatItLacks) {
    CSystemSettings::Load();  // no file: defaults
    EXPECT_EQ(CSystemSettings::GetLevel(), LEVEL_NORMAL);
    EXPECT_EQ(CSystemSettings::GetContinues(), 3);
    Bytes full = SettingsFile(5, 0, 0, 7, 1, 2, 3, 1, 9);
    // 4 bytes of level, two flags and half of the continues. The half holds the 7 in its low byte,
    // so getting 3 proves that a partly present field is dropped whole.
    dir_.Write("syscfg.dat", Str(Bytes(full.begin(), full.begin() + 8)));  // continues cut
    CSystemSettings::Load();
    EXPECT_EQ(CSystemSettings::GetLevel(), 5);
    EXPECT_EQ(CSystemSettings::GetHitMarker(), 0);
    EXPECT_EQ(CSystemSettings::GetContinues(), 3);
    EXPECT_EQ(CSystemSettings::GetHighScore(), 100000);
    CSystemSettings::SetStageReached(8);
    CSystemSettings::SetStageReached(9);  // outside 0..8: ignored
    EXPECT_TRUE(CSystemSettings::IsStageReached(8));
    EXPECT_FALSE(CSystemSettings::IsStageReached(9));
    EXPECT_FALSE(CSystemSettings::IsStageReached(-1));
}

TEST_F(ProgramFolderTest, SaveReplacesTheOldFileWhole) {
    // Longer than a settings file, so overwriting in place without cutting the rest would leave a
    // tail and a size other than 35.
    dir_.Write("syscfg.dat", "old contents that are longer than thirty-five bytes");
    CSystemSettings::SetLevel(LEVEL_HELL);
    CSystemSettings::Save();
    EXPECT_EQ(dir_.Read("syscfg.dat").size(), 35u);
    EXPECT_EQ(dir_.Read("syscfg.dat")[0], LEVEL_HELL);
    // The temporary name must not stay behind after a successful save.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "syscfg.dat.tmp"));
}

TEST_F(ProgramFolderTest, ReplayHeaderOffsetsAndFileSize) {
    SYSTEMTIME t{};
    t.wYear = 2007;
    t.wMonth = 2;
    t.wDay = 3;
    t.wHour = 9;
    t.wMinute = 5;
    t.wSecond = 3;
    sorine::testing::SetSystemTime(t);
    ASSERT_TRUE(CReplayLog::Allocate());
    CReplayLog::Reset(0);
    CReplayLog::SetSeed(0xA1B2C3D4u);
    CReplayLog::SetStartStage(2);
    CSystemSettings::SetLevel(LEVEL_HARD);
    CSystemSettings::SetCutIn(0);
    CReplayLog::Record(9);  // not enabled: nothing
    CReplayLog::SetEnabled(true);
    for (int i = 0; i < 1000; ++i) {
        // Values run from 1 to 100 and repeat, never 0, so recorded bytes stand out from the zeros
        // after them.
        CReplayLog::Record(static_cast<uint8_t>(i % 100 + 1));
    }
    CReplayLog::SetEnabled(false);  // a pause adds nothing
    CReplayLog::Record(9);
    ASSERT_TRUE(CReplayLog::Save(Path("replay0.dat"), std::string(70, 'N')));

    std::string file = dir_.Read("replay0.dat");
    // The whole log is written whatever was recorded: a 412-byte header and 216000 bytes of input,
    // of which 1000 are used here.
    ASSERT_EQ(file.size(), 412u + 216000u);
    EXPECT_EQ(std::string(file.c_str()), "2007/02/03 09:05:03");
    EXPECT_EQ(file.substr(19, 45), std::string(45, '\0'));
    // The name field is 64 bytes with the last kept for the NUL, so 70 characters are cut to 63.
    EXPECT_EQ(file.substr(64, 64), std::string(63, 'N') + '\0');
    // Copies the bytes out, since a string's data need not be aligned for a 32-bit read.
    auto u32 = [&](size_t at) {
        uint32_t v;
        std::memcpy(&v, file.data() + at, 4);
        return v;
    };
    // From 128 on: seed, frame count, level, start stage, one cut-in byte at 144, and the log size
    // at 148.
    EXPECT_EQ(u32(128), 0xA1B2C3D4u);
    EXPECT_EQ(u32(132), 1000u);
    EXPECT_EQ(u32(136), 3u);
    EXPECT_EQ(u32(140), 2u);
    EXPECT_EQ(file[144], 0);
    EXPECT_EQ(u32(148), 216000u);
    // The 3 padding bytes after the cut-in flag and the 260 bytes before the log must be zero and
    // not leftover memory.
    EXPECT_EQ(file.substr(145, 3) + file.substr(152, 260), std::string(263, '\0'));
    EXPECT_EQ(file[412], 1);
    EXPECT_EQ(file[412 + 999], 100);
    EXPECT_EQ(file.substr(412 + 1000), std::string(215000, '\0'));

    ReplayHeader header;
    ASSERT_TRUE(CReplayLog::ReadHeader(Path("replay0.dat"), header));
    EXPECT_STREQ(header.date, "2007/02/03 09:05:03");
    EXPECT_EQ(header.frames, 1000u);
    EXPECT_FALSE(CReplayLog::ReadHeader(Path("replay1.dat"), header));
}

TEST_F(ProgramFolderTest, NothingIsSavedWithoutALogOrWithAFullOne) {
    EXPECT_FALSE(CReplayLog::Save(Path("replay0.dat"), "x"));  // never allocated
    ASSERT_TRUE(CReplayLog::Allocate());
    CReplayLog::Reset(0);
    CReplayLog::SetEnabled(true);
    // The five extra records are dropped: the position stops at kSize, and a full log can no
    // longer be saved.
    for (uint32_t i = 0; i < CReplayLog::kSize + 5; ++i) {
        CReplayLog::Record(1);
    }
    EXPECT_EQ(CReplayLog::GetPosition(), CReplayLog::kSize);
    EXPECT_FALSE(CReplayLog::HasRoom());
    EXPECT_FALSE(CReplayLog::Save(Path("replay0.dat"), "x"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "replay0.dat"));
    CReplayLog::Rewind();
    EXPECT_TRUE(CReplayLog::HasRoom());
}

TEST_F(ProgramFolderTest, RecordedRunPlaysBack) {
    ASSERT_TRUE(CReplayLog::Allocate());
    CReplayLog::Reset(0);
    CReplayLog::SetSeed(777);
    CReplayLog::SetStartStage(3);
    CSystemSettings::SetLevel(LEVEL_NIGHTMARE);
    CReplayLog::SetEnabled(true);
    // The 0 in the middle is a real input, so the end of a replay has to come from the frame count
    // and not from a zero byte.
    const uint8_t inputs[] = {8, 24, 16, 0, 65};
    for (uint8_t b : inputs) {
        CReplayLog::Record(b);
    }
    ASSERT_TRUE(CReplayLog::Save(Path("replay5.dat"), "me"));

    // Seed, stage and level are changed first, so the values checked after Load can only come from
    // the file.
    CReplayLog::Reset(0);
    CReplayLog::SetSeed(1);
    CReplayLog::SetStartStage(0);
    CSystemSettings::Reset();
    ASSERT_TRUE(CReplayLog::Load(Path("replay5.dat")));
    EXPECT_EQ(CReplayLog::GetSeed(), 777u);
    EXPECT_EQ(CSystemSettings::GetLevel(), LEVEL_NIGHTMARE);
    EXPECT_EQ(CSystemSettings::GetStartStage(), 3);
    EXPECT_EQ(CReplayLog::GetStartStage(), 0);  // only a recording sets the log's own
    CReplayLog::Rewind();
    CReplayLog::SetEnabled(false);
    // A disabled read gives 0 without moving on; the loop below still starts with the first input.
    EXPECT_EQ(CReplayLog::Next(), 0);  // disabled
    CReplayLog::SetEnabled(true);
    for (uint8_t b : inputs) {
        EXPECT_FALSE(CReplayLog::IsAtEnd());
        EXPECT_EQ(CReplayLog::Next(), b);
    }
    EXPECT_TRUE(CReplayLog::IsAtEnd());
    EXPECT_EQ(CReplayLog::Next(), 0);
}

TEST_F(ProgramFolderTest, HostileReplayFilesAreBounded) {
    // No NUL in date or name, a frame count beyond the log, level and stage out of range.
    std::string header(412, '\0');
    std::memset(header.data(), 'D', 64);
    std::memset(header.data() + 64, 'M', 64);
    auto put = [&](size_t at, uint32_t v) { std::memcpy(header.data() + at, &v, 4); };
    put(132, 0xFFFFFFFFu);
    put(136, 99);
    put(140, static_cast<uint32_t>(-4));
    header[144] = 1;
    dir_.Write("replay2.dat", header + std::string(10, '\x10'));  // data cut short

    ReplayHeader h;
    // Filled with non-zero bytes, so the strings end at 63 characters only if ReadHeader puts the
    // NUL there itself.
    std::memset(&h, 0x55, sizeof h);
    ASSERT_TRUE(CReplayLog::ReadHeader(Path("replay2.dat"), h));
    EXPECT_EQ(std::string(h.date), std::string(63, 'D'));
    EXPECT_EQ(std::string(h.name), std::string(63, 'M'));
    // The header is clamped as it is read: frames to the log size, level 99 to LEVEL_NIGHTMARE,
    // stage -4 to 0.
    EXPECT_EQ(h.frames, CReplayLog::kSize);
    EXPECT_EQ(h.level, LEVEL_NIGHTMARE);
    EXPECT_EQ(h.start_stage, 0);

    ASSERT_TRUE(CReplayLog::Allocate());
    ASSERT_TRUE(CReplayLog::Load(Path("replay2.dat")));
    EXPECT_EQ(CSystemSettings::GetLevel(), LEVEL_NIGHTMARE);
    EXPECT_EQ(CSystemSettings::GetStartStage(), 0);
    CReplayLog::Rewind();
    CReplayLog::SetEnabled(true);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(CReplayLog::Next(), 0x10);
    }
    // The end follows the 10 bytes of data present, although the header claims far more frames.
    EXPECT_TRUE(CReplayLog::IsAtEnd());  // only the bytes the file has

    dir_.Write("replay3.dat", header.substr(0, 100));  // no whole header: refused
    CSystemSettings::SetLevel(LEVEL_EASY);
    EXPECT_FALSE(CReplayLog::Load(Path("replay3.dat")));
    EXPECT_EQ(CSystemSettings::GetLevel(), LEVEL_EASY);
    // A short header still lists, zeroed past its end.
    ASSERT_TRUE(CReplayLog::ReadHeader(Path("replay3.dat"), h));
    EXPECT_EQ(h.frames, 0u);
}

TEST_F(ProgramFolderTest, GameConfigDefaultsShortFileAndRoundTrip) {
    GameConfig config;
    // A missing file is reported as false, but the structure still holds usable defaults.
    EXPECT_FALSE(ReadGameConfig(Path("gamecfg.dat"), config));
    // A reserved byte, windowed on, two pad maps of 12 entries that map each button to itself, and
    // four zero bytes make 30.
    const unsigned char defaults[30] = {0, 1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11,
                                        0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(&config, defaults, 30), 0);

    // The length is given because the second byte is 0 and would otherwise end the string.
    dir_.Write("gamecfg.dat", std::string("\x07\x00\x05", 3));  // short: the rest stays default
    EXPECT_TRUE(ReadGameConfig(Path("gamecfg.dat"), config));
    EXPECT_EQ(config.reserved0, 7);
    EXPECT_EQ(config.windowed, 0);
    EXPECT_EQ(config.padMap1[0], 5);
    EXPECT_EQ(config.padMap1[1], 1);

    config.colorDepth = 1;
    // Reserved bytes get unusual values to show that they survive writing and reading unchanged.
    config.reserved27 = 0xAB;
    config.reserved28 = 0xCD;
    config.showFps = 1;
    ASSERT_TRUE(WriteGameConfig(Path("gamecfg.dat"), config));
    EXPECT_EQ(dir_.Read("gamecfg.dat").size(), 30u);
    GameConfig again;
    ASSERT_TRUE(ReadGameConfig(Path("gamecfg.dat"), again));
    EXPECT_EQ(std::memcmp(&config, &again, 30), 0);
}

}  // namespace
