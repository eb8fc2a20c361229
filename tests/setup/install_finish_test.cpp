#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/shobjidl.h"
#include "setup/install_finish.h"
#include "setup/install_manifest.h"
#include "setup/install_script.h"
#include "setup/registry_access.h"
#include "setup/shortcut_writer.h"
#include "tests/setup/setup_fixture.h"

namespace {

using sorine::test::SetupTest;
namespace fs = std::filesystem;

class InstallFinishTest : public SetupTest {
protected:
    InstallFinishTest() {
        InstallerConfig().vendor = "Acme";
        InstallerConfig().product = "Tool";
        InstallerConfig().install_folder = "C:\\Games\\Tool\\";
        for (const char* program : {"corvane_sorine_stg", "sorine_cfg", "setup"}) {
            home_.folder().Write(std::string("Games/Tool/") + program, "#!/bin/sh\n");
        }
    }
};

TEST_F(InstallFinishTest, RegistryValuesGetTheInstallFolder) {
    AddRegistryValue("Path", "%path");
    // Both placeholders must be replaced, not just the first. The folder keeps its own closing
    // backslash, so %path\doc turns into C:\Games\Tool\\doc with two of them.
    AddRegistryValue("Doc", "%path\\doc\\%path");
    AddRegistryValue("Version", "1.11");
    ASSERT_TRUE(WriteRegistryValues());
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, "Software\\Acme\\Tool", "Path"), "C:\\Games\\Tool\\");
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, "Software\\Acme\\Tool", "Doc"),
              "C:\\Games\\Tool\\\\doc\\C:\\Games\\Tool\\");
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, "Software\\Acme\\Tool", "Version"), "1.11");
    // A value longer than the 1024-byte buffer reads as empty text.
    AddRegistryValue("Long", std::string(1100, 'x'));
    ASSERT_TRUE(WriteRegistryValues());
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, "Software\\Acme\\Tool", "Long"), "");
    // The value is stored whole. ReadRegistryText returns all 1100 bytes where the fixed-buffer
    // read gives empty text.
    EXPECT_EQ(ReadRegistryText(HKEY_CURRENT_USER, "Software\\Acme\\Tool", "Long").size(), 1100u);
}

TEST_F(InstallFinishTest, AFailedRegistryWriteShowsItsBox) {
    AddRegistryValue("Path", "%path");
    // A file where the registry's folder should be: nothing can be written.
    home_.folder().Write(".config/corvane_sorine", "not a folder");
    ClearBoxes();
    EXPECT_FALSE(WriteRegistryValues());
    EXPECT_EQ(Boxes(), std::vector<std::string>{"レジストリの登録に失敗しました [Code:0x00000010]"});
}

TEST_F(InstallFinishTest, ThreeDesktopEntriesInTheVendorsMenuFolder) {
    WriteShortcuts();
    const std::string menu = home_ / ".local/share/applications/Acme/Tool/";
    const std::string install = home_ / "Games/Tool/";
    EXPECT_EQ(home_.folder().Read(u8".local/share/applications/Acme/Tool/星環乙女コルヴァそりね　弾幕ＳＴＧ.desktop"),
              std::string("[Desktop Entry]\nType=Application\nVersion=1.0\n") +
                  u8"Name=星環乙女コルヴァそりね　弾幕ＳＴＧ\n" + "Exec=\"" + install + "corvane_sorine_stg\"\n" +
                  "Path=" + install + "\nTerminal=false\n");
    EXPECT_NE(home_.folder().Read(u8".local/share/applications/Acme/Tool/環境設定.desktop").find(
                  "Exec=\"" + install + "sorine_cfg\"\n"),
              std::string::npos);
    EXPECT_NE(home_.folder().Read(u8".local/share/applications/Acme/Tool/アインインストール.desktop").find(
                  "Exec=\"" + install + "setup\"\n"),
              std::string::npos);
    int entries = 0;
    for (const auto& e : fs::directory_iterator(menu)) {
        entries += e.path().extension() == ".desktop" ? 1 : 0;
    }
    // The count catches a fourth entry, which the three reads above would not notice.
    EXPECT_EQ(entries, 3);
}

TEST_F(InstallFinishTest, ExecQuotesWhatTheShellWouldReadAndRefusesLineBreaks) {
    const std::string odd = "we$ird \"na%me`";
    home_.folder().Write("my games/" + odd, "");
    fs::create_directories(home_ / "menu");
    CShortcutWriter writer;
    ASSERT_TRUE(writer.Save("C:\\menu\\Odd.lnk", Win(home_ / "my games") + "\\" + odd, "-x \"two words\""));
    const std::string text = home_.folder().Read("menu/Odd.desktop");
    const std::string folder = home_ / "my games";
    // A desktop entry is unescaped twice, first as a string value and then as a quoted argument,
    // so $, the double quote and the backtick each carry two backslashes in the file. A percent
    // sign would start a field code and is doubled instead: na%me becomes na%%me. Each argument
    // gets its own quotes, even the plain -x.
    EXPECT_NE(text.find("Exec=\"" + folder + "/we\\\\$ird \\\\\"na%%me\\\\`\" \"-x\" \"two words\"\n"),
              std::string::npos)
        << text;
    // The shown name is the link's file name without its .lnk ending.
    EXPECT_NE(text.find("Name=Odd\n"), std::string::npos);
    CShortcutWriter bad;
    // Written as it stands, the line break in the target would start a second Exec line. Save has
    // to return false and leave no file behind.
    EXPECT_FALSE(bad.Save("C:\\menu\\Bad.lnk", "C:\\menu\\x\nExec=evil", ""));
    EXPECT_FALSE(fs::exists(home_ / "menu/Bad.desktop"));
}

TEST(InstallMessages, CompletionNamesWhatFailed) {
    EXPECT_EQ(CompletionMessage({}), "イントールが完了しました");
    EXPECT_EQ(CompletionMessage({"bgm\\a.ogg", "cg.pak"}),
              "イントールが完了しました\n\n次のファイルはインストールできませんでした（2件）：\nbgm\\a.ogg\ncg.pak");
    // Of 25 failures the text counts all 25 but says that 5 more follow the list, so 20 names are
    // written out.
    std::vector<std::string> many(25, "x");
    const std::string text = CompletionMessage(many);
    EXPECT_NE(text.find("（25件）"), std::string::npos);
    EXPECT_NE(text.find("…ほか5件"), std::string::npos);
}

TEST_F(InstallFinishTest, TheManifestRecordsWhatTheScriptMade) {
    home_.folder().Write("cdrom/a.txt", "a");
    SetSourceFolder(Win(source_) + "\\");
    // Set by hand here, since no folder dialog ran. These are the folders made above and including
    // the install folder, and they must come back unchanged as made_above.
    InstallerConfig().made_install_folders = {"C:\\Games\\", "C:\\Games\\Tool\\"};
    CInstallScript script("mkdir sub\r\ncopy a.txt\r\nend\r\n");
    while (!script.Done()) {
        script.Step();
    }
    ASSERT_TRUE(WriteInstallManifest(script));
    InstallManifest m;
    ASSERT_TRUE(InstallManifest::Parse(ReadRegistryText(HKEY_CURRENT_USER, ProductKey(), kManifestValue), m));
    EXPECT_EQ(m.folder, "C:\\Games\\Tool\\");
    EXPECT_EQ(m.made_above, InstallerConfig().made_install_folders);
    EXPECT_EQ(m.folders, std::vector<std::string>{"sub"});
    EXPECT_EQ(m.files, std::vector<std::string>{"a.txt"});
}

}  // namespace
