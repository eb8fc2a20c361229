// The sample setup.dat of build/out, installed into a temporary home and uninstalled again.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "setup/folder_tree.h"
#include "setup/install_finish.h"
#include "setup/install_script.h"
#include "setup/registry_access.h"
#include "setup/setup_archive.h"
#include "setup/uninstall.h"
#include "tests/setup/setup_fixture.h"

namespace {

using sorine::test::SetupTest;
namespace fs = std::filesystem;

// Collects every path below root, relative to it, so that two listings taken at different times
// can be compared as sets.
std::set<std::string> Listing(const std::string& root) {
    std::set<std::string> out;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        out.insert(fs::relative(it->path(), root).string());
    }
    return out;
}

// Runs the whole chain in the installer's order: settings, folders, script, registry, manifest,
// shortcuts, uninstall. The measure of success is that the home looks as it did at the start.
TEST_F(SetupTest, TheSampleDataInstallsAndUninstallsCleanly) {
    const std::string out = SORINE_TEST_OUT_DIR;
    ASSERT_TRUE(fs::exists(out + "/setup.dat"));
    SetSourceFolder(Win(out) + "\\");
    ASSERT_TRUE(ReadSetupConfig());
    ASSERT_TRUE(SetupUsable());
    EXPECT_EQ(InstallerConfig().registry_values.front().name, "Path");
    // Taken before the first folder is made, since anything created earlier would count as having
    // been there already.
    const std::set<std::string> before = Listing(home_.path());

    InstallerConfig().install_folder = "C:\\" + InstallerConfig().const_path;
    // The folders made here are noted in the settings, from where the manifest takes them as
    // made_above.
    ASSERT_TRUE(CreateFolderTree(InstallerConfig().install_folder, &InstallerConfig().made_install_folders));
    std::vector<BYTE> text;
    ASSERT_TRUE(CSetupArchive(SourcePath("setup.dat")).ReadEntry("install.txt", text));
    CInstallScript script(std::string(text.begin(), text.end()));
    // The limit keeps a script that does not finish from hanging the test. The ASSERT below then
    // reports it.
    for (int i = 0; i < 100000 && !script.Done(); ++i) {
        script.Step();
    }
    ASSERT_TRUE(script.Done());
    // Only programs that this build did not make may be missing.
    for (const std::string& failed : script.Failures()) {
        EXPECT_TRUE(failed == "sorine_cfg" || failed == "setup" || failed == "corvane_sorine_stg") << failed;
        EXPECT_FALSE(fs::exists(out + "/" + failed)) << failed;
    }
    EXPECT_GE(script.BytesCopied(), 1u << 20);
    // install_size allows a fixed amount for the programs, whose size depends on the build (a
    // sanitizer build is several times larger): the data must fit in what is left.
    unsigned long long program_bytes = 0;
    for (const char* program : {"corvane_sorine_stg", "sorine_cfg", "setup"}) {
        if (fs::exists(out + "/" + program)) {
            program_bytes += fs::file_size(out + "/" + program);
        }
    }
    // Program sizes are taken out of the copied total and replaced by a flat 64 MiB, so the check
    // gives the same answer for small and large builds.
    EXPECT_LE(script.BytesCopied() - program_bytes + (64ull << 20), InstallerConfig().install_size);
    const std::string installed = home_ / "CorvaneWorks/Sorine";
    EXPECT_EQ(fs::file_size(installed + "/cg.pak"), fs::file_size(out + "/cg.pak"));
    EXPECT_TRUE(fs::exists(installed + "/bgm/title.ogg.sli"));
    ASSERT_TRUE(WriteRegistryValues());
    // The manifest is built from the finished script, so it has to come after the loop above.
    ASSERT_TRUE(WriteInstallManifest(script));
    WriteShortcuts();
    EXPECT_TRUE(fs::exists(home_ / u8".local/share/applications/CorvaneWorks/Sorine/環境設定.desktop"));
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, ProductKey(), "Path"), InstallerConfig().install_folder);

    // The game leaves its own files beside itself.
    home_.folder().Write("CorvaneWorks/Sorine/syscfg.dat", "s");
    // syscfg.dat was written after the manifest and is not recorded in it, yet the comparison at
    // the end requires it to be gone too.
    const std::vector<std::string> left = RunUninstall();
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(left.empty()) << left.front();
    std::set<std::string> after = Listing(home_.path());
    // Folders shared with other programs and the registry's own file may remain. The product's
    // menu folder below CorvaneWorks is not in this list, so leaving it behind fails the test.
    for (const char* kept : {".config", ".config/corvane_sorine", ".config/corvane_sorine/registry", ".local",
                             ".local/share", ".local/share/applications", ".local/share/applications/CorvaneWorks"}) {
        after.erase(kept);
    }
    EXPECT_EQ(after, before);
}

}  // namespace
