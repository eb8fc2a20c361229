/*
 * Builds an installed product by hand below the temporary home, runs RunUninstall and checks the
 * disk, the registry and the returned list of what was left. Two registry values steer the
 * removal: Path says where the product is and the manifest says what the install made. The tests
 * make these agree, disagree, name unusable folders or go missing. The last test checks the
 * manifest's text form alone, without an install.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "setup/install_manifest.h"
#include "setup/registry_access.h"
#include "setup/uninstall.h"
#include "tests/setup/setup_fixture.h"

namespace {

using sorine::test::SetupTest;
namespace fs = std::filesystem;

class UninstallTest : public SetupTest {
protected:
    UninstallTest() {
        // Set after the base constructor has reset the settings. The registry key and the menu
        // folder checked below carry these two names.
        InstallerConfig().vendor = "Acme";
        InstallerConfig().product = "Tool";
    }
    // Everything below the home folder, as relative paths (links not followed).
    std::set<std::string> Listing() const {
        // Holds names only, so a changed file content does not show in a comparison; tests that
        // care read the file.
        std::set<std::string> out;
        for (auto it = fs::recursive_directory_iterator(home_.path()); it != fs::recursive_directory_iterator(); ++it) {
            out.insert(fs::relative(it->path(), home_.path()).string());
        }
        return out;
    }
    // An installed copy as the progress dialog leaves it: files, a folder, the manifest, Path.
    // The manifest names `path_value` as its folder unless told otherwise.
    void Install(const std::string& path_value = "C:\\Games\\Tool\\", std::string manifest_folder = "") {
        // The files go to Games/Tool whatever `path_value` says, so a test with another Path can
        // check that they survive.
        home_.folder().Write("Games/Tool/game", "g");
        home_.folder().Write("Games/Tool/bgm/title.ogg", "o");
        InstallManifest m;
        m.folder = manifest_folder.empty() ? path_value : manifest_folder;
        // Full folder names, outermost first, while `folders` and `files` below are relative to
        // the install folder.
        m.made_above = {"C:\\Games\\", "C:\\Games\\Tool\\"};
        m.folders = {"bgm"};
        m.files = {"game", "bgm\\title.ogg"};
        ASSERT_TRUE(WriteRegistryString(HKEY_CURRENT_USER, ProductKey(), "Path", path_value));
        // Stored under the same key as Path, so deleting the product key drops both.
        ASSERT_TRUE(WriteRegistryString(HKEY_CURRENT_USER, ProductKey(), kManifestValue, m.Serialise()));
        home_.folder().Write(u8".local/share/applications/Acme/Tool/環境設定.desktop", "[Desktop Entry]\n");
    }
};

TEST_F(UninstallTest, RemovesWhatTheInstallMadeAndTheProgramsFilesOnly) {
    // Taken before Install, as the state the uninstall has to return to.
    std::set<std::string> before = Listing();
    Install();
    // The programs wrote beside themselves.
    home_.folder().Write("Games/Tool/syscfg.dat", "s");
    home_.folder().Write("Games/Tool/replay7.dat", "r");
    home_.folder().Write("Games/Tool/bootlog.txt", "b");
    // The three files just written are not in the manifest, yet they must go too: one left behind
    // would keep Games/Tool, and with it Games, from being removed.
    const std::vector<std::string> left = RunUninstall();
    // The message is evaluated only when the check fails, and then `left` has a first element.
    EXPECT_TRUE(left.empty()) << left.front();
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, ProductKey()));
    EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, "Software\\Acme"));  // the vendor key stays
    EXPECT_FALSE(fs::exists(home_ / "Games"));
    EXPECT_FALSE(fs::exists(home_ / ".local/share/applications/Acme/Tool"));
    // Nothing else changed but the registry file and the vendor's menu folder, which stay.
    std::set<std::string> after = Listing();
    // Listing has an entry for each folder on the way down, so every parent is named as well.
    for (const char* kept : {".config", ".config/corvane_sorine", ".config/corvane_sorine/registry", ".local",
                             ".local/share", ".local/share/applications", ".local/share/applications/Acme"}) {
        after.erase(kept);
    }
    EXPECT_EQ(after, before);
    EXPECT_EQ(UninstallMessage(left), "アンインストールが完了しました");
}

TEST_F(UninstallTest, UserFilesAndLinksAreLeftAndReported) {
    Install();
    home_.folder().Write("Games/Tool/my notes.txt", "mine");
    home_.folder().Write("private/secret.txt", "keep");
    // A link out of the install folder, in place of an installed folder and of a file.
    fs::remove_all(home_ / "Games/Tool/bgm");
    ::symlink((home_ / "private").c_str(), (home_ / "Games/Tool/bgm").c_str());
    // Has the same name as the installed bgm\title.ogg: a removal that followed the bgm link would
    // delete this file.
    home_.folder().Write("private/title.ogg", "theirs");
    // The installed file has to go first, since symlink fails on a name that exists.
    fs::remove(home_ / "Games/Tool/game");
    ::symlink((home_ / "private/secret.txt").c_str(), (home_ / "Games/Tool/game").c_str());

    const std::vector<std::string> left = RunUninstall();
    EXPECT_EQ(home_.folder().Read("private/secret.txt"), "keep");
    EXPECT_EQ(home_.folder().Read("private/title.ogg"), "theirs");
    EXPECT_EQ(home_.folder().Read("Games/Tool/my notes.txt"), "mine");
    // is_symlink looks at the link itself, where exists would follow it to its target.
    EXPECT_TRUE(fs::is_symlink(home_ / "Games/Tool/bgm"));
    EXPECT_TRUE(fs::is_symlink(home_ / "Games/Tool/game"));
    // The folder is reported as well, because the notes and links keep it from being empty.
    // Folders are listed with a closing backslash, files without.
    EXPECT_NE(std::find(left.begin(), left.end(), "C:\\Games\\Tool\\"), left.end());
    EXPECT_NE(std::find(left.begin(), left.end(), "C:\\Games\\Tool\\game"), left.end());
    // The key goes even when files stay behind.
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, ProductKey()));
    const std::string message = UninstallMessage(left);
    // Position 0 means the message starts with the usual text; a blank line parts it from the
    // list.
    EXPECT_EQ(message.find("アンインストールが完了しました\n\n"), 0u);
    EXPECT_NE(message.find("C:\\Games\\Tool\\game"), std::string::npos);
}

TEST_F(UninstallTest, APathThatIsNoInstallFolderIsNeverEmptied) {
    const std::string parent = Win(fs::path(home_.path()).parent_path().string());
    // A drive root, a bare backslash, a relative folder, a path whose ".." leads back to C:\, the
    // folder above the home and another drive.
    for (const std::string& path : {std::string("C:\\"), std::string("\\"), std::string("Games\\Tool\\"),
                                    std::string("C:\\Games\\.."), parent + "\\", std::string("D:\\")}) {
        // The manifest names the same folder as Path, so the refusal has to come from the path
        // itself and not from a mismatch.
        Install(path);
        home_.folder().Write("Games/Tool/syscfg.dat", "s");
        home_.folder().Write("bootlog.txt", "home's own");
        const std::vector<std::string> left = RunUninstall();
        EXPECT_TRUE(fs::exists(home_ / "Games/Tool/game")) << path;
        EXPECT_TRUE(fs::exists(home_ / "Games/Tool/syscfg.dat")) << path;
        EXPECT_TRUE(fs::exists(home_ / "bootlog.txt")) << path;
        EXPECT_EQ(left.size(), 1u) << path;
        // The key goes even so, and Install writes it afresh for the next path.
        EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, ProductKey())) << path;
    }
}

TEST_F(UninstallTest, WithoutARecordOrPathNoFileIsTouched) {
    // A manifest of another folder does not apply to this Path.
    Install("C:\\Games\\Other\\", "C:\\Games\\Tool\\");
    // The manifest lists "game", so applying its relative names to this Path would delete the
    // file.
    home_.folder().Write("Games/Other/game", "other");
    std::vector<std::string> left = RunUninstall();
    EXPECT_EQ(home_.folder().Read("Games/Other/game"), "other");
    EXPECT_EQ(left, std::vector<std::string>{"C:\\Games\\Other\\"});

    // No Path: the shortcuts and the key go, no files.
    Install();
    // Drops Path and the manifest together; the Version value then brings the key back, so the
    // uninstall meets a key with neither.
    DeleteRegistryKey(HKEY_CURRENT_USER, ProductKey());
    ASSERT_TRUE(WriteRegistryString(HKEY_CURRENT_USER, ProductKey(), "Version", "1"));
    left = RunUninstall();
    EXPECT_TRUE(left.empty());
    EXPECT_TRUE(fs::exists(home_ / "Games/Tool/game"));
    // The menu folder is removed without needing Path.
    EXPECT_FALSE(fs::exists(home_ / ".local/share/applications/Acme/Tool"));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, ProductKey()));
}

TEST(InstallManifestText, RoundTripsAndRefusesOtherText) {
    InstallManifest m;
    // In Shift-JIS the second byte of this character is 5C, the backslash, a hard case for code
    // that looks for separators byte by byte.
    m.folder = "C:\\表\\";
    m.made_above = {"C:\\表\\"};
    m.folders = {"bgm"};
    // The blank in the first name must survive the round trip.
    m.files = {"a b.txt", "bgm\\x.ogg"};
    InstallManifest back;
    ASSERT_TRUE(InstallManifest::Parse(m.Serialise(), back));
    EXPECT_EQ(back.folder, m.folder);
    EXPECT_EQ(back.made_above, m.made_above);
    EXPECT_EQ(back.folders, m.folders);
    EXPECT_EQ(back.files, m.files);
    // Refused although it has a file line: nothing before it names a folder.
    EXPECT_FALSE(InstallManifest::Parse("file x\n", back));
    EXPECT_FALSE(InstallManifest::Parse("", back));
}

}  // namespace
