/*
 * Takes an installation apart in the order shortcuts, files, registry key, and collects what
 * stayed behind instead of stopping at a failure. The key comes last because it holds the install
 * path and the manifest the file step needs. The collected list becomes the text of the closing
 * message.
 */
#include "setup/uninstall.h"

#include "platform/win32.h"
#include "setup/install_manifest.h"
#include "setup/registry_access.h"
#include "setup/setup_config.h"

const char* const kShortcutNames[3] = {"星環乙女コルヴァそりね　弾幕ＳＴＧ.lnk", "環境設定.lnk", "アインインストール.lnk"};

namespace {

constexpr std::size_t kListedAtMost = 20;

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

std::string StartMenuFolder() {
    const std::string programs = ReadRegistryString(HKEY_CURRENT_USER, kShellFoldersKey, "Programs");
    if (programs.empty()) {
        return std::string();
    }
    return programs + "\\" + InstallerConfig().vendor + "\\" + InstallerConfig().product + "\\";
}

std::vector<std::string> RunUninstall() {
    std::vector<std::string> left;
    const std::string menu = StartMenuFolder();
    if (!menu.empty()) {
        for (const char* name : kShortcutNames) {
            const std::string file = menu + name;
            // A shortcut that is already gone is no failure; just one that still exists is
            // reported.
            if (DeleteFileA(file.c_str()) == FALSE && Exists(file)) {
                left.push_back(file);
            }
        }
        // RemoveDirectoryA takes an empty folder only, so a folder with other files in it stays.
        RemoveDirectoryA(menu.c_str());  // the vendor folder above it stays
    }
    const std::string key = ProductKey();
    const std::string path = ReadRegistryString(HKEY_CURRENT_USER, key, "Path");
    if (!path.empty()) {
        InstallManifest manifest;
        const bool recorded =
            InstallManifest::Parse(ReadRegistryText(HKEY_CURRENT_USER, key, kManifestValue), manifest);
        // Without a readable manifest the null tells the removal that no record exists.
        const std::vector<std::string> files = RemoveInstalledFiles(path, recorded ? &manifest : nullptr);
        left.insert(left.end(), files.begin(), files.end());
    }
    DeleteRegistryKey(HKEY_CURRENT_USER, key);
    if (RegistryKeyExists(HKEY_CURRENT_USER, key)) {
        left.push_back("HKEY_CURRENT_USER\\" + key);
    }
    return left;
}

std::string UninstallMessage(const std::vector<std::string>& left) {
    std::string text = "アンインストールが完了しました";
    if (left.empty()) {
        return text;
    }
    text += "\n\n次のファイルとフォルダは削除できませんでした（" + std::to_string(left.size()) + "件）：";
    for (std::size_t i = 0; i < left.size() && i < kListedAtMost; ++i) {
        text += "\n" + left[i];
    }
    // With 25 entries, 20 are listed and the last line counts the other 5.
    if (left.size() > kListedAtMost) {
        text += "\n…ほか" + std::to_string(left.size() - kListedAtMost) + "件";
    }
    return text;
}
