// The installer's settings from config.txt in setup.dat, the source and install folders, and
// the path functions built on them. Filled once at start-up, before any dialog opens.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct SetupButton {
    std::string caption;
    int x = 0, y = 0, width = 0, height = 0;
};

struct RegistryPair {
    std::string name;
    std::string value;  // may hold "%path", replaced by the install folder when written
};

enum SetupButtonIndex { BUTTON_PLAY, BUTTON_SETUP, BUTTON_UNINSTALL, BUTTON_EXIT };

struct SetupConfig {
    static constexpr std::size_t kMaxRegistryValues = 32;

    std::string caption;
    std::string vendor;
    std::string product;
    std::string const_path;
    std::vector<RegistryPair> registry_values;
    // 64 bits: a size above 4 GiB must neither wrap nor turn negative.
    std::uint64_t install_size = 0;
    std::string call_exe;
    int window_width = 0;
    int window_height = 0;
    std::string background;
    std::string pathslctdlg_image;
    std::string inst_bg;
    std::array<SetupButton, 4> buttons;
    std::string source_folder;   // ends with a backslash
    std::string install_folder;  // ends with a backslash
    // Folders the folder dialog made for the install folder (itself included), shallowest
    // first: uninstall removes them again when they are empty.
    std::vector<std::string> made_install_folders;
    // config.txt was read whole; without it only EXIT is offered.
    bool read_ok = false;
};

// The process-wide settings.
SetupConfig& InstallerConfig();
// Back to the empty settings (tests).
void ResetSetupConfig();

namespace setup {

constexpr bool IsLineEnd(unsigned char c) { return c == '\r' || c == '\n' || c == ';' || c == '\0'; }
constexpr bool IsTokenSeparator(unsigned char c) { return c == ' ' || c == '\t' || c == ',' || IsLineEnd(c); }
constexpr bool IsSjisLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFE); }

// Longest line and token kept; longer ones are cut at a character boundary.
constexpr std::size_t kMaxLine = 1024;
constexpr std::size_t kMaxToken = 512;
constexpr std::size_t kMaxTokens = 12;

}  // namespace setup

// Every `search` replaced by `value`, the search going on after each replacement (so a value
// that holds `search` cannot loop).
void ReplaceEvery(std::string& text, const std::string& search, const std::string& value);

void SetSourceFolder(const std::string& text);
// Source (install) folder + name; a leading backslash of the name is dropped first.
std::string SourcePath(const std::string& name);
std::string InstallPath(const std::string& name);
// Folder, a backslash unless the name starts with one, and the name.
std::string PathJoin(const std::string& folder, const std::string& name);

// Reads config.txt from SourcePath("setup.dat") into InstallerConfig(); false after a failure's box.
bool ReadSetupConfig();
// Parses a whole config.txt text (ReadSetupConfig's steps 3 and 4).
void ParseSetupConfigText(const char* text);
// Copies one line (up to CR, LF or the end; a Shift-JIS pair kept whole) and returns the
// bytes consumed from `source`.
std::size_t ReadTextLine(std::string& destination, const char* source);
void ParseConfigLine(const std::string& key, const char* rest);
std::size_t SplitValueTokens(const char* text, std::vector<std::string>& tokens);
void AddRegistryValue(const std::string& name, const std::string& value);

// vendor and product name a registry key and a menu folder: no separators, no ':', not empty,
// not "." or "..", no control bytes.
bool IsSafeFolderName(const std::string& name);
// config.txt was read and vendor and product are safe: the installer may offer more than EXIT.
bool SetupUsable();

// An install-script or call_exe name: relative, no drive, no "." or ".." component, no
// empty component, no control bytes.
bool IsSafeRelativeName(const std::string& name);
// `path` (Windows form) lies inside `folder`, after "..", "." and links are resolved.
bool PathIsInside(const std::string& folder, const std::string& path);
