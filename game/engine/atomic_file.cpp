/*
 * Writes the bytes to the path plus ".tmp", flushes and closes that file, and only then renames it
 * over the target, so a failure in an earlier step leaves the target as it was.
 */
#include "game/engine/atomic_file.h"

#include "platform/win32.h"

namespace sorine {

bool WriteFileReplacing(const std::string& path, const void* data, std::size_t size) {
    const std::string temporary = path + ".tmp";
    HANDLE h = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD written = 0;
    bool ok = size <= 0xFFFFFFFFu &&
              WriteFile(h, data, static_cast<DWORD>(size), &written, nullptr) &&
              written == size && FlushFileBuffers(h);
    // CloseHandle stands first so that it runs even after a failed write; the handle shares
    // nothing, so leaving it open would block the rename or the delete.
    ok = CloseHandle(h) && ok;
    if (!ok || !MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileA(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace sorine
