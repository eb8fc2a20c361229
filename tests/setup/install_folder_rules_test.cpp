/*
 * Checks the rules behind choosing an install folder: which drives are listed, whether a typed
 * folder is accepted, and how sizes and drive changes are written. Drives come from a fake list
 * set by each test that needs one, so type and free space are fixed numbers. Folder existence is
 * looked up in the temporary home.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "setup/install_folder_rules.h"
#include "tests/setup/setup_fixture.h"

namespace {

using sorine::test::SetupTest;
using sorine::testing::FakeDrive;

// The fake drives are shared by the whole process, so they are cleared after each test and cannot
// leak into the next one.
class FolderRulesTest : public SetupTest {
protected:
    ~FolderRulesTest() override { sorine::testing::SetFakeDrives({}); }
};

TEST_F(FolderRulesTest, RowsListTheFixedDrivesWithTheirFreeSpace) {
    // C, D and Z are listed. A, E and G fall out by type, and F is fixed but has its last field
    // set and gets no row. Z's size in bytes needs more than 32 bits.
    sorine::testing::SetFakeDrives({{'A', DRIVE_REMOVABLE, 1ull << 30, false},
                                    {'C', DRIVE_FIXED, 60ull << 20, false},
                                    {'D', DRIVE_FIXED, 10ull << 20, false},
                                    {'E', DRIVE_CDROM, 700ull << 20, false},
                                    {'F', DRIVE_FIXED, 0, true},
                                    {'G', DRIVE_REMOTE, 1ull << 40, false},
                                    {'Z', DRIVE_FIXED, 5000000ull << 20, false}});
    const std::vector<DriveRow> rows = CollectDriveRows(20ull << 20);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].root, "C:\\");
    EXPECT_EQ(rows[0].free_text, "60 MB");
    EXPECT_EQ(rows[0].after_text, "40 MB");
    EXPECT_EQ(rows[1].root, "D:\\");
    EXPECT_EQ(rows[1].after_text, "0 MB");  // would be negative
    EXPECT_EQ(rows[2].root, "Z:\\");
    EXPECT_EQ(rows[2].free_text, "5000000 MB");
}

TEST_F(FolderRulesTest, ChecksRunInTheDialogsOrder) {
    sorine::testing::SetFakeDrives({{'C', DRIVE_FIXED, 60ull << 20, false},
                                    {'D', DRIVE_FIXED, 1ull << 30, false},
                                    {'E', DRIVE_CDROM, 1ull << 30, false},
                                    {'F', DRIVE_FIXED, 0, true}});
    std::filesystem::create_directories(home_ / "Games");
    struct Case {
        const char* text;
        std::uint64_t size;
        FolderCheck expected;
    };
    // Each row fails at one check, having passed the ones before it. The last row asks for 0
    // bytes, so 60 MB covers the 50 MB reserve and only the missing folder is left to report.
    const Case cases[] = {
        {"C:\\", 0, FolderCheck::kTooShort},
        {"E:\\Games\\", 0, FolderCheck::kNotFixed},
        {"\\\\srv\\share\\", 0, FolderCheck::kNotFixed},
        {"F:\\Games\\", 0, FolderCheck::kNoFreeSpace},
        {"C:\\Games\\", 20ull << 20, FolderCheck::kTooLittleSpace},  // 60 < 20 + 50
        {"C:\\Games\\", 10ull << 20, FolderCheck::kOk},              // 60 = 10 + 50
        {"C:\\Games\\New\\", 0, FolderCheck::kMissing},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckInstallFolder(c.text, c.size), c.expected) << c.text;
    }
    EXPECT_STREQ(FolderCheckMessage(FolderCheck::kNotFixed), "インストールできないドライブです");
}

TEST(FolderRules, RequiredSpaceAndDrivePicks) {
    EXPECT_EQ(RequiredSpaceText(1572864), "必要空き容量　1.5 MB");
    // The unit changes to GB at exactly 1 GiB, and the decimals go from one to three: 1572864 /
    // 1048576 is 1.5 MB.
    EXPECT_EQ(RequiredSpaceText(1073741824), "必要空き容量　1.000 GB");
    EXPECT_EQ(RequiredSpaceText(6ull << 30), "必要空き容量　6.000 GB");
    EXPECT_EQ(ReplaceDrive("C:\\Games\\Tool\\", "D:\\"), "D:\\Games\\Tool\\");
    // A text without a drive or separator is kept whole behind the new root.
    EXPECT_EQ(ReplaceDrive("Games", "D:\\"), "D:\\Games");
    EXPECT_EQ(ReplaceDrive("\x95\x5C\\x", "D:\\"), "D:\\x");  // the trail byte 0x5C is no separator
}

}  // namespace
