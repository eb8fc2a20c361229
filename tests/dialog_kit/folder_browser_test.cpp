/*
 * Runs the folder browser against scripted answers instead of a user, checking the result, the
 * stored path, how the chooser was opened and what its callback returns. An answer must be
 * scripted before Browse() is called, and the fixture clears the script after each test.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/testing_dialogs.h"
#include "setup/dialog_kit/folder_browser.h"

namespace {

class FolderBrowser : public ::testing::Test {
protected:
    void TearDown() override { sorine::testing::ClearFolderChooser(); }
};

TEST_F(FolderBrowser, AChosenFolderGetsATrailingBackslash) {
    struct Case {
        // No value stands for a cancelled chooser.
        std::optional<std::string> answer;
        bool chosen;
        std::string path;
    };
    // A drive root keeps its single backslash. A network share is refused just like a cancel, with
    // an empty path.
    const Case cases[] = {
        {std::string("E:\\Data"), true, "E:\\Data\\"},
        {std::string("C:\\"), true, "C:\\"},
        // The last byte 0x5C is the trail byte of a character, not a separator.
        {std::string("C:\\表"), true, "C:\\表\\"},
        {std::string("\\\\server\\share"), false, ""},
        {std::nullopt, false, ""},
    };
    for (const Case& c : cases) {
        sorine::testing::ScriptFolderChooser(c.answer);
        CFolderBrowser browser;
        EXPECT_EQ(browser.Browse(nullptr), c.chosen) << c.answer.value_or("(cancel)");
        EXPECT_EQ(browser.Path(), c.path);
    }
    const auto& shown = sorine::testing::ShownFolderChoosers();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0].title, "インストール先パス");
    EXPECT_EQ(shown[0].flags, 0x24u);
}

TEST_F(FolderBrowser, TheCallbackShowsTheSelectionAsStatusAndKeepsAFailedValidationOpen) {
    sorine::testing::ScriptFolderChooser(std::string("D:\\Games"));
    CFolderBrowser browser;
    ASSERT_TRUE(browser.Browse(nullptr));
    // The status shows the folder as selected, without the backslash that Path() adds.
    EXPECT_EQ(sorine::testing::FolderChooserStatusTexts(), (std::vector<std::string>{"D:\\Games"}));
    // A nonzero answer to this message keeps the chooser open; 0 would dismiss it.
    EXPECT_EQ(CFolderBrowser::BrowseCallback(nullptr, BFFM_VALIDATEFAILEDA, 0, 0), 1);
    EXPECT_EQ(CFolderBrowser::BrowseCallback(nullptr, BFFM_INITIALIZED, 0, 0), 0);
}

}  // namespace
