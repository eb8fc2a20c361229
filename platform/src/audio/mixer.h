// Private to platform/src/audio: the software mixer behind every DirectSound buffer. Voices hold
// PCM in their own format; Mix pulls 44100 Hz stereo 16-bit frames from all playing voices,
// converting rate and channels on the fly. Whoever drives the output (SDL's callback, the
// silent device's clock, a test) calls Mix; nothing here knows about SDL.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/win_types.h"

namespace sorine::platform::audio {

constexpr int kOutputRate = 44100;
constexpr int kOutputChannels = 2;

struct PcmFormat {
    int channels = 2; // 1 or 2
    int bits = 16;    // 8 (unsigned) or 16 (signed little-endian)
    int rate = kOutputRate;
    int BlockAlign() const { return channels * bits / 8; }
};

class Mixer;

// One secondary buffer's bytes and play state. Every state change goes through the mixer's
// lock, so any thread may call these; the bytes themselves are written by the owner between
// Lock and Unlock of the buffer, on ranges the cursor is not playing.
class Voice {
public:
    struct Notification {
        DWORD offset;
        HANDLE event;
    };
    static constexpr DWORD kStopOffset = 0xFFFFFFFFu;

    // `data` may be shared with other voices (duplicated buffers play the same samples).
    Voice(Mixer& mixer, const PcmFormat& format, std::shared_ptr<std::uint8_t[]> data, DWORD bytes);
    ~Voice();
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    std::uint8_t* data() { return data_.get(); }
    const std::shared_ptr<std::uint8_t[]>& shared_data() const { return data_; }
    DWORD size() const { return size_; }
    const PcmFormat& format() const { return format_; }

    void Play(bool looping);
    void Stop();
    void SetPosition(DWORD byte_offset); // rounded down to a whole frame
    DWORD Position() const;
    bool IsPlaying() const;
    bool IsLooping() const;
    // Hundredths of a decibel, already range-checked by the caller.
    void SetVolume(LONG centibels);
    LONG Volume() const;
    // False while playing: positions may change only on a stopped buffer.
    bool SetNotifications(std::vector<Notification> notifications);

    // Takes and drops the mixer's lock. Lock and Unlock call it, so whatever the owner wrote
    // between them is ordered before the next mix that reads it.
    void Sync() const;

    static float GainOf(LONG centibels);

private:
    friend class Mixer;
    // Mixes up to `frames` output frames into `acc`; collects the events whose positions the
    // cursor reached. Called with the mixer's lock held.
    void MixInto(float* acc, std::size_t frames, std::vector<HANDLE>& fired);
    template <int Channels, int Bits> std::size_t Render(float* acc, std::size_t frames);
    void CollectCrossed(std::uint64_t from_byte, std::uint64_t to_byte,
                        std::vector<HANDLE>& fired) const;
    void CollectAt(DWORD offset, std::vector<HANDLE>& fired) const;

    Mixer& mixer_;
    const PcmFormat format_;
    const std::shared_ptr<std::uint8_t[]> data_;
    const DWORD size_;
    const std::uint64_t frames_; // whole frames in the buffer
    const std::uint64_t step_;   // source frames per output frame, 32.32 fixed point

    // Guarded by the mixer's lock.
    std::uint64_t cursor_ = 0; // source frames, 32.32 fixed point
    bool playing_ = false;
    bool looping_ = false;
    LONG volume_ = 0;
    float gain_ = 1.0f;
    std::vector<Notification> notifications_;
};

class Mixer {
public:
    Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Interleaved stereo 16-bit output, `frames` frames. Safe from any thread; the events of
    // crossed notification positions are signalled after the lock is let go.
    void Mix(std::int16_t* out, std::size_t frames);

    std::size_t VoiceCount() const;
    std::size_t PlayingCount() const;
    std::size_t DataCount() const;

private:
    friend class Voice;
    void Register(Voice* voice);
    void Unregister(Voice* voice);
    static void Signal(const std::vector<HANDLE>& events);

    // signal_mutex_ is held across a whole mix, the signalling included, and by every call
    // that can end a voice's notifications (Play, Stop, new positions, release): once one of
    // those returns, a mix in flight can no longer signal an event it had collected. It also
    // guards the scratch space. mutex_ guards the voices and is never held while an event is
    // signalled. Order: signal_mutex_, then mutex_.
    std::mutex signal_mutex_;
    std::vector<float> acc_;
    std::vector<HANDLE> fired_;
    mutable std::mutex mutex_;
    std::vector<Voice*> voices_;
};

} // namespace sorine::platform::audio
