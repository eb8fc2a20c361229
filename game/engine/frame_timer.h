// Paces the main loop: a frame is due when its time has come; the next one is then one
// interval after that check (late frames are not made up). Once a second the frames counted
// become the frames-per-second value.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

class CFrameTimer {
public:
    using Clock = DWORD (*)();
    // The millisecond clock is timeGetTime unless a test hands in its own.
    explicit CFrameTimer(Clock clock = nullptr);

    void SetRate(int frames_per_second);
    bool Tick();
    int FramesPerSecond() const { return frames_per_second_; }

private:
    // Milliseconds since SetRate, kept in 64 bits so that the 32-bit clock may wrap.
    std::uint64_t Elapsed();

    Clock clock_;
    DWORD last_clock_ = 0;
    std::uint64_t elapsed_ = 0;
    std::uint64_t next_second_mark_ = 0;
    int frames_per_second_ = 0;
    int frame_counter_ = 0;
    double frame_interval_ = 0.0;
    double next_frame_time_ = 0.0;
};
