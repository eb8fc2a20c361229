// A small thread class: Start runs the derived class's Run on a thread of its own; Stop asks it
// to end (KeepRunning turns false) and waits until it has.
#pragma once

#include <atomic>

#include "platform/win32.h"

class CWorkerThread {
public:
    CWorkerThread();
    virtual ~CWorkerThread();
    CWorkerThread(const CWorkerThread&) = delete;
    CWorkerThread& operator=(const CWorkerThread&) = delete;

    virtual bool IsRunning() const;
    virtual bool KeepRunning() const;
    virtual void Run() {}

    // Stops a previous thread, then starts a new one; false (and not running) when the
    // thread cannot be created.
    bool Start();
    void Stop();

protected:
    // The thread body's last word: the stopping side may free the object once it sees this.
    void MarkEnded() { running_.store(false, std::memory_order_release); }
    void RequestEnd() { keep_running_.store(false, std::memory_order_release); }
    // Polls every `poll_ms` until the body has ended. Each poll waits on the thread itself, so
    // it returns as soon as the thread ends and never moves the tests' virtual clock (which
    // Sleep would).
    void AwaitEnd(DWORD poll_ms) const;

private:
    static DWORD ThreadProc(LPVOID parameter);

    HANDLE thread_ = nullptr;
    DWORD thread_id_ = 0;
    // Read and written across threads.
    std::atomic<bool> running_{false};
    std::atomic<bool> keep_running_{false};
};
