/*
 * Checks the boot log's file handling and the building of paths next to the program, with a
 * temporary folder standing as the program folder. The folder must be set before the log is
 * restarted, and both are put back before the temporary folder goes away.
 */
#include "game/engine/boot_log.h"

#include <gtest/gtest.h>

#include <string>

#include "game/engine/module_path.h"
#include "platform/testing.h"
#include "tests/support/temp_folder.h"

namespace {

using sorine::test::TempFolder;

class BootLog : public ::testing::Test {
protected:
    void SetUp() override {
        sorine::testing::SetProgramFolder(dir_.path());
        sorine::RestartBootLog();
    }
    void TearDown() override {
        sorine::testing::SetProgramFolder("");
        sorine::RestartBootLog();
    }
    TempFolder dir_;
};

TEST_F(BootLog, EachRunStartsAFreshFileOfCrLfLines) {
    // Planted after SetUp has restarted the log, so it is the first write, not the restart, that
    // must discard the old content.
    dir_.Write("bootlog.txt", "left by an earlier run\r\n");
    WriteBootLog("Direct3D Initialize Section---------------------------");
    WriteBootLog("adapter %d [%s]", 0, "dummy");
    EXPECT_EQ(dir_.Read("bootlog.txt"),
              "Direct3D Initialize Section---------------------------\r\nadapter 0 [dummy]\r\n");
    sorine::RestartBootLog();  // the next run
    WriteBootLog("second run");
    EXPECT_EQ(dir_.Read("bootlog.txt"), "second run\r\n");
}

TEST_F(BootLog, LongLinesAreCutAt1024Characters) {
    std::string long_text(1500, 'y');
    WriteBootLog("%s", long_text.c_str());
    // The line end does not count towards the limit: 1024 characters plus CR LF make 1026 bytes.
    EXPECT_EQ(dir_.Read("bootlog.txt"), std::string(1024, 'y') + "\r\n");
}

TEST(ModulePath, JoinsWithOneBackslashAndKeepsLongPaths) {
    TempFolder dir;
    // Three parts of 120 characters with their separators add 363, past the 260 of MAX_PATH
    // wherever the temporary folder lies.
    std::string deep = dir.path() + "/" + std::string(120, 'a') + "/" + std::string(120, 'b') +
                       "/" + std::string(120, 'c');
    sorine::testing::SetProgramFolder(deep);
    CModulePath path;
    std::string folder = sorine::testing::WindowsPath(deep);
    EXPECT_GT(folder.size(), 260u);
    EXPECT_EQ(path.Folder(), folder);
    EXPECT_EQ(path.Join("logo.bmp"), folder + "\\logo.bmp");
    // A leading backslash in the name must not produce a double one.
    EXPECT_EQ(path.Join("\\logo.bmp"), path.Join("logo.bmp"));
    sorine::testing::SetProgramFolder("");
}

TEST(ModulePath, FolderWhoseNameEndsInABackslashTrailByte) {
    TempFolder dir;
    // The trail byte 0x5C equals a backslash, so code that strips a final separator byte by byte
    // would cut this character in half.
    std::string folder = dir.path() + u8"/表";  // CP932 0x95 0x5C
    sorine::testing::SetProgramFolder(folder);
    EXPECT_EQ(CModulePath().Folder(), sorine::testing::WindowsPath(folder));
    sorine::testing::SetProgramFolder("");
}

}  // namespace
