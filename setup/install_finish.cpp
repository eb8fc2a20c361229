/*
 * Runs the last stage of an install, once the script has copied its files. The progress dialog
 * calls these functions in order: the registry values, then the manifest, then the shortcuts and
 * the message. The first two return false to make the dialog give up, while shortcut problems are
 * not passed on. Folders and values come from the shared InstallerConfig().
 */
#include "setup/install_finish.h"

#include "setup/folder_tree.h"
#include "setup/install_manifest.h"
#include "setup/install_script.h"
#include "setup/registry_access.h"
#include "setup/setup_config.h"
#include "setup/dialog_kit/setup_error.h"
#include "setup/shortcut_writer.h"
#include "setup/uninstall.h"

namespace {

constexpr std::size_t kListedAtMost = 20;

}  // namespace

bool WriteRegistryValues() {
    const std::string key = ProductKey();
    // Stops at the first pair that fails; the pairs written before it stay in the registry.
    for (const RegistryPair& pair : InstallerConfig().registry_values) {
        std::string value = pair.value;
        ReplaceEvery(value, "%path", InstallerConfig().install_folder);
        if (!WriteRegistryString(HKEY_CURRENT_USER, key, pair.name, value)) {
            ShowSetupError("レジストリの登録に失敗しました", 0x10);
            return false;
        }
    }
    return true;
}

bool WriteInstallManifest(const CInstallScript& script) {
    InstallManifest manifest;
    manifest.folder = InstallerConfig().install_folder;
    // Filled when the folder dialog was accepted; empty if the install folder already existed.
    manifest.made_above = InstallerConfig().made_install_folders;
    manifest.folders = script.Folders();
    manifest.files = script.Files();
    return WriteRegistryString(HKEY_CURRENT_USER, ProductKey(), kManifestValue, manifest.Serialise());
}

void WriteShortcuts() {
    const std::string folder = StartMenuFolder();
    if (folder.empty()) {
        return;
    }
    CreateFolderTree(folder);
    const char* const targets[3] = {"corvane_sorine_stg.exe", "sorine_cfg.exe", "setup.exe"};
    // targets and kShortcutNames are matched by index, so both must keep the same order.
    for (int i = 0; i < 3; ++i) {
        CShortcutWriter writer;
        writer.Save(folder + kShortcutNames[i], InstallPath(targets[i]), "");
    }
}

std::string CompletionMessage(const std::vector<std::string>& failures) {
    std::string text = "イントールが完了しました";
    if (failures.empty()) {
        return text;
    }
    text += "\n\n次のファイルはインストールできませんでした（" + std::to_string(failures.size()) + "件）：";
    for (std::size_t i = 0; i < failures.size() && i < kListedAtMost; ++i) {
        text += "\n" + failures[i];
    }
    // With 23 failures, 20 names are listed and this line counts the other 3.
    if (failures.size() > kListedAtMost) {
        text += "\n…ほか" + std::to_string(failures.size() - kListedAtMost) + "件";
    }
    return text;
}
