// Files on POSIX descriptors, named through the path rule of host_path.h.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/src/posix/host_path.h"
#include "platform/src/posix/kernel_object.h"
#include "platform/win_kernel.h"

namespace sorine::platform {
namespace {

// Owns its descriptor and closes it when the last shared_ptr to the object goes, so code that
// borrows fd() must not close it.
class FileObject : public KernelObject {
public:
    explicit FileObject(int fd) : fd_(fd) {}
    ~FileObject() override { ::close(fd_); }
    int fd() const { return fd_; }

private:
    int fd_;
};

// Sets the last error itself for a null, empty or unmappable name, so callers just return their
// own failure value.
std::optional<std::string> HostPathOrError(LPCSTR name) {
    if (name == nullptr || name[0] == '\0') {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return std::nullopt;
    }
    auto host = ToHostPath(name);
    if (!host) {
        SetLastError(ERROR_PATH_NOT_FOUND);
    }
    return host;
}

// Returns -1 with ERROR_INVALID_HANDLE already set when the handle yields no FileObject.
int FdOf(HANDLE file) {
    auto object = FindHandleAs<FileObject>(file);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return -1;
    }
    return object->fd();
}

// stat follows symbolic links, so a link to a folder counts as a folder. A missing path gives
// false, which leaves the caller's next system call to report the error.
bool IsDirectory(const std::string& host) {
    struct stat st;
    return ::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace
}  // namespace sorine::platform

using namespace sorine::platform;

// Opens in three steps: map access and disposition to open flags, refuse folders, then open and
// wrap the descriptor in a handle. Success also sets the last error, which tells a new file from
// an existing one.
HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD /*share*/, LPSECURITY_ATTRIBUTES /*security*/,
                   DWORD disposition, DWORD /*flags*/, HANDLE template_file) {
    auto host = HostPathOrError(name);
    if (!host) {
        return INVALID_HANDLE_VALUE;
    }
    int flags = O_CLOEXEC;
    bool reads = (access & GENERIC_READ) != 0;
    bool writes = (access & GENERIC_WRITE) != 0;
    // Access with neither generic bit set still opens the file, for reading only.
    flags |= (reads && writes) ? O_RDWR : writes ? O_WRONLY : O_RDONLY;
    switch (disposition) {
    // O_EXCL makes the open fail if the name exists, and the kernel does the check and the
    // creation as one step.
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING: flags |= O_TRUNC; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_HANDLE_VALUE;
    }
    // Windows opens no folder as a file; the host would, and fail later on the read.
    if (IsDirectory(*host)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    // Must be asked before the open, which may create the file. Both the template rule and the
    // final last error depend on the earlier state.
    bool existed = ::access(host->c_str(), F_OK) == 0;
    int fd = ::open(host->c_str(), flags, 0666);
    if (fd < 0) {
        SetLastErrorFromErrno(errno);
        return INVALID_HANDLE_VALUE;
    }
    // A template file lends the new file its attributes; here, its permission bits, so a
    // copied program stays executable.
    if (template_file != nullptr && template_file != INVALID_HANDLE_VALUE &&
        (disposition == CREATE_ALWAYS || disposition == CREATE_NEW || (!existed && disposition == OPEN_ALWAYS))) {
        // The template is optional help: if its handle or fstat fails, the file keeps the mode
        // that open gave it. fchmod is not cut by the umask, so a 0755 template gives exactly
        // 0755.
        auto source = FindHandleAs<FileObject>(template_file);
        struct stat st;
        if (source && ::fstat(source->fd(), &st) == 0) {
            ::fchmod(fd, st.st_mode & 0777);
        }
    }
    // For these two dispositions an existing file is still a success, and ERROR_ALREADY_EXISTS is
    // how the caller learns of it.
    bool reports_existing = disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS;
    SetLastError(reports_existing && existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return AddHandle(std::make_shared<FileObject>(fd));
}

// Repeats the host read until the request is filled or the file ends, since one read may return
// less. End of file is a success with a short count: asking for 100 bytes with 60 left gives TRUE
// and a count of 60.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD to_read, LPDWORD read,
              LPOVERLAPPED /*overlapped*/) {
    if (read != nullptr) {
        *read = 0;
    }
    int fd = FdOf(file);
    if (fd < 0 || (buffer == nullptr && to_read > 0)) {
        return FALSE;
    }
    DWORD done = 0;
    while (done < to_read) {
        ssize_t n = ::read(fd, static_cast<char*>(buffer) + done, to_read - done);
        // A signal arrived before any byte was transferred, so the same read is simply repeated.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            SetLastErrorFromErrno(errno);
            if (read != nullptr) {
                *read = done;
            }
            return FALSE;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<DWORD>(n);
    }
    if (read != nullptr) {
        *read = done;
    }
    return TRUE;
}

// Returns TRUE only when the whole request is written. After a failure the count still tells how
// many bytes went out first.
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD to_write, LPDWORD written,
               LPOVERLAPPED /*overlapped*/) {
    if (written != nullptr) {
        *written = 0;
    }
    int fd = FdOf(file);
    if (fd < 0 || (buffer == nullptr && to_write > 0)) {
        return FALSE;
    }
    DWORD done = 0;
    while (done < to_write) {
        ssize_t n = ::write(fd, static_cast<const char*>(buffer) + done, to_write - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A write that accepts nothing is treated as a full disk, because retrying it could loop
        // forever.
        if (n <= 0) {
            SetLastErrorFromErrno(n < 0 ? errno : ENOSPC);
            if (written != nullptr) {
                *written = done;
            }
            return FALSE;
        }
        done += static_cast<DWORD>(n);
    }
    if (written != nullptr) {
        *written = done;
    }
    return TRUE;
}

BOOL FlushFileBuffers(HANDLE file) {
    int fd = FdOf(file);
    if (fd < 0) {
        return FALSE;
    }
    if (::fsync(fd) != 0) {
        SetLastErrorFromErrno(errno);
        return FALSE;
    }
    return TRUE;
}

// Splits the 64-bit size into two words: 5 GiB is 0x140000000, so the high word is 1 and the
// result 0x40000000.
DWORD GetFileSize(HANDLE file, LPDWORD size_high) {
    int fd = FdOf(file);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        return INVALID_FILE_SIZE;
    }
    auto size = static_cast<std::uint64_t>(st.st_size);
    if (size_high != nullptr) {
        *size_high = static_cast<DWORD>(size >> 32);
    }
    // A real low word can equal INVALID_FILE_SIZE, so the cleared last error is what marks the
    // result as valid.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size);
}

DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distance_high, DWORD method) {
    int fd = FdOf(file);
    if (fd < 0) {
        return INVALID_SET_FILE_POINTER;
    }
    // Without the high word the distance is a signed 32-bit value; with it, a signed 64-bit.
    std::int64_t offset = distance;
    if (distance_high != nullptr) {
        // The low word goes through uint32_t so that its sign bit does not spread over the high
        // word. High 1 with distance 0 means 4 GiB forward; high -1 with distance -10 joins to
        // -10.
        offset = static_cast<std::int64_t>((static_cast<std::uint64_t>(
                                                static_cast<std::uint32_t>(*distance_high))
                                            << 32) |
                                           static_cast<std::uint32_t>(distance));
    }
    // A method above FILE_END also lands on SEEK_END here, but the check below rejects it before
    // the seek.
    int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR : SEEK_END;
    if (method > FILE_END) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    off_t at = ::lseek(fd, static_cast<off_t>(offset), whence);
    if (at < 0) {
        // With the method already checked, lseek answers EINVAL for a target before the start of
        // the file.
        SetLastError(errno == EINVAL ? ERROR_NEGATIVE_SEEK : ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (distance_high != nullptr) {
        *distance_high = static_cast<LONG>(static_cast<std::uint64_t>(at) >> 32);
    }
    // As in GetFileSize, a valid low word may look like the failure value, and only the last error
    // tells them apart.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(static_cast<std::uint64_t>(at));
}

// Drops the handle, not the descriptor directly: a FileObject closes that in its destructor once
// no reference is left.
BOOL CloseHandle(HANDLE object) {
    if (!RemoveHandle(object)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

BOOL DeleteFileA(LPCSTR name) {
    auto host = HostPathOrError(name);
    if (!host) {
        return FALSE;
    }
    // The test follows links, so a link to a folder is refused as well.
    if (IsDirectory(*host)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (::unlink(host->c_str()) != 0) {
        SetLastErrorFromErrno(errno);
        return FALSE;
    }
    return TRUE;
}

BOOL MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags) {
    auto host_from = HostPathOrError(from);
    // The second name is converted only if the first one was, so the last error belongs to the
    // first bad name.
    auto host_to = host_from ? HostPathOrError(to) : std::nullopt;
    if (!host_to) {
        return FALSE;
    }
    if ((flags & MOVEFILE_REPLACE_EXISTING) == 0) {
        // RENAME_NOREPLACE lets the kernel check the target and rename in one step, so no other
        // process can create the target in between.
        int r = ::renameat2(AT_FDCWD, host_from->c_str(), AT_FDCWD, host_to->c_str(),
                            RENAME_NOREPLACE);
        // File systems without the no-replace rename get a check, then a plain rename.
        if (r != 0 && (errno == EINVAL || errno == ENOSYS)) {
            if (::access(host_to->c_str(), F_OK) == 0) {
                // r is still nonzero here, so the shared failure branch below picks up this errno.
                errno = EEXIST;
            } else {
                r = ::rename(host_from->c_str(), host_to->c_str());
            }
        }
        if (r != 0) {
            SetLastErrorFromErrno(errno);
            return FALSE;
        }
        return TRUE;
    }
    // The host rename can replace an empty folder with another folder, so a folder as target is
    // refused first.
    if (IsDirectory(*host_to)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (::rename(host_from->c_str(), host_to->c_str()) != 0) {
        // A rename cannot cross file systems. With MOVEFILE_COPY_ALLOWED the file is copied over
        // the target instead, and the source is deleted only after the copy has succeeded.
        if (errno == EXDEV && (flags & MOVEFILE_COPY_ALLOWED) != 0 &&
            CopyFileA(from, to, FALSE) != 0) {
            return DeleteFileA(from);
        }
        SetLastErrorFromErrno(errno);
        return FALSE;
    }
    return TRUE;
}

BOOL CopyFileA(LPCSTR from, LPCSTR to, BOOL fail_if_exists) {
    auto host_from = HostPathOrError(from);
    auto host_to = host_from ? HostPathOrError(to) : std::nullopt;
    if (!host_to) {
        return FALSE;
    }
    int in = ::open(host_from->c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    // The host opens a folder for reading without complaint, so the type has to be checked on the
    // open descriptor.
    if (in < 0 || ::fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
        SetLastErrorFromErrno(in < 0 ? errno : EACCES);
        if (in >= 0) {
            ::close(in);
        }
        return FALSE;
    }
    // O_TRUNC drops the old contents, so a shorter copy leaves no tail of them. The mode given to
    // open is cut by the umask and ignored for an existing file, hence the fchmod after it.
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (fail_if_exists ? O_EXCL : O_TRUNC);
    // The copy keeps the mode bits, so a copied program stays executable.
    int out = ::open(host_to->c_str(), flags, st.st_mode & 0777);
    if (out < 0) {
        SetLastErrorFromErrno(errno);
        ::close(in);
        return FALSE;
    }
    ::fchmod(out, st.st_mode & 0777);
    std::vector<char> buf(1 << 16);
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(in, buf.data(), buf.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // Zero is the normal end of the source; a negative count is a read error and fails the
            // copy.
            ok = n == 0;
            break;
        }
        // A write may take only part of the block. If 40000 of 65536 bytes are taken, the next
        // write starts at offset 40000 with 25536 left.
        for (ssize_t done = 0; done < n && ok;) {
            ssize_t w = ::write(out, buf.data() + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR) {
                continue;
            }
            ok = w > 0;
            done += w > 0 ? w : 0;
        }
        if (!ok) {
            break;
        }
    }
    if (!ok) {
        SetLastErrorFromErrno(errno);
    }
    ::close(in);
    // Some file systems report a delayed write error only at close, so a failing close fails the
    // copy too.
    if (::close(out) != 0) {
        ok = false;
    }
    return ok ? TRUE : FALSE;
}

BOOL CreateDirectoryA(LPCSTR name, LPSECURITY_ATTRIBUTES /*security*/) {
    auto host = HostPathOrError(name);
    if (!host) {
        return FALSE;
    }
    if (::mkdir(host->c_str(), 0777) != 0) {
        if (errno == EEXIST) {
            SetLastError(ERROR_ALREADY_EXISTS);
        } else {
            // ENOENT from mkdir means that a parent folder is missing, so it is passed on as
            // ENOTDIR, apart from the case of a missing file.
            SetLastErrorFromErrno(errno == ENOENT ? ENOTDIR : errno);
        }
        return FALSE;
    }
    return TRUE;
}

BOOL RemoveDirectoryA(LPCSTR name) {
    auto host = HostPathOrError(name);
    if (!host) {
        return FALSE;
    }
    if (::rmdir(host->c_str()) != 0) {
        // POSIX lets rmdir report a folder that is not empty with either code; both are turned
        // into ENOTEMPTY.
        SetLastErrorFromErrno(errno == EEXIST ? ENOTEMPTY : errno);
        return FALSE;
    }
    return TRUE;
}

DWORD GetFileAttributesA(LPCSTR name) {
    auto host = HostPathOrError(name);
    struct stat st;
    // lstat looks at the link itself, so a link whose target is gone still has attributes.
    if (!host || ::lstat(host->c_str(), &st) != 0) {
        // Without a host path the last error is already set, and errno would belong to some
        // earlier call.
        if (host) {
            SetLastErrorFromErrno(errno);
        }
        return INVALID_FILE_ATTRIBUTES;
    }
    if (S_ISLNK(st.st_mode)) {
        return FILE_ATTRIBUTE_REPARSE_POINT | (IsDirectory(*host) ? FILE_ATTRIBUTE_DIRECTORY : 0);
    }
    if (S_ISDIR(st.st_mode)) {
        return FILE_ATTRIBUTE_DIRECTORY;
    }
    // Only the owner's write bit counts, the same bit that SetFileAttributesA restores.
    return (st.st_mode & S_IWUSR) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
}

// Makes the path absolute, removes dots, resolves links in the part that exists and converts the
// result to Windows form. The file itself need not exist.
DWORD GetFullPathNameA(LPCSTR name, DWORD size, LPSTR buffer, LPSTR* file_part) {
    auto host = HostPathOrError(name);
    if (!host) {
        return 0;
    }
    std::string path = *host;
    if (path.empty() || path[0] != '/') {
        char cwd[PATH_MAX];
        if (::getcwd(cwd, sizeof cwd) == nullptr) {
            SetLastErrorFromErrno(errno);
            return 0;
        }
        path = std::string(cwd) + "/" + path;
    }
    // Lexical "." and "..", then the longest existing prefix through realpath.
    std::vector<std::string> parts;
    std::size_t pos = 0;
    // Splits at slashes and skips empty parts, so "/a/./b/../c" leaves a and c.
    while (pos <= path.size()) {
        std::size_t slash = path.find('/', pos);
        if (slash == std::string::npos) {
            slash = path.size();
        }
        std::string part = path.substr(pos, slash - pos);
        pos = slash + 1;
        if (part.empty() || part == ".") {
            continue;
        }
        if (part == "..") {
            // A ".." at the root has nothing to remove and is dropped, so the path stays at the
            // root.
            if (!parts.empty()) {
                parts.pop_back();
            }
            continue;
        }
        parts.push_back(part);
    }
    std::size_t existing = parts.size();
    std::string resolved;
    // Shortens the prefix until realpath accepts it. For /data/new/x.txt where only /data exists,
    // the count falls from 3 to 1, and "new" and "x.txt" are appended unresolved afterwards.
    for (;; --existing) {
        std::string prefix;
        for (std::size_t i = 0; i < existing; ++i) {
            prefix += "/" + parts[i];
        }
        char real[PATH_MAX];
        if (::realpath(prefix.empty() ? "/" : prefix.c_str(), real) != nullptr) {
            resolved = real;
            break;
        }
        // The count is unsigned, so the loop must end here before the decrement wraps it round.
        if (existing == 0) {
            resolved = "/";
            break;
        }
    }
    for (std::size_t i = existing; i < parts.size(); ++i) {
        // Only a resolved root already ends in a slash; adding another would double it.
        resolved += (resolved.back() == '/' ? "" : "/") + parts[i];
    }
    std::string out = ToWindowsPath(resolved);
    std::string given = name;
    // Splitting the path lost a trailing separator, so it is put back if the caller gave one.
    if (!given.empty() && (given.back() == '\\' || given.back() == '/') && out.back() != '\\') {
        out += '\\';
    }
    // A buffer that is too small gets nothing, and the result is the size needed with the
    // terminator. A path of 10 characters returns 11 for size 10, but is copied and returns 10 for
    // size 11.
    if (buffer == nullptr || out.size() >= size) {
        return static_cast<DWORD>(out.size() + 1);
    }
    std::memcpy(buffer, out.c_str(), out.size() + 1);
    if (file_part != nullptr) {
        // The file part points into the caller's buffer, and is null when the path ends in a
        // backslash and so has no last name.
        std::size_t last = out.rfind('\\');
        *file_part = (last == std::string::npos || last + 1 == out.size()) ? nullptr : buffer + last + 1;
    }
    return static_cast<DWORD>(out.size());
}

BOOL SetFileAttributesA(LPCSTR name, DWORD attributes) {
    auto host = HostPathOrError(name);
    struct stat st;
    if (!host || ::stat(host->c_str(), &st) != 0) {
        if (host) {
            SetLastErrorFromErrno(errno);
        }
        return FALSE;
    }
    // Only the read-only attribute has a host meaning: the owner's write bit.
    mode_t mode = st.st_mode & 07777;
    // Setting read-only takes the write bit from everyone, but clearing it gives only the owner's
    // back: 0664 becomes 0444 and then 0644. The other mode bits are kept.
    mode = (attributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~0222) : (mode | S_IWUSR);
    if (::chmod(host->c_str(), mode) != 0) {
        SetLastErrorFromErrno(errno);
        return FALSE;
    }
    return TRUE;
}

// The current folder belongs to the whole process, so this also changes what relative host paths
// mean in the other functions, on all threads.
BOOL SetCurrentDirectoryA(LPCSTR name) {
    auto host = HostPathOrError(name);
    if (!host) {
        return FALSE;
    }
    if (::chdir(host->c_str()) != 0) {
        SetLastErrorFromErrno(errno == ENOENT ? ENOTDIR : errno);
        return FALSE;
    }
    return TRUE;
}
