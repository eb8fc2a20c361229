// The millisecond clock (real or the tests' virtual one), Sleep and the UTC calendar time.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <mutex>
#include <thread>

#include "platform/mmsystem.h"
#include "platform/testing_kernel.h"
#include "platform/win_kernel.h"

namespace sorine::platform {
namespace {

using Clock = std::chrono::steady_clock;

// A function-local static, so the first call (even during static initialisation of another
// file) fixes the start; the namespace-scope one below makes that no later than start-up.
Clock::time_point ProcessStart() {
    static const Clock::time_point start = Clock::now();
    return start;
}
const Clock::time_point g_start_anchor = ProcessStart();

std::atomic<bool> g_virtual{false};
std::atomic<DWORD> g_virtual_ms{0};

std::mutex g_time_mutex;
bool g_fixed_time = false;
SYSTEMTIME g_fixed_utc{};

}  // namespace
}  // namespace sorine::platform

using namespace sorine::platform;

DWORD timeGetTime() {
    if (g_virtual.load(std::memory_order_acquire)) {
        return g_virtual_ms.load(std::memory_order_acquire);
    }
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() -
                                                                         ProcessStart());
    // Wraps after 49.7 days, as the 32-bit millisecond count does.
    return static_cast<DWORD>(static_cast<std::uint64_t>(elapsed.count()));
}

MMRESULT timeBeginPeriod(UINT period) { return period == 0 ? TIMERR_NOCANDO : TIMERR_NOERROR; }

MMRESULT timeEndPeriod(UINT period) { return period == 0 ? TIMERR_NOCANDO : TIMERR_NOERROR; }

void Sleep(DWORD milliseconds) {
    if (g_virtual.load(std::memory_order_acquire)) {
        g_virtual_ms.fetch_add(milliseconds, std::memory_order_acq_rel);
        std::this_thread::yield();
        return;
    }
    if (milliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void GetSystemTime(LPSYSTEMTIME time) {
    {
        std::lock_guard<std::mutex> lock(g_time_mutex);
        if (g_fixed_time) {
            *time = g_fixed_utc;
            return;
        }
    }
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    time->wYear = static_cast<WORD>(utc.tm_year + 1900);
    time->wMonth = static_cast<WORD>(utc.tm_mon + 1);
    time->wDayOfWeek = static_cast<WORD>(utc.tm_wday);
    time->wDay = static_cast<WORD>(utc.tm_mday);
    time->wHour = static_cast<WORD>(utc.tm_hour);
    time->wMinute = static_cast<WORD>(utc.tm_min);
    time->wSecond = static_cast<WORD>(std::min(utc.tm_sec, 59));
    time->wMilliseconds = static_cast<WORD>(ms.count());
}

namespace sorine::testing {

void UseVirtualClock(bool on) {
    if (on && !g_virtual.load()) {
        // Switching over continues from the real time, so the clock never runs backwards.
        g_virtual_ms.store(timeGetTime());
    }
    g_virtual.store(on, std::memory_order_release);
}

void SetVirtualTime(DWORD ms) { g_virtual_ms.store(ms, std::memory_order_release); }

void AdvanceVirtualTime(DWORD ms) { g_virtual_ms.fetch_add(ms, std::memory_order_acq_rel); }

void SetSystemTime(const SYSTEMTIME& utc) {
    std::lock_guard<std::mutex> lock(g_time_mutex);
    g_fixed_time = true;
    g_fixed_utc = utc;
}

void ClearSystemTime() {
    std::lock_guard<std::mutex> lock(g_time_mutex);
    g_fixed_time = false;
}

}  // namespace sorine::testing
