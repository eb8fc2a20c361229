/*
 * Drives SetupWinMain with different command lines and judges it by the recorded boxes, the number
 * of dialog runs and the files left on disk. The fixture moves TMPDIR below the temporary home, so
 * the private copy made for an empty command line lands where the tests can inspect it. Recorded
 * boxes add up, so each scenario clears them before its call.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "setup/setup_start.h"
#include "tests/setup/setup_fixture.h"

namespace {

using sorine::test::SetupTest;
namespace fs = std::filesystem;

int g_dialogs_run = 0;
// Passed in place of the real dialog; the count shows whether the start got that far.
int CountDialog() {
    ++g_dialogs_run;
    return 0;
}

class SetupStartTest : public SetupTest {
protected:
    SetupStartTest() {
        const char* tmp = ::getenv("TMPDIR");
        // Copied before setenv, which may invalidate the pointer from getenv. had_tmp_ keeps an
        // unset variable apart from an empty one, so the destructor can unset it again.
        saved_tmp_ = tmp != nullptr ? tmp : "";
        had_tmp_ = tmp != nullptr;
        ::setenv("TMPDIR", (home_ / "tmp").c_str(), 1);
        fs::create_directories(home_ / "tmp");
        // The counter is global and outlives each test's fixture object.
        g_dialogs_run = 0;
    }
    ~SetupStartTest() override {
        sorine::testing::SetProgramFolder("");
        if (had_tmp_) {
            ::setenv("TMPDIR", saved_tmp_.c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }
    std::string PrivateTemp() const { return home_ / ("tmp/corvane_sorine-" + std::to_string(::getuid())); }

    std::string saved_tmp_;
    bool had_tmp_ = false;
};

TEST_F(SetupStartTest, CommandLinesOtherThanTheSwitchAndAFolderOnlyShowTheirBox) {
    struct Case {
        const char* line;
        const char* box;
    };
    // A bare "-S" counts as too short, so the length is judged before the switch. The lower-case
    // "-s" is refused, so case matters.
    const Case cases[] = {
        {"-S", kStartTooShortText},
        {"ab", kStartTooShortText},
        {"-X C:\\cd\\", kStartNoSwitchText},
        {"-s C:\\cd\\", kStartNoSwitchText},
    };
    for (const Case& c : cases) {
        ClearBoxes();
        EXPECT_EQ(SetupWinMain(c.line, CountDialog), 0);
        // ASSERT, because the next lines index the first box.
        ASSERT_EQ(Boxes().size(), 1u) << c.line;
        EXPECT_EQ(Boxes()[0], c.box) << c.line;
        EXPECT_EQ(sorine::testing::GetShownMessageBoxes()[0].caption, "エラー");
    }
    EXPECT_EQ(g_dialogs_run, 0);
    // The copy-failure test compares with the constant only; this pins its wording.
    EXPECT_EQ(std::string(kStartCopyFailedText), "セットアップファイルの初期化に失敗しました  [Code:0x0001]");

    // The switch and a folder: config.txt is read (a missing one shows its box) and the
    // dialog runs with the folder taken unchanged.
    ClearBoxes();
    EXPECT_EQ(SetupWinMain("-S C:\\cd rom\\", CountDialog), 0);
    EXPECT_EQ(g_dialogs_run, 1);
    EXPECT_EQ(InstallerConfig().source_folder, "C:\\cd rom\\");
    EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(SetupStartTest, TheFirstStartCopiesItselfPrivatelyAndRestartsWithItsFolder) {
    // A stand-in program that records the arguments it was started with.
    const std::string program_folder = home_ / "my cd";
    const std::string record = home_ / "arguments.txt";
    // Written beside and renamed, so the test never reads a half-written record.
    home_.folder().Write("my cd/setup", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + record + ".part\" && /bin/mv \"" +
                                            record + ".part\" \"" + record + "\"\n");
    ::chmod((program_folder + "/setup").c_str(), 0755);
    sorine::testing::SetProgramFolder(program_folder);
    // An earlier read-only copy is replaced.
    fs::create_directories(PrivateTemp());
    ::chmod(PrivateTemp().c_str(), 0700);
    // An ordinary user cannot open a 0444 file for writing, so simply overwriting the old copy
    // would fail here.
    home_.folder().Write("tmp/corvane_sorine-" + std::to_string(::getuid()) + "/setup.exe", "old");
    ::chmod((PrivateTemp() + "/setup.exe").c_str(), 0444);

    ClearBoxes();
    EXPECT_EQ(SetupWinMain("", CountDialog), 0);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(g_dialogs_run, 0);
    struct stat st {};
    ASSERT_EQ(::stat((PrivateTemp() + "/setup.exe").c_str(), &st), 0);
    // The old copy had no execute bit; the new one must have all three.
    EXPECT_EQ(st.st_mode & 0111, 0111u);
    // The restarted program runs on its own, so its record may appear after the return. Waits at
    // most 1000 x 10 ms, about ten seconds.
    for (int i = 0; i < 1000 && !fs::exists(record); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream in(record);
    std::string first, second, third;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_EQ(first, "-S");
    EXPECT_EQ(second, "C:\\my cd\\");  // one argument, blanks kept, with its backslash
    // The script prints one argument per line, so a folder split at its blank would give a third
    // line.
    EXPECT_FALSE(std::getline(in, third));
}

TEST_F(SetupStartTest, AFailedCopyShowsTheFirstBox) {
    sorine::testing::SetProgramFolder(home_ / "empty");
    // The folder exists but holds no setup program to copy.
    fs::create_directories(home_ / "empty");
    ClearBoxes();
    SetupWinMain("", CountDialog);
    EXPECT_EQ(Boxes(), std::vector<std::string>{kStartCopyFailedText});
}

}  // namespace
