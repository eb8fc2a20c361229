// One music stream: a looping buffer of two one-second halves that a feeder thread refills
// from the Ogg source whenever DirectSound reports the cursor entering a half. Music shorter
// than two seconds plays from a static looping buffer instead, without a thread. Created and
// owned by the resource cache.
#pragma once

#include <atomic>
#include <string>

#include "game/engine/critical_section.h"
#include "game/engine/ogg_decoder.h"
#include "game/engine/worker_thread.h"
#include "platform/dsound.h"

class CStreamingSound : public CWorkerThread {
public:
    static constexpr DWORD kHalfBytes = 176400;
    static constexpr DWORD kBufferBytes = 2 * kHalfBytes;

    CStreamingSound();
    ~CStreamingSound() override;

    bool Play(const std::string& path);
    // Applies to the buffer at once; no lock, from the main thread.
    void SetVolume(int volume);
    bool IsPlaying() const;
    // Ends the feeder, then stops and rewinds the buffer.
    void Stop();
    void Release();

    // Refills the feeder has finished; for diagnostics and tests.
    int RefillCount() const { return refills_.load(std::memory_order_acquire); }

    void Run() override;

private:
    bool PlayStatic();
    bool CreateStreamBuffer(const WAVEFORMATEX& format, DWORD size);
    bool CreateStaticBuffer(const WAVEFORMATEX& format, DWORD size);

    CCriticalSection lock_;
    IDirectSoundBuffer* buffer_ = nullptr;
    COggDecoder source_;
    IDirectSoundNotify* notify_ = nullptr;
    HANDLE event_ = nullptr;
    DWORD half_index_ = 0;
    int volume_ = 100;
    std::atomic<int> refills_{0};
};
