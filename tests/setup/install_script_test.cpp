/*
 * Checks the script interpreter that copies files in small steps, along with the progress
 * arithmetic and the folder maker. A script text is given to CInstallScript, and repeated Step()
 * calls read its lines, copying from the source folder to the install folder, until Done(). Copied
 * files, made folders and failures are gathered on the way and compared afterwards. The install
 * folder must be set and present before the first step, which the fixture takes care of.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "setup/folder_tree.h"
#include "setup/install_script.h"
#include "tests/setup/setup_fixture.h"

namespace {

using sorine::test::SetupTest;
namespace fs = std::filesystem;

class InstallScriptTest : public SetupTest {
protected:
    // install_folder needs its closing backslash, because file names are joined behind it.
    InstallScriptTest() {
        target_ = home_ / "Games/Tool";
        fs::create_directories(target_);
        InstallerConfig().install_folder = Win(target_) + "\\";
    }
    // Steps until done; the number of steps taken.
    static int RunToEnd(CInstallScript& script, int limit = 100) {
        int steps = 0;
        // The limit turns a script that does not finish into a failed check instead of an endless
        // loop.
        while (!script.Done() && steps < limit) {
            script.Step();
            ++steps;
        }
        return steps;
    }
    std::string target_;
};

TEST_F(InstallScriptTest, ThreeMebibytesTakeSevenSteps) {
    home_.folder().Write("cdrom/data/a.bin", std::string(3u << 20, 'z'));
    CInstallScript script("mkdir data\r\ncopy data\\a.bin\r\nend\r\n");
    // Bytes copied after steps one to six: mkdir, opening the file, three chunks of 1 MiB, then
    // one step that finds the end of the file and adds nothing.
    const std::uint64_t after[] = {0, 0, 1u << 20, 2u << 20, 3u << 20, 3u << 20};
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(script.Step());
        EXPECT_EQ(script.BytesCopied(), after[i]) << "step " << i + 1;
        EXPECT_FALSE(script.Done()) << "step " << i + 1;
    }
    EXPECT_TRUE(script.Step());  // the seventh reads "end"
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(fs::file_size(target_ + "/data/a.bin"), 3u << 20);
    EXPECT_TRUE(script.Failures().empty());
    EXPECT_EQ(script.Files(), std::vector<std::string>{"data\\a.bin"});
    EXPECT_EQ(script.Folders(), std::vector<std::string>{"data"});
}

TEST_F(InstallScriptTest, ATextWithoutEndEndsWithTheText) {
    home_.folder().Write("cdrom/a.txt", "abc");
    CInstallScript script("; only a copy\r\n\r\ncopy a.txt");
    // Fewer than 100 steps means that the script ended by itself and was not stopped by the limit
    // of RunToEnd.
    EXPECT_LT(RunToEnd(script), 100);
    EXPECT_EQ(home_.folder().Read("Games/Tool/a.txt"), "abc");
}

TEST_F(InstallScriptTest, CopiesKeepPermissionBitsAndFailuresLeaveNothing) {
    home_.folder().Write("cdrom/game", "#!/bin/sh\nexit 0\n");
    ::chmod((source_ + "/game").c_str(), 0755);
    home_.folder().Write("cdrom/empty.dat", "");
    CInstallScript script(
        "copy game\r\n"
        "copy missing.bin\r\n"  // no source: no empty target, named as a failure
        "copy empty.dat\r\n"
        "copy ..\\..\\outside.txt\r\n"
        "copy C:\\abs.txt\r\n"
        "mkdir ..\\escape\r\n"
        "copy \"two words\" ignored\r\n"
        "end\r\n");
    RunToEnd(script);
    struct stat st {};
    ASSERT_EQ(::stat((target_ + "/game").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    EXPECT_FALSE(fs::exists(target_ + "/missing.bin"));
    // A source of zero bytes is a valid copy: it makes an empty target and is listed in Files(),
    // unlike the missing source.
    EXPECT_TRUE(fs::exists(target_ + "/empty.dat"));
    EXPECT_FALSE(fs::exists(home_ / "escape"));
    // Names are listed in script order and as the script spells them, a refused mkdir among them.
    // The quoted name counts as one token, and the word after it is not used.
    EXPECT_EQ(script.Failures(), (std::vector<std::string>{"missing.bin", "..\\..\\outside.txt", "C:\\abs.txt",
                                                            "..\\escape", "two words"}));
    EXPECT_EQ(script.Files(), (std::vector<std::string>{"game", "empty.dat"}));
}

TEST_F(InstallScriptTest, ALinkOutOfTheInstallFolderIsNotWrittenThrough) {
    // The name data\a.txt looks harmless as text. Only a look at the disk shows that data leads to
    // a folder outside the install folder.
    fs::create_directories(home_ / "private");
    ::symlink((home_ / "private").c_str(), (target_ + "/data").c_str());
    home_.folder().Write("cdrom/data/a.txt", "abc");
    CInstallScript script("copy data\\a.txt\r\nend\r\n");
    RunToEnd(script);
    EXPECT_FALSE(fs::exists(home_ / "private/a.txt"));
    EXPECT_EQ(script.Failures(), std::vector<std::string>{"data\\a.txt"});
}

TEST_F(InstallScriptTest, AFailedReadRemovesThePartialTarget) {
    const std::string big = source_ + "/big.bin";
    home_.folder().Write("cdrom/big.bin", std::string(3u << 20, 'q'));
    CInstallScript script("copy big.bin\r\nend\r\n");
    script.Step();  // opens
    script.Step();  // first chunk
    ASSERT_TRUE(fs::exists(target_ + "/big.bin"));
    ::truncate(big.c_str(), 100);
    // The source now ends at byte 100 while the copy stands at 1 MiB, so the read comes up short.
    // The step reports it and the 1 MiB already written must go, or a broken file would pass for
    // an installed one.
    EXPECT_FALSE(script.Step());
    EXPECT_FALSE(fs::exists(target_ + "/big.bin"));
    RunToEnd(script);
    // The failure does not stop the script: the remaining lines still run to the end.
    EXPECT_EQ(script.Failures(), std::vector<std::string>{"big.bin"});
    EXPECT_TRUE(script.Files().empty());
}

TEST(InstallProgress, BarAndPercentInSixtyFourBits) {
    struct Case {
        std::uint64_t copied, install_size;
        int width, bar, percent;
    };
    // Columns are bytes copied, install size, bar width in pixels, expected bar and expected
    // percent. The last row is one byte short of full and must round down: 999 of 1000 pixels and
    // 99 percent.
    const Case cases[] = {
        {50, 100, 200, 100, 50},
        {0, 100, 200, 0, 0},
        {300, 100, 200, 200, 100},  // more copied than announced: full
        {5, 0, 200, 200, 100},      // nothing announced: nothing to wait for
        {3000000000ull, 6000000000ull, 256, 128, 50},  // bytes x width beyond 32 bits
        {(1ull << 40) - 1, 1ull << 40, 1000, 999, 99},
    };
    for (const Case& c : cases) {
        // The count goes through BytesShown before both calculations, so bar and percent are
        // worked out from the same number.
        const std::uint64_t shown = BytesShown(c.copied, c.install_size);
        EXPECT_EQ(ProgressBarWidth(shown, c.install_size, c.width), c.bar) << c.copied << "/" << c.install_size;
        EXPECT_EQ(ProgressPercent(shown, c.install_size), c.percent) << c.copied << "/" << c.install_size;
    }
}

TEST_F(SetupTest, FolderTreesAreMadeAndReported) {
    std::vector<std::string> made;
    const std::string base = "C:";  // the temporary home
    ASSERT_TRUE(CreateFolderTree(base + "\\a\\b\\c\\", &made));
    EXPECT_TRUE(fs::is_directory(home_ / "a/b/c"));
    // Each new level is reported, parents first, with a closing backslash on the upper ones.
    EXPECT_EQ(made, (std::vector<std::string>{base + "\\a\\", base + "\\a\\b\\", base + "\\a\\b\\c\\"}));
    made.clear();
    ASSERT_TRUE(CreateFolderTree(base + "\\a\\b\\d", &made));
    // Levels that already existed are left out, so the list names just what this call made. The
    // last folder keeps the spelling it was given, here without a closing backslash.
    EXPECT_EQ(made, std::vector<std::string>{base + "\\a\\b\\d"});
    home_.folder().Write("file", "x");
    // A plain file in the middle of the path cannot become a folder, and the call fails. The list
    // argument may be omitted.
    EXPECT_FALSE(CreateFolderTree(base + "\\file\\sub\\"));
}

}  // namespace
