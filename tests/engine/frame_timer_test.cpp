#include "game/engine/frame_timer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

DWORD g_now = 0;
DWORD Now() { return g_now; }

// Polls the timer every millisecond from `from` to `to` and lists the times of due frames.
std::vector<DWORD> DueTimes(CFrameTimer& timer, DWORD from, DWORD to) {
    std::vector<DWORD> due;
    for (g_now = from; g_now != to; ++g_now) {
        if (timer.Tick()) {
            due.push_back(g_now);
        }
    }
    return due;
}

TEST(FrameTimer, NoCatchUpAfterASlowFrame) {
    g_now = 1000;
    CFrameTimer timer(&Now);
    timer.SetRate(60);
    EXPECT_EQ(timer.FramesPerSecond(), 60);
    // Each due frame sets the next one interval after the check that found it.
    const std::vector<DWORD> first = DueTimes(timer, 1000, 1035);
    EXPECT_EQ(first, (std::vector<DWORD>{1017, 1034}));
    // A frame that takes 40 ms: the next one is due at once, the one after 16.67 ms later.
    g_now = 1074;
    EXPECT_TRUE(timer.Tick());
    EXPECT_FALSE(timer.Tick());
    const std::vector<DWORD> next = DueTimes(timer, 1075, 1100);
    EXPECT_EQ(next, (std::vector<DWORD>{1091}));
}

TEST(FrameTimer, CountsFramesOncePerSecond) {
    g_now = 0;
    CFrameTimer timer(&Now);
    timer.SetRate(60);
    DueTimes(timer, 0, 999);
    EXPECT_EQ(timer.FramesPerSecond(), 60);  // still the requested rate until the first mark
    DueTimes(timer, 999, 1001);
    EXPECT_EQ(timer.FramesPerSecond(), 58);  // polling every 1 ms gives 17 ms frames
    DueTimes(timer, 1001, 1999);
    EXPECT_EQ(timer.FramesPerSecond(), 58);  // unchanged within the second
    DueTimes(timer, 1999, 2001);
    EXPECT_EQ(timer.FramesPerSecond(), 59);
}

TEST(FrameTimer, KeepsPacingAcrossTheClockWrap) {
    g_now = 0xFFFFFF00u;
    CFrameTimer timer(&Now);
    timer.SetRate(60);
    int frames = 0;
    for (DWORD i = 0; i < 2000; ++i) {
        g_now = 0xFFFFFF00u + i;  // wraps after 256 ms
        frames += timer.Tick() ? 1 : 0;
    }
    EXPECT_EQ(frames, 117);
    EXPECT_EQ(timer.FramesPerSecond(), 58);  // the second mark fell after the wrap
}

}  // namespace
