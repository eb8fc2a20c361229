// Private to platform/src: the meeting of the system's Windows-form CP932 paths and the host's
// UTF-8 paths, both ways, plus the program folder and the drive table.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sorine::platform {

// CP932 decoded first (so a trail byte 0x5C never splits a character), '\' to '/', a drive
// letter to its host root, then each existing component found without regard to ASCII case.
// The components from the first missing one on are kept as given, so new files can be made.
// A final "X.lnk" is "X.desktop" (shell links are desktop entries).
// A final "X.exe" that does not exist resolves to "X" when that exists. No value for a drive
// letter that names no drive.
std::optional<std::string> ToHostPath(std::string_view windows_path);

// The form the layer hands out: the home folder as "C:\", anything else rooted ("\opt\x").
std::string ToWindowsPath(const std::string& host_path);

// The home folder without a trailing '/' ("" when it is the root).
std::string HomeFolder();

// The XDG base folders: $XDG_CONFIG_HOME and $XDG_DATA_HOME when they are absolute, else
// ~/.config and ~/.local/share. No trailing '/'.
std::string ConfigHome();
std::string DataHome();

// Host path of the folder of the running program (or the tests' override), no trailing '/'.
std::string ProgramFolder();
void SetProgramFolderOverride(const std::string& host_folder);
// File name of the running executable.
std::string ProgramFileName();

// Drive letters and the host folders they stand for: C is the home folder, further letters
// the other mounted disk file systems, in mount-point order.
struct Drive {
    char letter;
    std::string root;
};
std::vector<Drive> Drives();

bool AsciiCaseEqual(std::string_view a, std::string_view b);

}  // namespace sorine::platform
