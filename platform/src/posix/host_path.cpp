/*
 * Translates paths between the two forms and finds the folders both directions depend on.
 * ToHostPath takes a drive's root from Drives and then lets ResolveCase walk the path, which lists
 * a folder only where the exact name is missing. ToWindowsPath needs nothing but HomeFolder.
 * Environment variables and the mount table are read again on each use, so results follow changes
 * to them, while the executable's path is kept after the first request. The program folder
 * override is shared between threads and guarded by a mutex.
 */
#include "platform/src/posix/host_path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <mutex>

#include "platform/src/text_codec.h"

namespace sorine::platform {
namespace {

std::mutex g_override_mutex;
// Empty means no override. Read and written only under g_override_mutex.
std::string g_program_folder_override;

// lstat lets a dangling link count as existing, so its name is taken as it stands.
bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string JoinHost(const std::string& folder, const std::string& name) {
    // An empty folder stands for the start of a relative path; a slash here would make the path
    // absolute.
    if (folder.empty()) {
        return name;
    }
    if (folder.back() == '/') {
        return folder + name;
    }
    return folder + "/" + name;
}

// The entry of `folder` equal to `name` without regard to case; among several the first in
// byte order, so the answer does not depend on the directory's order.
std::optional<std::string> FindWithoutCase(const std::string& folder, const std::string& name) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) {
        return std::nullopt;
    }
    std::optional<std::string> found;
    while (dirent* entry = ::readdir(dir)) {
        std::string candidate = entry->d_name;
        if (AsciiCaseEqual(candidate, name) && (!found || candidate < *found)) {
            found = candidate;
        }
    }
    ::closedir(dir);
    return found;
}

// Rebuilds the path one component at a time, correcting the case against what is on disk. If /data
// exists but has no entry like New, "/Data/New/a.txt" becomes "/data/New/a.txt".
std::string ResolveCase(const std::string& path) {
    std::string current = (!path.empty() && path[0] == '/') ? "/" : "";
    bool existing = true;
    std::size_t pos = 0;
    // The last component ends at path.size(), which moves `pos` one past it and ends the loop.
    // Empty components are skipped, so doubled slashes collapse into one.
    while (pos <= path.size()) {
        std::size_t slash = path.find('/', pos);
        if (slash == std::string::npos) {
            slash = path.size();
        }
        std::string component = path.substr(pos, slash - pos);
        pos = slash + 1;
        if (component.empty()) {
            continue;
        }
        std::string next = JoinHost(current, component);
        // An exact name wins over one that differs in case and saves reading the folder. After the
        // first component without a match nothing below can exist, so the lookups stop.
        if (existing && component != "." && component != ".." && !Exists(next)) {
            if (auto match = FindWithoutCase(current, component)) {
                next = JoinHost(current, *match);
            } else {
                existing = false;
            }
        }
        current = next;
    }
    // The loop drops a final slash, so it is put back for callers that passed a folder.
    if (path.size() > 1 && path.back() == '/' && current.back() != '/') {
        current += '/';
    }
    return current;
}

// The mount table writes blanks inside a field as a backslash and three octal digits, because
// blanks separate its fields. "\040" gives 4 * 8 + 0 = 32, a space.
std::string DecodeMountField(const std::string& field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            int v = 0;
            bool ok = true;
            for (std::size_t k = 1; k <= 3; ++k) {
                char c = field[i + k];
                ok = ok && c >= '0' && c <= '7';
                v = v * 8 + (c - '0');
            }
            // Anything but three octal digits is copied as it stands, beginning with the
            // backslash; the value computed from it is dropped.
            if (ok) {
                out.push_back(static_cast<char>(v));
                i += 3;
                continue;
            }
        }
        out.push_back(field[i]);
    }
    return out;
}

