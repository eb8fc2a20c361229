#include "game/engine/worker_thread.h"

CWorkerThread::CWorkerThread() = default;

// Derived classes stop their thread in their own destructor, while their Run is still whole;
// this only tidies up after them.
CWorkerThread::~CWorkerThread() {
    Stop();
}

bool CWorkerThread::IsRunning() const {
    return running_.load(std::memory_order_acquire);
}

bool CWorkerThread::KeepRunning() const {
    return keep_running_.load(std::memory_order_acquire);
}

bool CWorkerThread::Start() {
    Stop();
    running_.store(true, std::memory_order_release);
    keep_running_.store(true, std::memory_order_release);
    thread_ = CreateThread(nullptr, 0, &CWorkerThread::ThreadProc, this, 0, &thread_id_);
    if (thread_ == nullptr) {
        // No thread will ever clear the flag, so it must not stay set: Stop would wait forever.
        running_.store(false, std::memory_order_release);
        keep_running_.store(false, std::memory_order_release);
        return false;
    }
    return true;
}

void CWorkerThread::Stop() {
    if (thread_ == nullptr) {
        return;
    }
    RequestEnd();
    AwaitEnd(10);
    // The flag is the body's last word; waiting for the thread itself leaves none behind.
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    thread_ = nullptr;
    thread_id_ = 0;
}

void CWorkerThread::AwaitEnd(DWORD poll_ms) const {
    while (IsRunning()) {
        if (thread_ == nullptr) {
            Sleep(poll_ms);
        } else {
            WaitForSingleObject(thread_, poll_ms);
        }
    }
}

DWORD CWorkerThread::ThreadProc(LPVOID parameter) {
    auto* self = static_cast<CWorkerThread*>(parameter);
    self->Run();
    // Only here, never inside Run: nothing touches the object after the flag clears.
    self->MarkEnded();
    return 0;
}
