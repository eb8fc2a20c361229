// Module path, temporary folder, drives and folder listings.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <limits.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <mutex>
#include <optional>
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
    // CopyOut returns false both for a missing buffer, which it leaves untouched, and for a short
    // one. A caller that must tell the two apart has to test the buffer itself.
    if (buffer == nullptr || size == 0) {
        return false;
    }
    // The comparison is strict because the NUL needs a byte too: a text of 5 characters fits a
    // buffer of 6 but not one of 5, which receives 4 characters and the NUL.
    if (text.size() < size) {
        std::memcpy(buffer, text.c_str(), text.size() + 1);
        return true;
    }
    std::memcpy(buffer, text.data(), size - 1);
    buffer[size - 1] = '\0';
    return false;
}

// One listed name with the facts Fill needs, taken while the folder is read, so that handing it
// out later touches no file.
struct FoundEntry {
    std::string cp932_name;
    DWORD attributes;
    std::uint64_t size;
};

// The state behind a search handle: a finished, sorted listing and the index of the entry
// FindNextFileA hands out next.
class FindObject : public KernelObject {
public:
    std::vector<FoundEntry> entries;
    std::size_t next = 0;
};

// Folds ASCII capitals only; every other byte, including the bytes of a multi-byte UTF-8
// character, passes through unchanged.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Matches the whole name recursively, one pattern character at a time, without regard to ASCII
// case. For "*.txt" and "A.TXT" the star first tries to take nothing, fails on 'A' against '.',
// then takes "A" and the rest matches.
bool WildcardMatch(const char* pattern, const char* name) {
    if (*pattern == '\0') {
        return *name == '\0';
    }
    if (*pattern == '*') {
        // The test of `n` at its terminating NUL comes after the attempt, so a star at the end of
        // the pattern can also match an empty remainder.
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

// Clearing the structure first also supplies the NUL of cFileName, since at most MAX_PATH - 1
// bytes are copied over it. The size is split in two halves: 0x100000005 gives high 1 and low 5.
void Fill(const FoundEntry& entry, LPWIN32_FIND_DATAA data) {
    std::memset(data, 0, sizeof *data);
    data->dwFileAttributes = entry.attributes;
    data->nFileSizeHigh = static_cast<DWORD>(entry.size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(entry.size);
    std::size_t n = std::min<std::size_t>(entry.cp932_name.size(), MAX_PATH - 1);
    std::memcpy(data->cFileName, entry.cp932_name.data(), n);
}


std::mutex g_fake_mutex;
// No value means the real drives are used; a value replaces them entirely in the drive functions
// below.
std::optional<std::vector<sorine::testing::FakeDrive>> g_fake_drives;

// Returns a copy, so callers walk the table without holding the lock while SetFakeDrives may
// replace it.
std::optional<std::vector<sorine::testing::FakeDrive>> FakeDriveTable() {
    std::lock_guard<std::mutex> lock(g_fake_mutex);
    return g_fake_drives;
}

bool IsOneOf(const std::string& value, std::initializer_list<const char*> list) {
    for (const char* item : list) {
        if (value == item) {
            return true;
        }
    }
    return false;
}

// The kernel's own answer for a block device (a partition asks its disk).
bool DeviceIsRemovable(const std::string& device) {
    // Mounts without a device node, such as one whose device field reads "tmpfs", have no
    // removable flag to ask for.
    if (device.compare(0, 5, "/dev/") != 0) {
        return false;
    }
    char resolved[PATH_MAX];
    // Device names may be links, as those under /dev/mapper are, while sysfs lists the kernel's
    // own name; the link is therefore followed before the last component is taken.
    std::string name = ::realpath(device.c_str(), resolved) != nullptr ? resolved : device;
    name = name.substr(name.rfind('/') + 1);
    // A whole disk has the flag in its own folder. A partition has none, but its sysfs entry is a
    // link into the disk's folder, so ".." from sda1 arrives at sda and finds the disk's flag.
    for (const std::string& flag : {"/sys/class/block/" + name + "/removable",
                                    "/sys/class/block/" + name + "/../removable"}) {
        std::ifstream in(flag);
        int value = 0;
        if (in >> value) {
            return value != 0;
        }
    }
    return false;
}

// The mount that holds `folder`: the longest mount point that is a prefix of it.
UINT DriveTypeOfFolder(const std::string& folder) {
    char resolved[PATH_MAX];
    // Links in the folder's path are resolved first, because the mount table has to be compared
    // with the place where the folder really lies.
    std::string path = ::realpath(folder.c_str(), resolved) != nullptr ? resolved : folder;
    std::ifstream mounts("/proc/self/mounts");
    std::string device, mount, type, rest, best_device, best_type;
    std::size_t best = 0;
    bool found = false;
    // The getline swallows the options and numbers at the end of the line, so the next round
    // starts at a device field again.
    while (mounts >> device >> mount >> type && std::getline(mounts, rest)) {
        // The root mount is shortened to "" so that m + "/" is "/", a prefix of every absolute
        // path. The added slash keeps a mount at /mnt/us from claiming /mnt/usb/a.
        std::string m = mount == "/" ? "" : mount;
        bool holds = path == mount || path.compare(0, m.size() + 1, m + "/") == 0;
        // With / and /mnt/usb both holding /mnt/usb/a, length 8 beats length 0. On equal lengths
        // the later line wins, because a later mount on the same point covers the earlier one.
        if (holds && (!found || m.size() >= best)) {
            best = m.size();
            best_device = device;
            best_type = type;
            found = true;
        }
    }
    if (!found) {
        return DRIVE_UNKNOWN;
    }
    return sorine::testing::DriveTypeOfFileSystem(best_type, DeviceIsRemovable(best_device));
}

}  // namespace
}  // namespace sorine::platform

using namespace sorine::platform;

// Returns the length without the NUL on success. On a shortage it returns `size` itself, with the
// cut text left in the buffer, so a caller recognises truncation by a result equal to the size it
// passed.
DWORD GetModuleFileNameA(HMODULE /*module*/, LPSTR buffer, DWORD size) {
    std::string folder = ProgramFolder();
    // ProgramFolder has no trailing slash except when it is the root, where adding another would
    // double it.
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

// The result counts the NUL only when the buffer is too small. If the path comes out as "\tmp\", a
// size of 5 returns 6 and writes nothing, while a size of 6 copies it and returns 5.
DWORD GetTempPathA(DWORD size, LPSTR buffer) {
    const char* tmp = std::getenv("TMPDIR");
    // A relative TMPDIR is ignored, since its meaning would change with the current folder.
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

// Makes or reuses a folder named after the user id below the temporary folder. Returns 0 with the
// last error set when that fails; otherwise it follows the length rule of GetTempPathA.
DWORD GetPrivateTempPathA(DWORD size, LPSTR buffer) {
    const char* tmp = std::getenv("TMPDIR");
    std::string host = (tmp != nullptr && tmp[0] == '/') ? tmp : "/tmp";
    while (host.size() > 1 && host.back() == '/') {
        host.pop_back();
    }
    host += "/corvane_sorine-" + std::to_string(::getuid());
    // An existing entry is no failure yet: mkdir does not say what the entry is or who owns it, so
    // the checks that follow decide.
    if (::mkdir(host.c_str(), 0700) != 0 && errno != EEXIST) {
        SetLastErrorFromErrno(errno);
        return 0;
    }
    // Someone else's folder, or a link planted in its place, is never used.
    struct stat st;
    // lstat describes a link itself rather than its target, so a link to a folder fails the
    // S_ISDIR test even when the target belongs to the user.
    if (::lstat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    // 0077 covers all rights of group and others. A folder left at 0755 has 0055 of them set and
    // is narrowed to 0700; one that cannot be narrowed is refused.
    if ((st.st_mode & 0077) != 0 && ::chmod(host.c_str(), 0700) != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    std::string path = ToWindowsPath(host) + "\\";
    if (path.size() >= size || buffer == nullptr) {
        return static_cast<DWORD>(path.size() + 1);
    }
    CopyOut(path, buffer, size);
    return static_cast<DWORD>(path.size());
}

DWORD GetLogicalDrives() {
    DWORD mask = 0;
    if (auto fake = FakeDriveTable()) {
        for (const auto& drive : *fake) {
            // Bit 0 stands for A, so drives C and D give 4 + 8 = 12. The shift relies on the
            // letter being a capital.
            mask |= 1u << (drive.letter - 'A');
        }
        return mask;
    }
    for (const Drive& drive : Drives()) {
        mask |= 1u << (drive.letter - 'A');
    }
    return mask;
}

// Looks only at the first two characters, so "d:" and "D:\x" ask about the same drive. The test
// for an empty string comes before root[1] is read.
UINT GetDriveTypeA(LPCSTR root) {
    if (root == nullptr || root[0] == '\0' || root[1] != ':') {
        return DRIVE_NO_ROOT_DIR;
    }
    // Clearing bit 0x20 turns a small ASCII letter into its capital: 'c' is 0x63 and becomes 0x43,
    // 'C'.
    char letter = static_cast<char>(root[0] & ~0x20);
    if (auto fake = FakeDriveTable()) {
        for (const auto& drive : *fake) {
            if (drive.letter == letter) {
                return drive.type;
            }
        }
        // A letter missing from the fake table does not fall back to the real drives.
        return DRIVE_NO_ROOT_DIR;
    }
    for (const Drive& drive : Drives()) {
        if (drive.letter == letter) {
            // The type is that of the file system holding the drive's root, so C reports on
            // whatever mount the home folder lies in.
            return DriveTypeOfFolder(drive.root);
        }
    }
    return DRIVE_NO_ROOT_DIR;
}

BOOL GetDiskFreeSpaceExA(LPCSTR folder, PULARGE_INTEGER free_to_caller, PULARGE_INTEGER total,
                         PULARGE_INTEGER total_free) {
    // With fake drives, every requested figure is the drive's free_bytes, and a path without a
    // drive letter counts as C. A drive marked free_space_fails ends in the same error as an
    // unknown letter.
    if (auto fake = FakeDriveTable()) {
        char letter = folder != nullptr && folder[0] != '\0' && folder[1] == ':'
                          ? static_cast<char>(folder[0] & ~0x20) : 'C';
        for (const auto& drive : *fake) {
            if (drive.letter == letter && !drive.free_space_fails) {
                for (PULARGE_INTEGER out : {free_to_caller, total, total_free}) {
                    if (out != nullptr) {
                        out->QuadPart = drive.free_bytes;
                    }
                }
                return TRUE;
            }
        }
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    auto host = folder != nullptr ? ToHostPath(folder) : std::nullopt;
    struct statvfs vfs;
    if (!host || ::statvfs(host->c_str(), &vfs) != 0) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    // statvfs counts its blocks in units of f_frsize. Widening before the multiplication matters:
    // 2,000,000 blocks of 4096 bytes are 8,192,000,000 bytes, more than 32 bits hold.
    auto unit = static_cast<ULONGLONG>(vfs.f_frsize);
    if (free_to_caller != nullptr) {
        // f_bavail leaves out the blocks reserved for privileged processes, while f_bfree below
        // includes them, so the caller's figure can be smaller than total_free.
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

// Reads and sorts the whole folder at once, returns the first entry and keeps the rest behind the
// handle. Files made or removed afterwards therefore do not change a running search.
HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data) {
    if (pattern == nullptr || data == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    // The folder part goes through the path rule; the last component is the pattern.
    std::string utf8 = Cp932ToUtf8(pattern);
    std::replace(utf8.begin(), utf8.end(), '\\', '/');
    std::size_t slash = utf8.rfind('/');
    // "C:\data\*.txt" splits into the folder "C:/data/" and the mask "*.txt". Without any slash
    // the whole text is the mask and the current folder is searched.
    std::string mask = slash == std::string::npos ? utf8 : utf8.substr(slash + 1);
    std::string host_folder = ".";
    if (slash != std::string::npos) {
        // ToHostPath expects CP932, hence the conversion back. The slash stays on the folder part,
        // so the root of a drive remains "C:/".
        auto host = ToHostPath(Utf8ToCp932(utf8.substr(0, slash + 1)));
        if (!host) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return INVALID_HANDLE_VALUE;
        }
        host_folder = host->empty() ? "/" : *host;
    }
    // "*.*" has to be treated apart because WildcardMatch would demand a dot and miss a name like
    // README.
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
        struct stat link;
        bool is_link = ::lstat(full.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
        // stat follows links, so size and folder status are those of the target. An entry that
        // vanished since readdir named it is left out.
        if (::stat(full.c_str(), &st) != 0) {
            if (!is_link) {
                continue;
            }
            st = link;  // a dangling link is still an entry
        }
        // The folder test comes first, and for other entries only the owner's write bit decides
        // between normal and read-only.
        DWORD attributes = S_ISDIR(st.st_mode)        ? FILE_ATTRIBUTE_DIRECTORY
                           : (st.st_mode & S_IWUSR) ? FILE_ATTRIBUTE_NORMAL
                                                    : FILE_ATTRIBUTE_READONLY;
        if (is_link) {
            // Replaces the attributes instead of adding to them, because FILE_ATTRIBUTE_NORMAL is
            // valid only on its own.
            attributes = FILE_ATTRIBUTE_REPARSE_POINT | (S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : 0);
        }
        find->entries.push_back({Utf8ToCp932(entry->d_name), attributes,
                                 S_ISDIR(st.st_mode) ? 0 : static_cast<std::uint64_t>(st.st_size)});
    }
    ::closedir(dir);
    if (find->entries.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // readdir promises no order; sorting by the CP932 bytes makes the listing repeatable.
    std::sort(find->entries.begin(), find->entries.end(),
              [](const FoundEntry& a, const FoundEntry& b) { return a.cp932_name < b.cp932_name; });
    Fill(find->entries[0], data);
    // Entry 0 has just been handed out, so the first FindNextFileA starts at 1.
    find->next = 1;
    return AddHandle(find);
}

BOOL FindNextFileA(HANDLE handle, LPWIN32_FIND_DATAA data) {
    auto find = FindHandleAs<FindObject>(handle);
    if (!find || data == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // `next` does not move at the end, so further calls keep answering ERROR_NO_MORE_FILES until
    // the handle is closed.
    if (find->next >= find->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    Fill(find->entries[find->next++], data);
    return TRUE;
}

BOOL FindClose(HANDLE handle) {
    // RemoveHandle drops a handle whatever object it stands for, so the kind is checked here
    // first.
    if (!FindHandleAs<FindObject>(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return RemoveHandle(handle) ? TRUE : FALSE;
}

namespace sorine::testing {

void SetFakeDrives(const std::vector<FakeDrive>& drives) {
    std::lock_guard<std::mutex> lock(g_fake_mutex);
    // An empty list restores the real drives; it does not stand for a machine without any.
    if (drives.empty()) {
        g_fake_drives.reset();
    } else {
        g_fake_drives = drives;
    }
}

// Names are compared exactly. `removable` counts only for the disk file systems: vfat gives
// removable or fixed by it, while tmpfs is a RAM disk either way.
UINT DriveTypeOfFileSystem(const std::string& type, bool removable) {
    if (IsOneOf(type, {"tmpfs", "ramfs", "devtmpfs"})) {
        return DRIVE_RAMDISK;
    }
    if (IsOneOf(type, {"iso9660", "udf"})) {
        return DRIVE_CDROM;
    }
    if (IsOneOf(type, {"nfs", "nfs4", "cifs", "smb3", "smbfs", "9p", "afs", "ceph", "glusterfs",
                       "fuse.sshfs", "fuse.rclone", "fuse.gvfsd-fuse", "davfs", "fuse.davfs2"})) {
        return DRIVE_REMOTE;
    }
    // overlay: a container's root, whose upper layer lies on the host's local disk.
    if (IsOneOf(type, {"ext2", "ext3", "ext4", "xfs", "btrfs", "f2fs", "jfs", "reiserfs", "zfs",
                       "bcachefs", "nilfs2", "vfat", "exfat", "ntfs", "ntfs3", "fuseblk", "hfsplus",
                       "overlay"})) {
        return removable ? DRIVE_REMOVABLE : DRIVE_FIXED;
    }
    return DRIVE_UNKNOWN;
}

// An empty string ends the override, because ProgramFolder then uses the executable's own folder
// again.
void SetProgramFolder(const std::string& host_folder) {
    sorine::platform::SetProgramFolderOverride(host_folder);
}

std::string WindowsPath(const std::string& host_path) {
    return sorine::platform::ToWindowsPath(host_path);
}

}  // namespace sorine::testing
