/*
 * Finds one entry of the pack by walking it from the start on each call and copies its data out.
 * ArchiveFile owns the handle for the length of the walk and tracks the position, so that a stored
 * size can be checked against the rest of the file before it is used. Failures go through Fail,
 * and the caller's buffer changes only on success.
 */
#include "setup/setup_archive.h"

#include <cstring>
#include <new>

#include "game/engine/text_utils.h"
#include "platform/win32.h"
#include "setup/dialog_kit/setup_error.h"

const char* const kSetupReadFailedText = "設定ファイルの読み込みに失敗しました";

namespace {

constexpr DWORD kNameSize = 260;

class ArchiveFile {
public:
    // Share mode 0 keeps others from opening the archive while this object lives.
    explicit ArchiveFile(const std::string& path)
        : h_(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {
        if (h_ != INVALID_HANDLE_VALUE) {
            DWORD high = 0;
            const DWORD low = GetFileSize(h_, &high);
            size_ = (static_cast<std::uint64_t>(high) << 32) | low;
        }
    }
    ~ArchiveFile() {
        if (h_ != INVALID_HANDLE_VALUE) {
            CloseHandle(h_);
        }
    }
    ArchiveFile(const ArchiveFile&) = delete;
    ArchiveFile& operator=(const ArchiveFile&) = delete;

    bool IsOpen() const { return h_ != INVALID_HANDLE_VALUE; }
    // Gives 0 rather than a wrapped huge number if the position has passed the size.
    std::uint64_t Left() const { return size_ > position_ ? size_ - position_ : 0; }

    // Fewer bytes than asked is a failure: a truncated archive is reported, not read as zeros.
    bool ReadExactly(void* buffer, DWORD size) {
        DWORD got = 0;
        const bool ok = ReadFile(h_, buffer, size, &got, nullptr) != FALSE && got == size;
        position_ += got;
        return ok;
    }
    bool Skip(DWORD size) {
        // With a high half of 0 the distance is a 64-bit value, so a size of 0x80000000 or more
        // still moves forwards.
        LONG high = 0;
        // INVALID_SET_FILE_POINTER can also be a valid low half of a position, so only the last
        // error, cleared beforehand, tells failure.
        SetLastError(ERROR_SUCCESS);
        if (SetFilePointer(h_, static_cast<LONG>(size), &high, FILE_CURRENT) == INVALID_SET_FILE_POINTER &&
            GetLastError() != ERROR_SUCCESS) {
            return false;
        }
        position_ += size;
        return true;
    }

private:
    HANDLE h_;
    std::uint64_t size_ = 0;
    std::uint64_t position_ = 0;
};

bool Fail(DWORD code) {
    ShowSetupError(kSetupReadFailedText, code);
    return false;
}

// Lowest byte first: 10 02 00 00 gives 0x210, which is 528.
DWORD ReadU32(const BYTE* p) {
    return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
           static_cast<DWORD>(p[3]) << 24;
}

}  // namespace

bool CSetupArchive::ReadEntry(const std::string& name, std::vector<BYTE>& data) const {
    const std::size_t slash = sorine::FindLastBackslash(name);
    const std::string wanted = slash == std::string::npos ? name : name.substr(slash + 1);
    if (path_.empty()) {
        return Fail(SETUP_ERR_NO_PATH);
    }
    ArchiveFile archive(path_);
    if (!archive.IsOpen()) {
        return Fail(SETUP_ERR_OPEN);
    }
    BYTE word[4];
    if (!archive.ReadExactly(word, 4)) {
        return Fail(SETUP_ERR_COUNT);
    }
    const DWORD count = ReadU32(word);
    for (DWORD i = 0; i < count; ++i) {
        // One byte beyond the field, so that a name filling all 260 bytes still ends there.
        char entry_name[kNameSize + 1] = {};
        if (!archive.ReadExactly(entry_name, kNameSize)) {
            return Fail(SETUP_ERR_NAME);
        }
        if (!archive.ReadExactly(word, 4)) {
            return Fail(SETUP_ERR_SIZE);
        }
        const DWORD size = ReadU32(word);
        if (CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, entry_name, -1, wanted.c_str(), -1) == CSTR_EQUAL) {
            if (size > archive.Left()) {
                return Fail(SETUP_ERR_DATA);
            }
            std::vector<BYTE> bytes;
            try {
                bytes.resize(size);
            } catch (const std::bad_alloc&) {
                return Fail(SETUP_ERR_MEMORY);
            }
            // An empty entry is a success with no bytes, and nothing is read for it.
            if (size > 0 && !archive.ReadExactly(bytes.data(), size)) {
                return Fail(SETUP_ERR_DATA);
            }
            data.swap(bytes);
            return true;
        }
        // Seeking past the end of a file succeeds, so the size has to be compared first.
        if (size > archive.Left() || !archive.Skip(size)) {
            // The walk cannot go on past a size the file does not hold.
            break;
        }
    }
    return Fail(SETUP_ERR_NOT_FOUND);
}
