// Module path, temporary folder, drives and folder listings.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/src/posix/host_path.h"
#include "platform/src/posix/kernel_object.h"
#include "platform/src/text_codec.h"
#include "platform/testing_kernel.h"
#include "platform/win_kernel.h"

namespace sorine::platform {
namespace {

// Copies `text` with its NUL when it fits; else as much as fits, NUL-terminated, and reports
// the shortage the way each caller's contract wants.
bool CopyOut(const std::string& text, LPSTR buffer, DWORD size) {
    if (buffer == nullptr || size == 0) {
        return false;
    }
    if (text.size() < size) {
        std::memcpy(buffer, text.c_str(), text.size() + 1);
        return true;
    }
    std::memcpy(buffer, text.data(), size - 1);
    buffer[size - 1] = '\0';
    return false;
}

struct FoundEntry {
    std::string cp932_name;
    DWORD attributes;
    std::uint64_t size;
};

class FindObject : public KernelObject {
public:
    std::vector<FoundEntry> entries;
    std::size_t next = 0;
};

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool WildcardMatch(const char* pattern, const char* name) {
    if (*pattern == '\0') {
        return *name == '\0';
    }
    if (*pattern == '*') {
        for (const char* n = name;; ++n) {
            if (WildcardMatch(pattern + 1, n)) {
                return true;
            }
            if (*n == '\0') {
                return false;
            }
        }
    }
    if (*name == '\0') {
        return false;
    }
    if (*pattern == '?' || Lower(*pattern) == Lower(*name)) {
        return WildcardMatch(pattern + 1, name + 1);
    }
    return false;
}

void Fill(const FoundEntry& entry, LPWIN32_FIND_DATAA data) {
    std::memset(data, 0, sizeof *data);
    data->dwFileAttributes = entry.attributes;
    data->nFileSizeHigh = static_cast<DWORD>(entry.size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(entry.size);
    std::size_t n = std::min<std::size_t>(entry.cp932_name.size(), MAX_PATH - 1);
    std::memcpy(data->cFileName, entry.cp932_name.data(), n);
}

}  // namespace
}  // namespace sorine::platform

using namespace sorine::platform;

DWORD GetModuleFileNameA(HMODULE /*module*/, LPSTR buffer, DWORD size) {
    std::string folder = ProgramFolder();
    std::string path = ToWindowsPath(folder == "/" ? "/" + ProgramFileName()
                                                    : folder + "/" + ProgramFileName());
    if (!CopyOut(path, buffer, size)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    return static_cast<DWORD>(path.size());
}

HMODULE GetModuleHandleA(LPCSTR /*name*/) {
    // One module per program; any non-empty value serves as its instance handle.
    static char module_tag;
    return reinterpret_cast<HMODULE>(&module_tag);
}

DWORD GetTempPathA(DWORD size, LPSTR buffer) {
    const char* tmp = std::getenv("TMPDIR");
    std::string host = (tmp != nullptr && tmp[0] == '/') ? tmp : "/tmp";
    std::string path = ToWindowsPath(host);
    if (path.empty() || path.back() != '\\') {
        path += '\\';
    }
    if (path.size() >= size || buffer == nullptr) {
        return static_cast<DWORD>(path.size() + 1);
    }
    CopyOut(path, buffer, size);
    return static_cast<DWORD>(path.size());
}

DWORD GetLogicalDrives() {
    DWORD mask = 0;
    for (const Drive& drive : Drives()) {
        mask |= 1u << (drive.letter - 'A');
    }
    return mask;
}

UINT GetDriveTypeA(LPCSTR root) {
    if (root == nullptr || root[0] == '\0' || root[1] != ':') {
        return DRIVE_NO_ROOT_DIR;
    }
    char letter = static_cast<char>(root[0] & ~0x20);
    for (const Drive& drive : Drives()) {
        if (drive.letter == letter) {
            return DRIVE_FIXED;
        }
    }
    return DRIVE_NO_ROOT_DIR;
}

BOOL GetDiskFreeSpaceExA(LPCSTR folder, PULARGE_INTEGER free_to_caller, PULARGE_INTEGER total,
                         PULARGE_INTEGER total_free) {
    auto host = folder != nullptr ? ToHostPath(folder) : std::nullopt;
    struct statvfs vfs;
    if (!host || ::statvfs(host->c_str(), &vfs) != 0) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    auto unit = static_cast<ULONGLONG>(vfs.f_frsize);
    if (free_to_caller != nullptr) {
        free_to_caller->QuadPart = static_cast<ULONGLONG>(vfs.f_bavail) * unit;
    }
    if (total != nullptr) {
        total->QuadPart = static_cast<ULONGLONG>(vfs.f_blocks) * unit;
    }
    if (total_free != nullptr) {
        total_free->QuadPart = static_cast<ULONGLONG>(vfs.f_bfree) * unit;
    }
    return TRUE;
}

HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data) {
    if (pattern == nullptr || data == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    // The folder part goes through the path rule; the last component is the pattern.
    std::string utf8 = Cp932ToUtf8(pattern);
    std::replace(utf8.begin(), utf8.end(), '\\', '/');
    std::size_t slash = utf8.rfind('/');
    std::string mask = slash == std::string::npos ? utf8 : utf8.substr(slash + 1);
    std::string host_folder = ".";
    if (slash != std::string::npos) {
        auto host = ToHostPath(Utf8ToCp932(utf8.substr(0, slash + 1)));
        if (!host) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return INVALID_HANDLE_VALUE;
        }
        host_folder = host->empty() ? "/" : *host;
    }
    bool all = mask == "*.*" || mask == "*";
    DIR* dir = ::opendir(host_folder.c_str());
    if (dir == nullptr) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    auto find = std::make_shared<FindObject>();
    while (dirent* entry = ::readdir(dir)) {
        if (!all && !WildcardMatch(mask.c_str(), entry->d_name)) {
            continue;
        }
        std::string full = host_folder + (host_folder.back() == '/' ? "" : "/") + entry->d_name;
        struct stat st;
        if (::stat(full.c_str(), &st) != 0) {
            continue;
        }
        DWORD attributes = S_ISDIR(st.st_mode)        ? FILE_ATTRIBUTE_DIRECTORY
                           : (st.st_mode & S_IWUSR) ? FILE_ATTRIBUTE_NORMAL
                                                    : FILE_ATTRIBUTE_READONLY;
        find->entries.push_back({Utf8ToCp932(entry->d_name), attributes,
                                 S_ISDIR(st.st_mode) ? 0 : static_cast<std::uint64_t>(st.st_size)});
    }
    ::closedir(dir);
    if (find->entries.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::sort(find->entries.begin(), find->entries.end(),
              [](const FoundEntry& a, const FoundEntry& b) { return a.cp932_name < b.cp932_name; });
    Fill(find->entries[0], data);
    find->next = 1;
    return AddHandle(find);
}

BOOL FindNextFileA(HANDLE handle, LPWIN32_FIND_DATAA data) {
    auto find = FindHandleAs<FindObject>(handle);
    if (!find || data == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (find->next >= find->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    Fill(find->entries[find->next++], data);
    return TRUE;
}

BOOL FindClose(HANDLE handle) {
    if (!FindHandleAs<FindObject>(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return RemoveHandle(handle) ? TRUE : FALSE;
}

namespace sorine::testing {

void SetProgramFolder(const std::string& host_folder) {
    sorine::platform::SetProgramFolderOverride(host_folder);
}

std::string WindowsPath(const std::string& host_path) {
    return sorine::platform::ToWindowsPath(host_path);
}

}  // namespace sorine::testing