bool UnderSystemFolder(const std::string& mount) {
    static const char* const kSkipped[] = {"/boot", "/proc", "/sys", "/dev", "/run", "/snap"};
    for (const char* skipped : kSkipped) {
        std::string s = skipped;
        // The added slash limits the match to whole components: /dev/shm is under /dev, /devel is
        // not.
        if (mount == s || mount.compare(0, s.size() + 1, s + "/") == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool AsciiCaseEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    std::string h = (home != nullptr && home[0] == '/') ? home : "/";
    // The loop may empty the string, which is how a home at the root becomes "". Callers can then
    // append "/name" without doubling the slash.
    while (!h.empty() && h.back() == '/') {
        h.pop_back();
    }
    return h;
}

namespace {

std::string XdgFolder(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    std::string folder = (value != nullptr && value[0] == '/') ? value : HomeFolder() + fallback;
    // Unlike HomeFolder, this keeps a lone "/", so the result is never empty.
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return folder;
}

}  // namespace

std::string ConfigHome() { return XdgFolder("XDG_CONFIG_HOME", "/.config"); }
std::string DataHome() { return XdgFolder("XDG_DATA_HOME", "/.local/share"); }

std::vector<Drive> Drives() {
    // C must stay the first element, since drives[0].root is compared below to keep the home
    // folder from getting a second letter.
    std::vector<Drive> drives{{'C', HomeFolder().empty() ? "/" : HomeFolder()}};
    std::ifstream mounts("/proc/self/mounts");
    std::vector<std::string> roots;
    std::string device, mount, rest;
    while (mounts >> device >> mount && std::getline(mounts, rest)) {
        mount = DecodeMountField(mount);
        // Only mounts backed by a device node get a letter. The root mount gets none of its own.
        if (device.compare(0, 5, "/dev/") != 0 || mount == "/" || UnderSystemFolder(mount) ||
            mount == drives[0].root) {
            continue;
        }
        if (std::find(roots.begin(), roots.end(), mount) == roots.end()) {
            roots.push_back(mount);
        }
    }
    // Letters follow the sorted mount points: /mnt/a and /mnt/b become D and E. A new mount that
    // sorts earlier shifts the letters after it, so a letter is not a lasting name.
    std::sort(roots.begin(), roots.end());
    char letter = 'D';
    for (const std::string& root : roots) {
        // D to Z gives 23 letters; mount points beyond that are left out.
        if (letter > 'Z') {
            break;
        }
        drives.push_back({letter++, root});
    }
    return drives;
}

std::optional<std::string> ToHostPath(std::string_view windows_path) {
    std::string path = Cp932ToUtf8(windows_path);
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.size() >= 2 && path[1] == ':' &&
        ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
        char letter = static_cast<char>(path[0] & ~0x20);
        std::optional<std::string> root;
        for (const Drive& drive : Drives()) {
            if (drive.letter == letter) {
                root = drive.root;
            }
        }
        if (!root) {
            return std::nullopt;
        }
        std::string rest = path.substr(2);
        // With the home at /home/u, both "C:\a" and "C:a" give /home/u/a, so a path without a
        // slash after the colon counts from the drive's root. A root of "/" is dropped to avoid a
        // double slash.
        path = (root == "/" ? "" : *root) + (rest.empty() || rest[0] != '/' ? "/" : "") + rest;
    }
    // Shell links are desktop entries here, so every file function meets them by their ".lnk"
    // name: the writer makes the ".desktop" file and DeleteFileA of the ".lnk" removes it.
    if (path.size() > 4 && AsciiCaseEqual(std::string_view(path).substr(path.size() - 4), ".lnk")) {
        // The ending changes before ResolveCase runs, so the search without regard to case looks
        // for the desktop entry.
        path = path.substr(0, path.size() - 4) + ".desktop";
    }
    std::string resolved = ResolveCase(path);
    if (!Exists(resolved) && resolved.size() > 4 &&
        AsciiCaseEqual(std::string_view(resolved).substr(resolved.size() - 4), ".exe")) {
        // The name without its ending needs a search of its own: for "TOOL.EXE" the first pass
        // found nothing, while this one can find "tool". If neither exists, the path with ".exe"
        // is returned so that it can be created.
        std::string bare = ResolveCase(resolved.substr(0, resolved.size() - 4));
        if (Exists(bare)) {
            return bare;
        }
    }
    return resolved;
}

std::string ToWindowsPath(const std::string& host_path) {
    std::string home = HomeFolder();
    std::string out;
    // An empty home means the root, so every path then lies on C. The added slash keeps /home/u2
    // from passing for a folder inside /home/u.
    if (host_path == home || home.empty() ||
        host_path.compare(0, home.size() + 1, home + "/") == 0) {
        std::string rest = host_path.substr(home.size());
        // The home folder itself leaves an empty rest and becomes "C:\", not a bare "C:".
        out = "C:" + (rest.empty() || rest[0] != '/' ? "/" + rest : rest);
    } else {
        out = host_path;
    }
    std::replace(out.begin(), out.end(), '/', '\\');
    return Utf8ToCp932(out);
}

// The program's file, read once: every joined path asks for it, and a process's executable
// does not change while it runs.
static const std::string& ExecutablePath() {
    static const std::string path = [] {
        char buf[4096];
        // readlink writes no NUL, so the string is built from the returned length. On failure it
        // stays empty, and the callers fall back to "." and "program".
        const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
        return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
    }();
    return path;
}

std::string ProgramFolder() {
    {
        std::lock_guard<std::mutex> lock(g_override_mutex);
        if (!g_program_folder_override.empty()) {
            return g_program_folder_override;
        }
    }
    const std::string& exe = ExecutablePath();
    if (exe.empty()) {
        return ".";
    }
    std::size_t slash = exe.rfind('/');
    // An executable directly in the root has its only slash at 0, where substr would give an empty
    // folder.
    return slash == 0 ? "/" : exe.substr(0, slash);
}

void SetProgramFolderOverride(const std::string& host_folder) {
    std::lock_guard<std::mutex> lock(g_override_mutex);
    g_program_folder_override = host_folder;
    while (g_program_folder_override.size() > 1 && g_program_folder_override.back() == '/') {
        g_program_folder_override.pop_back();
    }
}

// The override does not reach this name; it replaces the folder alone.
std::string ProgramFileName() {
    const std::string& exe = ExecutablePath();
    if (exe.empty()) {
        return "program";
    }
    return exe.substr(exe.rfind('/') + 1);
}

}  // namespace sorine::platform
