/*
 * Keeps the process-wide table from handles to shared objects, and the last error code of each
 * thread. AddHandle gives the table a share of the object, FindHandle hands out another, and
 * RemoveHandle drops the table's share, so an object still in use outlives the closing of its
 * handle.
 */
#include "platform/src/posix/kernel_object.h"

#include <cerrno>
#include <mutex>
#include <unordered_map>

namespace sorine::platform {
namespace {

std::mutex& TableMutex() {
    static std::mutex m;
    return m;
}

std::unordered_map<HANDLE, std::shared_ptr<KernelObject>>& Table() {
    // Never deleted, so code that runs during program exit can still look up handles.
    static auto* table = new std::unordered_map<HANDLE, std::shared_ptr<KernelObject>>;
    return *table;
}

thread_local DWORD t_last_error = ERROR_SUCCESS;

}  // namespace

HANDLE AddHandle(std::shared_ptr<KernelObject> object) {
    // The object's address serves as its handle and must be read before the move below empties
    // `object`.
    HANDLE h = object.get();
    std::lock_guard<std::mutex> lock(TableMutex());
    Table()[h] = std::move(object);
    return h;
}

std::shared_ptr<KernelObject> FindHandle(HANDLE handle) {
    std::lock_guard<std::mutex> lock(TableMutex());
    auto it = Table().find(handle);
    return it == Table().end() ? nullptr : it->second;
}

bool RemoveHandle(HANDLE handle) {
    // Declared outside the locked block so that it is destroyed after the lock is released; a
    // destructor that used the table would otherwise deadlock.
    std::shared_ptr<KernelObject> object;
    {
        std::lock_guard<std::mutex> lock(TableMutex());
        auto it = Table().find(handle);
        if (it == Table().end()) {
            return false;
        }
        object = std::move(it->second);
        Table().erase(it);
    }
    return true;  // the object dies here, outside the lock, unless a waiter still holds it
}

void SetLastErrorFromErrno(int err) {
    // Stays in force for every errno value without a case below.
    DWORD code = ERROR_ACCESS_DENIED;
    switch (err) {
    case 0: code = ERROR_SUCCESS; break;
    case ENOENT: code = ERROR_FILE_NOT_FOUND; break;
    case ENOTDIR: code = ERROR_PATH_NOT_FOUND; break;
    case EEXIST: code = ERROR_FILE_EXISTS; break;
    case ENOSPC:
    case EDQUOT: code = ERROR_DISK_FULL; break;
    case ENOTEMPTY: code = ERROR_DIR_NOT_EMPTY; break;
    case ENOMEM: code = ERROR_NOT_ENOUGH_MEMORY; break;
    case EBADF: code = ERROR_INVALID_HANDLE; break;
    case EINVAL: code = ERROR_INVALID_PARAMETER; break;
    case EIO: code = ERROR_WRITE_FAULT; break;
    default: break;
    }
    t_last_error = code;
}

}  // namespace sorine::platform

DWORD GetLastError() { return sorine::platform::t_last_error; }
void SetLastError(DWORD code) { sorine::platform::t_last_error = code; }
