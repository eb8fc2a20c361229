/*
 * Turns the wrapping millisecond clock into a running time and checks it against two deadlines,
 * the next frame and the next once-a-second count. SetRate comes before Tick: until then the
 * interval is 0 and each Tick is due.
 */
#include "game/engine/frame_timer.h"

#include "platform/mmsystem.h"

CFrameTimer::CFrameTimer(Clock clock) : clock_(clock != nullptr ? clock : &timeGetTime) {}

std::uint64_t CFrameTimer::Elapsed() {
    const DWORD now = clock_();
    // A last reading of 0xFFFFFFF0 and a new one of 0x10 give 32 ms.
    elapsed_ += static_cast<DWORD>(now - last_clock_);  // unsigned difference survives the wrap
    last_clock_ = now;
    return elapsed_;
}

void CFrameTimer::SetRate(int frames_per_second) {
    last_clock_ = clock_();
    elapsed_ = 0;
    frame_interval_ = frames_per_second > 0 ? 1000.0 / frames_per_second : 1000.0;
    next_second_mark_ = 1000;
    frames_per_second_ = frames_per_second;
    frame_counter_ = 0;
    next_frame_time_ = frame_interval_;
}

bool CFrameTimer::Tick() {
    const std::uint64_t now = Elapsed();
    const auto now_ms = static_cast<double>(now);
    bool due = false;
    if (next_frame_time_ <= now_ms) {
        due = true;
        // At 60 frames a second a check at 20 ms sets the next frame to 36.67 ms, not 33.33.
        next_frame_time_ = now_ms + frame_interval_;
        ++frame_counter_;
    }
    if (next_second_mark_ <= now) {
        frames_per_second_ = frame_counter_;
        frame_counter_ = 0;
        next_second_mark_ = now + 1000;
    }
    return due;
}
