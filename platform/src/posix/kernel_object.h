// Private to platform/src: what a kernel HANDLE stands for. Live handles are kept in a table,
// so a stale or foreign handle is refused instead of followed.
#pragma once

#include <memory>

#include "platform/win_kernel.h"

namespace sorine::platform {

class KernelObject {
public:
    virtual ~KernelObject() = default;
    // Blocks up to `ms` (INFINITE: for ever) until signalled; WAIT_OBJECT_0 or WAIT_TIMEOUT.
    // Objects that cannot be waited on answer WAIT_FAILED.
    virtual DWORD Wait(DWORD /*ms*/) { return WAIT_FAILED; }
};

HANDLE AddHandle(std::shared_ptr<KernelObject> object);
std::shared_ptr<KernelObject> FindHandle(HANDLE handle);
bool RemoveHandle(HANDLE handle);

template <typename T>
std::shared_ptr<T> FindHandleAs(HANDLE handle) {
    return std::dynamic_pointer_cast<T>(FindHandle(handle));
}

// errno to the nearest Windows error code, stored as the thread's last error.
void SetLastErrorFromErrno(int err);

}  // namespace sorine::platform
