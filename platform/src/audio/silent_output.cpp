/*
 * Keeps the mixer running at real-time speed without a sound device, throwing the samples away.
 * The constructor starts a thread that wakes about every 10 ms, works out from the steady clock
 * how many frames have come due and mixes them into a scratch buffer. The destructor sets stop_
 * under the mutex, wakes the thread and joins it, so the mixer must live until then.
 */
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/src/audio/audio_output.h"

namespace sorine::platform::audio {
namespace {

class SilentOutput final : public AudioOutput {
public:
    explicit SilentOutput(Mixer& mixer) : mixer_(mixer), thread_([this] { Run(); }) {}
    ~SilentOutput() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

    bool IsSilent() const override { return true; }

private:
    void Run() {
        using Clock = std::chrono::steady_clock;
        constexpr std::size_t kMaxFrames = kOutputRate / 10;
        std::vector<std::int16_t> scratch(kMaxFrames * kOutputChannels);
        const Clock::time_point start = Clock::now();
        std::uint64_t pulled = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        while (!wake_.wait_for(lock, std::chrono::milliseconds(10), [this] { return stop_; })) {
            const auto elapsed =
                std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
            // Counted from the start, not from the last wake, so rounding does not add up: 10 ms
            // give 441 frames at 44100 Hz.
            const std::uint64_t due =
                static_cast<std::uint64_t>(elapsed.count()) * kOutputRate / 1000000;
            // After a stall the clock is not made up beyond a tenth of a second.
            std::size_t frames =
                static_cast<std::size_t>(std::min<std::uint64_t>(due - pulled, kMaxFrames));
            pulled = due;
            if (frames > 0) {
                // Mixing runs unlocked so that the destructor can set stop_ meanwhile; the wait
                // tests stop_ before sleeping, so that wake is not lost.
                lock.unlock();
                mixer_.Mix(scratch.data(), frames);
                lock.lock();
            }
        }
    }

    Mixer& mixer_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    // Declared last: Run uses the members above, which must exist before the thread starts.
    std::thread thread_;
};

} // namespace

std::unique_ptr<AudioOutput> OpenSilentOutput(Mixer& mixer) {
    return std::make_unique<SilentOutput>(mixer);
}

} // namespace sorine::platform::audio
