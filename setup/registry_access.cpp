/*
 * Gives the installer single-shot registry access: the functions that open a key do one job on it
 * and close it before returning, so no handle outlives a call. A failed read comes back as an
 * empty string, so callers cannot tell a missing value from an empty one. The product key's path
 * is built from the current settings, so these have to be filled first.
 */
#include "setup/registry_access.h"

#include <vector>

#include "setup/setup_config.h"

const char* const kShellFoldersKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

std::string ProductKey() { return "Software\\" + InstallerConfig().vendor + "\\" + InstallerConfig().product; }

// True means that the key opens with full access; one that exists but refuses that access gives
// false.
bool RegistryKeyExists(HKEY root, const std::string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

// The result is dropped, so a missing key passes silently.
void DeleteRegistryKey(HKEY root, const std::string& path) { RegDeleteKeyA(root, path.c_str()); }

namespace {

// Stored data may or may not include its terminating zero; "abc" gives the same text with size 3
// or 4.
std::string AsText(const BYTE* data, DWORD size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = text.find('\0');
    return nul == std::string::npos ? text : text.substr(0, nul);
}

}  // namespace

std::string ReadRegistryString(HKEY root, const std::string& path, const std::string& name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) {
        return std::string();
    }
    BYTE buffer[1024];
    DWORD size = sizeof buffer;
    DWORD type = 0;
    const LONG result = RegQueryValueExA(key, name.c_str(), nullptr, &type, buffer, &size);
    RegCloseKey(key);
    return result == ERROR_SUCCESS ? AsText(buffer, size) : std::string();
}

std::string ReadRegistryText(HKEY root, const std::string& path, const std::string& name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) {
        return std::string();
    }
    // The first query, without a buffer, only asks for the size; the second fetches the data.
    DWORD size = 0;
    std::string text;
    if (RegQueryValueExA(key, name.c_str(), nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
        // The extra byte keeps the buffer non-empty for a value of size 0.
        std::vector<BYTE> buffer(size + 1);
        if (RegQueryValueExA(key, name.c_str(), nullptr, nullptr, buffer.data(), &size) == ERROR_SUCCESS) {
            text = AsText(buffer.data(), size);
        }
    }
    RegCloseKey(key);
    return text;
}

bool WriteRegistryString(HKEY root, const std::string& path, const std::string& name, const std::string& value) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS &&
        RegCreateKeyExA(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
        return false;
    }
    const LONG result = RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                       static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}
