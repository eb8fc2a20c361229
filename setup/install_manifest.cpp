/*
 * Turns the record of an install into text and back, and uses it to take the install away again.
 * Serialise writes one tagged line per entry and Parse reads them in the same order, which matters
 * because removal walks the folder lists backwards, deepest first. RemoveInstalledFiles first
 * compares the given folder with the recorded one and touches nothing if they differ. It then
 * deletes files before folders, since a folder can only be removed once it is empty.
 */
#include "setup/install_manifest.h"

#include <sstream>

#include "game/engine/text_utils.h"
#include "platform/win32.h"
#include "setup/setup_config.h"

const char* const kManifestValue = "InstallManifest";

namespace {

std::string FullPath(const std::string& path) {
    char buffer[4096];
    const DWORD n = GetFullPathNameA(path.c_str(), sizeof buffer, buffer, nullptr);
    // When the buffer is too small, GetFullPathNameA returns the size it needs, so n is tested
    // against the buffer as well as against zero. Both failures give an empty string.
    return n > 0 && n < sizeof buffer ? std::string(buffer, n) : std::string();
}

std::string WithBackslash(std::string path) {
    // An empty path becomes a lone backslash, which IsDriveRooted rejects, so a failed FullPath
    // ends in refusal.
    if (path.empty() || sorine::FindLastBackslash(path) != path.size() - 1) {
        path += '\\';
    }
    return path;
}

bool IsDriveRooted(const std::string& path) {
    // Clearing bit 0x20 turns a lower-case ASCII letter into upper case: 'c' (0x63) becomes 'C'
    // (0x43).
    const char c = static_cast<char>(path.size() > 0 ? path[0] & ~0x20 : 0);
    return path.size() >= 3 && c >= 'A' && c <= 'Z' && path[1] == ':' && path[2] == '\\';
}

bool IsPlainFolder(const std::string& path) {
    const DWORD a = GetFileAttributesA(path.c_str());
    // Junctions and symbolic links to folders carry the directory attribute too; the reparse
    // attribute tells them apart.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0 && (a & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

// Every folder between `base` and the entry `relative` is a real folder, not a link.
bool ReachableWithoutLinks(const std::string& base, const std::string& relative) {
    // For "data\img\a.png" this tests "data" and then "data\img" below the base. The part after
    // the last backslash is not tested, so a caller that wants it included adds a backslash.
    for (std::size_t i = 0; i < relative.size(); ++i) {
        if (setup::IsSjisLeadByte(static_cast<unsigned char>(relative[i])) && i + 1 < relative.size()) {
            ++i;
        } else if (relative[i] == '\\' && !IsPlainFolder(base + relative.substr(0, i))) {
            return false;
        }
    }
    return true;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

std::string InstallManifest::Serialise() const {
    std::string out = "folder " + folder + "\n";
    for (const std::string& f : made_above) {
        out += "above " + f + "\n";
    }
    for (const std::string& f : folders) {
        out += "dir " + f + "\n";
    }
    for (const std::string& f : files) {
        out += "file " + f + "\n";
    }
    return out;
}

bool InstallManifest::Parse(const std::string& text, InstallManifest& out) {
    InstallManifest m;
    std::istringstream in(text);
    std::string line;
    bool has_folder = false;
    while (std::getline(in, line)) {
        // Splitting at the first blank keeps blanks inside names: "file my save.dat" gives the
        // value "my save.dat". Lines without a blank and unknown tags are skipped.
        const std::size_t blank = line.find(' ');
        if (blank == std::string::npos) {
            continue;
        }
        const std::string tag = line.substr(0, blank);
        const std::string value = line.substr(blank + 1);
        if (tag == "folder") {
            m.folder = value;
            has_folder = true;
        } else if (tag == "above") {
            m.made_above.push_back(value);
        } else if (tag == "dir") {
            m.folders.push_back(value);
        } else if (tag == "file") {
            m.files.push_back(value);
        }
    }
    // out is assigned only on success, so a rejected text leaves the caller's manifest as it was.
    if (!has_folder || m.folder.empty()) {
        return false;
    }
    out = m;
    return true;
}

std::vector<std::string> ProgramWrittenFiles() {
    std::vector<std::string> names = {"syscfg.dat", "gamecfg.dat", "bootlog.txt"};
    for (int i = 0; i < 20; ++i) {
        names.push_back("replay" + std::to_string(i) + ".dat");
    }
    return names;
}

bool IsRemovableInstallFolder(const std::string& path) {
    // Relative names would depend on the current folder; rooted ones outside every drive are
    // the home folder's ancestors or system folders.
    if (!IsDriveRooted(path) || !IsPlainFolder(path)) {
        return false;
    }
    // The resolved form is tested again because dots can climb: "C:\Games\.." looks like a
    // subfolder but resolves to "C:\", three characters long. The shortest accepted form is like
    // "C:\a\", with five.
    const std::string full = WithBackslash(FullPath(path));
    // Below a drive's root: "X:\" and at least one folder. The home folder is "C:\" itself.
    return IsDriveRooted(full) && full.size() > 4;
}

std::vector<std::string> RemoveInstalledFiles(const std::string& given, const InstallManifest* manifest) {
    const std::string path = WithBackslash(given);
    // Both sides are resolved and given a closing backslash, so two spellings that differ only in
    // that or in dot parts still match.
    if (!IsRemovableInstallFolder(path) || manifest == nullptr ||
        WithBackslash(FullPath(manifest->folder)) != WithBackslash(FullPath(path))) {
        return {path};
    }
    std::vector<std::string> left;
    // Deletes one file named relative to the install folder. Names that are refused, or that lead
    // through a link, are reported and left alone. The flag decides whether a link or folder found
    // in the file's place is reported: yes for recorded files, no for the programs' own, which may
    // never have been written.
    const auto remove_file = [&](const std::string& relative, bool report_missing_link) {
        if (!IsSafeRelativeName(relative) || !ReachableWithoutLinks(path, relative)) {
            left.push_back(path + relative);
            return;
        }
        const std::string full = path + relative;
        const DWORD a = GetFileAttributesA(full.c_str());
        if (a == INVALID_FILE_ATTRIBUTES) {
            return;  // already gone
        }
        if ((a & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
            if (report_missing_link) {
                left.push_back(full);
            }
            return;
        }
        if (DeleteFileA(full.c_str()) == FALSE) {
            left.push_back(full);
        }
    };
    for (const std::string& f : manifest->files) {
        remove_file(f, true);
    }
    for (const std::string& f : ProgramWrittenFiles()) {
        remove_file(f, false);
    }
    // Subfolders were recorded after their parents, so the reverse order empties each parent
    // before its turn.
    for (auto it = manifest->folders.rbegin(); it != manifest->folders.rend(); ++it) {
        // The added backslash makes the link test cover the folder itself as well as its parents.
        if (!IsSafeRelativeName(*it) || !ReachableWithoutLinks(path, *it + "\\")) {
            continue;
        }
        const std::string full = path + *it;
        if (IsPlainFolder(full) && RemoveDirectoryA(full.c_str()) == FALSE) {
            left.push_back(full + "\\");
        }
    }
    if (RemoveDirectoryA(path.c_str()) == FALSE && Exists(path)) {
        left.push_back(path);
    }
    // The folders made above it go only when empty and when they really lie above it.
    const std::string full_path = WithBackslash(FullPath(path));
    for (auto it = manifest->made_above.rbegin(); it != manifest->made_above.rend(); ++it) {
        const std::string above = WithBackslash(*it);
        const std::string full_above = WithBackslash(FullPath(above));
        // The closing backslash makes the prefix test stop at whole names: "D:\Games\" lies above
        // "D:\Games\Foo\", but "D:\Gam\" does not. The install folder itself may be in this list;
        // the size test skips it. A folder that still holds something stays and is not reported.
        if (IsRemovableInstallFolder(above) && full_above.size() < full_path.size() &&
            full_path.compare(0, full_above.size(), full_above) == 0) {
            RemoveDirectoryA(above.c_str());
        }
    }
    return left;
}
