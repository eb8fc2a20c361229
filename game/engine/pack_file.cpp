/*
 * Finds one entry of an archive by walking it from the start: a 32-bit count, then for each entry
 * a 260-byte name, a 32-bit data size and the data itself. Load, LoadQuiet and Locate all go
 * through Find, which either reads the matching data or reports where it lies. The archive is
 * opened anew for each lookup and closed on return, so nothing is kept between calls.
 * ArchiveHandle counts the bytes it has passed, and that count both bounds each entry's size and
 * gives the offset Locate returns.
 */
#include "game/engine/pack_file.h"

#include <cstring>
#include <new>

#include "game/engine/debug_trace.h"
#include "game/engine/text_utils.h"
#include "platform/win32.h"

namespace {

constexpr DWORD kNameSize = 260;

// Closes the archive on every way out once it was opened.
class ArchiveHandle {
public:
    // The share mode of 0 keeps the archive from being opened a second time while this object
    // lives, so a lookup must end before the next one on the same archive starts.
    explicit ArchiveHandle(const std::string& path)
        : h_(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~ArchiveHandle() {
        if (h_ != INVALID_HANDLE_VALUE) {
            CloseHandle(h_);
        }
    }
    ArchiveHandle(const ArchiveHandle&) = delete;
    ArchiveHandle& operator=(const ArchiveHandle&) = delete;

    bool IsOpen() const { return h_ != INVALID_HANDLE_VALUE; }
    // Any read that delivers fewer bytes than asked is a failure: a truncated archive ends the
    // walk instead of being read as zeros.
    bool ReadExactly(void* buffer, DWORD size) {
        DWORD got = 0;
        bool ok = ReadFile(h_, buffer, size, &got, nullptr) && got == size;
        position_ += got;
        return ok;
    }
    bool Skip(DWORD size) {
        // With a high word given, the distance is a 64-bit number whose low half is unsigned, so a
        // size of 2 GB or more still moves forward instead of turning negative.
        LONG high = 0;
        // INVALID_SET_FILE_POINTER can also be the low half of a valid position, so only the last
        // error tells a failure apart.
        if (SetFilePointer(h_, static_cast<LONG>(size), &high, FILE_CURRENT) ==
                INVALID_SET_FILE_POINTER &&
            GetLastError() != ERROR_SUCCESS) {
            return false;
        }
        position_ += size;
        return true;
    }
    std::uint64_t Position() const { return position_; }
    std::uint64_t FileSize() const {
        DWORD high = 0;
        DWORD low = GetFileSize(h_, &high);
        return (static_cast<std::uint64_t>(high) << 32) | low;
    }

private:
    HANDLE h_;
    std::uint64_t position_ = 0;
};

// Builds the value lowest byte first, whatever the alignment of `p`: the bytes 04 01 00 00 give
// 260.
DWORD ReadU32(const BYTE* p) {
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) |
           (static_cast<DWORD>(p[2]) << 16) | (static_cast<DWORD>(p[3]) << 24);
}

}  // namespace

bool CPackFile::Load(const std::string& name, std::vector<BYTE>& data) const {
    return Find(name, Action::kLoad, true, &data, nullptr, nullptr);
}

bool CPackFile::LoadQuiet(const std::string& name, std::vector<BYTE>& data) const {
    return Find(name, Action::kLoad, false, &data, nullptr, nullptr);
}

bool CPackFile::Locate(const std::string& name, DWORD& offset, DWORD& size) const {
    return Find(name, Action::kLocate, true, nullptr, &offset, &size);
}

// `data` must be set for kLoad, `offset` and `size` for kLocate; the pointers the action does not
// use may be null.
bool CPackFile::Find(const std::string& name, Action action, bool traced,
                     std::vector<BYTE>* data, DWORD* offset, DWORD* size) const {
    std::size_t slash = sorine::FindLastBackslash(name);
    std::string key = slash == std::string::npos ? name : name.substr(slash + 1);
    const char* path = path_.c_str();

    if (path_.empty()) {
        if (traced) {
            DebugTrace("CPackFile::filename is not set up");
        }
        return false;
    }
    ArchiveHandle archive(path_);
    if (!archive.IsOpen()) {
        if (traced) {
            DebugTrace("CPackFile::could not open file [%s]", path);
        }
        return false;
    }
    const std::uint64_t file_size = archive.FileSize();
    BYTE word[4];
    if (!archive.ReadExactly(word, 4)) {
        if (traced) {
            DebugTrace("CPackFile::get filecount failed [%s]", path);
        }
        return false;
    }
    const DWORD count = ReadU32(word);
    for (DWORD i = 0; i < count; ++i) {
        const int index = static_cast<int>(i);
        // One byte more than the field, so a name that fills it still ends in NUL.
        char entry_name[kNameSize + 1] = {};
        if (!archive.ReadExactly(entry_name, kNameSize)) {
            if (traced) {
                DebugTrace("CPackFile::get filename failed [%s(%d)]", path, index);
            }
            return false;
        }
        if (!archive.ReadExactly(word, 4)) {
            if (traced) {
                DebugTrace("CPackFile::get filesize failed [%s(%d)]", path, index);
            }
            return false;
        }
        // The check below cannot wrap, since no earlier step moves past the end. In a 1000-byte
        // archive the first entry's data starts at 268 (4 + 260 + 4), so a size of 732 passes and
        // 733 fails.
        const DWORD entry_size = ReadU32(word);
        // A size beyond the end of the file is a damaged archive, never an allocation to try.
        if (entry_size > file_size - archive.Position()) {
            if (traced) {
                DebugTrace("CPackFile::get filedata failed [%s(%d)]", path, index);
            }
            return false;
        }
        // A comparison that fails returns 0, which is not CSTR_EQUAL, so such an entry is skipped
        // like any other name.
        const bool match = CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, entry_name, -1,
                                          key.c_str(), -1) == CSTR_EQUAL;
        if (!match) {
            if (!archive.Skip(entry_size)) {
                if (traced) {
                    DebugTrace("CPackFile::get filedata failed [%s(%d)]", path, index);
                }
                return false;
            }
            continue;
        }
        if (action == Action::kLocate) {
            *offset = static_cast<DWORD>(archive.Position());
            *size = entry_size;
            return true;
        }
        // Filled apart from `data`, so that a failed allocation or read leaves the caller's vector
        // untouched.
        std::vector<BYTE> bytes;
        try {
            bytes.resize(entry_size);
        } catch (const std::bad_alloc&) {
            if (traced) {
                DebugTrace("CPackFile::shory by memory [%s in %s(%d)]", key.c_str(), path, index);
            }
            return false;
        }
        if (!archive.ReadExactly(bytes.data(), entry_size)) {
            if (traced) {
                DebugTrace("CPackFile::get filedata failed [%s(%d)]", path, index);
            }
            return false;
        }
        *data = std::move(bytes);
        return true;
    }
    if (traced) {
        DebugTrace("CPackFile::not found file [%s in %s]", key.c_str(), path);
    }
    return false;
}
