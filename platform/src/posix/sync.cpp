// Threads, events, waits and critical sections on the C++ thread library.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>

#include "platform/src/posix/kernel_object.h"
#include "platform/testing_kernel.h"
#include "platform/win_kernel.h"

namespace sorine::platform {
namespace {

// A signalled flag with waiters: the event itself, and a thread's "has ended".
class Signal {
public:
    void Set(bool wake_all) {
        std::lock_guard<std::mutex> lock(mutex_);
        signalled_ = true;
        // A manual-reset event lets all its waiters go; an auto-reset one wakes a single waiter,
        // as the first to run would clear the flag for the others anyway. With nobody waiting, the
        // flag stays set for a later Wait.
        if (wake_all) {
            cv_.notify_all();
        } else {
            cv_.notify_one();
        }
    }
    void Reset() {
        std::lock_guard<std::mutex> lock(mutex_);
        signalled_ = false;
    }
    bool IsSet() {
        std::lock_guard<std::mutex> lock(mutex_);
        return signalled_;
    }
    // An auto-reset signal is consumed by the waiter it releases.
    DWORD Wait(DWORD ms, bool consume) {
        std::unique_lock<std::mutex> lock(mutex_);
        // The predicate covers both a flag set before the wait began and wake-ups without a
        // signal. With `ms` 0 the flag is tested and the call returns without waiting for a Set.
        auto ready = [this] { return signalled_; };
        if (ms == INFINITE) {
            cv_.wait(lock, ready);
        } else if (!cv_.wait_for(lock, std::chrono::milliseconds(ms), ready)) {
            return WAIT_TIMEOUT;
        }
        // Cleared under the lock that saw it set, so one Set releases at most one auto-reset
        // waiter.
        if (consume) {
            signalled_ = false;
        }
        return WAIT_OBJECT_0;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool signalled_ = false;
};

class EventObject : public KernelObject {
public:
    explicit EventObject(bool manual_reset) : manual_reset_(manual_reset) {}
    DWORD Wait(DWORD ms) override { return signal_.Wait(ms, !manual_reset_); }
    void Set() { signal_.Set(manual_reset_); }
    void Reset() { signal_.Reset(); }

private:
    bool manual_reset_;
    Signal signal_;
};

// Shared by the running thread and its ThreadObject, so it outlives whichever lets go first, and
// the thread can still store its result after the handle is gone.
struct ThreadState {
    Signal ended;
    DWORD exit_code = STILL_ACTIVE;
    std::mutex exit_mutex;
};

class ThreadObject : public KernelObject {
public:
    explicit ThreadObject(std::shared_ptr<ThreadState> state) : state_(std::move(state)) {}
    // Not consumed: an ended thread stays signalled, so later waits succeed at once.
    DWORD Wait(DWORD ms) override { return state_->ended.Wait(ms, false); }
    DWORD ExitCode() {
        std::lock_guard<std::mutex> lock(state_->exit_mutex);
        return state_->exit_code;
    }

private:
    std::shared_ptr<ThreadState> state_;
};

// Valid only between InitializeCriticalSection, which builds the mutex inside `storage`, and
// DeleteCriticalSection. The mutex is recursive, so a thread may enter again but must leave as
// many times as it entered.
std::recursive_mutex& MutexOf(LPCRITICAL_SECTION section) {
    return *std::launder(reinterpret_cast<std::recursive_mutex*>(section->storage));
}

// Placement new does not check size or alignment, so a platform whose mutex does not fit must fail
// to build here.
static_assert(sizeof(std::recursive_mutex) <= sizeof(CRITICAL_SECTION::storage));
static_assert(alignof(std::recursive_mutex) <= alignof(CRITICAL_SECTION));

std::atomic<bool> g_create_thread_fails{false};

}  // namespace
}  // namespace sorine::platform

using namespace sorine::platform;

HANDLE CreateThread(LPSECURITY_ATTRIBUTES /*security*/, SIZE_T /*stack_size*/,
                    LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags,
                    LPDWORD thread_id) {
    if (start == nullptr || flags != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (g_create_thread_fails.load()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto state = std::make_shared<ThreadState>();
    try {
        // Detached: the handle, not the host thread object, is what the caller keeps.
        std::thread([state, start, parameter] {
            // The exit code is stored before the signal: a caller that waits and then calls
            // GetExitCodeThread gets the routine's result, not STILL_ACTIVE.
            DWORD code = start(parameter);
            {
                std::lock_guard<std::mutex> lock(state->exit_mutex);
                state->exit_code = code;
            }
            state->ended.Set(true);
        }).detach();
    } catch (const std::system_error&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // Ids come from this counter, starting at 1, and not from the system; one is used up only when
    // the caller asks for it.
    static std::atomic<DWORD> next_id{1};
    if (thread_id != nullptr) {
        *thread_id = next_id++;
    }
    return AddHandle(std::make_shared<ThreadObject>(state));
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exit_code) {
    // A handle of another kind, such as an event's, fails the cast and is refused like an unknown
    // one.
    auto object = FindHandleAs<ThreadObject>(thread);
    if (!object || exit_code == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    *exit_code = object->ExitCode();
    return TRUE;
}

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES /*security*/, BOOL manual_reset, BOOL initial_state,
                    LPCSTR /*name*/) {
    auto event = std::make_shared<EventObject>(manual_reset != FALSE);
    if (initial_state) {
        event->Set();
    }
    return AddHandle(event);
}

BOOL SetEvent(HANDLE event) {
    auto object = FindHandleAs<EventObject>(event);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    object->Set();
    return TRUE;
}

BOOL ResetEvent(HANDLE event) {
    auto object = FindHandleAs<EventObject>(event);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    object->Reset();
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds) {
    // `target` keeps the object alive through a long wait even if its handle is removed meanwhile.
    auto target = FindHandle(object);
    if (!target) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    return target->Wait(milliseconds);
}

void InitializeCriticalSection(LPCRITICAL_SECTION section) {
    new (section->storage) std::recursive_mutex();
}

void DeleteCriticalSection(LPCRITICAL_SECTION section) {
    using std::recursive_mutex;
    // No thread may hold the section here, as destroying a locked mutex is undefined behaviour.
    MutexOf(section).~recursive_mutex();
}

void EnterCriticalSection(LPCRITICAL_SECTION section) { MutexOf(section).lock(); }

void LeaveCriticalSection(LPCRITICAL_SECTION section) { MutexOf(section).unlock(); }

void sorine::testing::SetCreateThreadFails(bool fails) { g_create_thread_fails.store(fails); }
