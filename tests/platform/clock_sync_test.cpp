/*
 * Checks the time, event, thread and critical section calls of the platform layer against the
 * Win32 behaviour that callers count on. The clock tests put a settable time in place of the real
 * one through the testing hooks, and that setting is shared by the process, so it has to be undone
 * after use. The event and thread tests work with zero timeouts, which ask for a state without
 * waiting for it. The thread test holds its worker on an event, so that the states before and
 * after the release are certain.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "platform/testing.h"
#include "platform/win32.h"

namespace {

// Switches the virtual clock on for one test and off again afterwards, even when an assertion
// fails, so that RealClock measures real time in whichever order the tests run.
class VirtualClock : public ::testing::Test {
protected:
    void SetUp() override { sorine::testing::UseVirtualClock(true); }
    void TearDown() override { sorine::testing::UseVirtualClock(false); }
};

TEST_F(VirtualClock, MovesOnlyWhenAdvancedOrSlept) {
    sorine::testing::SetVirtualTime(1000);
    EXPECT_EQ(timeGetTime(), 1000u);
    EXPECT_EQ(timeGetTime(), 1000u);
    sorine::testing::AdvanceVirtualTime(16);
    EXPECT_EQ(timeGetTime(), 1016u);
    // Under the virtual clock a sleep adds its length to the time: 1016 + 1 + 250 = 1267.
    Sleep(1);
    Sleep(250);
    EXPECT_EQ(timeGetTime(), 1267u);
    sorine::testing::SetVirtualTime(0xFFFFFFFFu);
    sorine::testing::AdvanceVirtualTime(2);
    EXPECT_EQ(timeGetTime(), 1u);  // wraps as the 32-bit count does
}

TEST(RealClock, NeverRunsBackwards) {
    DWORD a = timeGetTime();
    Sleep(2);
    DWORD b = timeGetTime();
    EXPECT_GE(b, a);
    EXPECT_EQ(timeBeginPeriod(1), TIMERR_NOERROR);
    EXPECT_EQ(timeEndPeriod(1), TIMERR_NOERROR);
}

TEST(SystemTime, InjectedUtcTime) {
    SYSTEMTIME t{};
    t.wYear = 2007;
    t.wMonth = 2;
    t.wDay = 3;
    t.wHour = 9;
    sorine::testing::SetSystemTime(t);
    SYSTEMTIME got{};
    GetSystemTime(&got);
    EXPECT_EQ(got.wYear, 2007);
    EXPECT_EQ(got.wHour, 9);
    sorine::testing::ClearSystemTime();
    GetSystemTime(&got);
    // Once the injected time is cleared the real date must come back. The 2007 set above would
    // fail this bound.
    EXPECT_GE(got.wYear, 2024);
    EXPECT_GE(got.wMonth, 1);
    EXPECT_LE(got.wMonth, 12);
}

TEST(Events, ManualAndAutoReset) {
    // The second argument chooses manual reset and the third the initial state: `manual` starts
    // unsignalled, `automatic` starts signalled.
    HANDLE manual = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE automatic = CreateEventA(nullptr, FALSE, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(SetEvent(manual));
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);  // stays signalled
    EXPECT_TRUE(ResetEvent(manual));
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);  // consumed by the wait
    EXPECT_TRUE(CloseHandle(manual));
    EXPECT_TRUE(CloseHandle(automatic));
    // A closed handle has to be refused with a failure result, and so has the null handle below.
    EXPECT_FALSE(SetEvent(manual));
    EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
}

struct Worker {
    HANDLE go;
    // Written by the worker thread and read by the test thread, hence atomic.
    std::atomic<int> seen{0};
};

DWORD WorkerMain(LPVOID parameter) {
    auto* worker = static_cast<Worker*>(parameter);
    WaitForSingleObject(worker->go, INFINITE);
    worker->seen = 1;
    return 42;
}

TEST(Threads, RunWaitOnEventAndReportTheirExitCode) {
    Worker worker;
    worker.go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, WorkerMain, &worker, 0, &id);
    ASSERT_NE(thread, nullptr);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    // The worker cannot have finished here, because it waits without a time limit for `go`, which
    // is still unsignalled.
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_TIMEOUT);
    SetEvent(worker.go);
    // The thread uses `worker`, a local of this test, so it must have ended before the test
    // returns.
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(worker.seen.load(), 1);
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 42u);
    CloseHandle(thread);
    CloseHandle(worker.go);
}

TEST(CriticalSection, IsReentrantForItsOwner) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    // A lock that is not reentrant would hang here. Each entry is paired with one leave before the
    // section is deleted.
    EnterCriticalSection(&section);
    LeaveCriticalSection(&section);
    LeaveCriticalSection(&section);
    DeleteCriticalSection(&section);
}

}  // namespace
