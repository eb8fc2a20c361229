/*
 * Plays looping music through a DirectSound buffer that a worker thread refills from an Ogg
 * source. Play decodes the first half; after that, position notifications set event_, and Run
 * wakes to decode the next half. Music shorter than two seconds is decoded whole by PlayStatic and
 * needs neither event nor thread. Stop ends the feeder before it halts the buffer, and Release
 * frees the interfaces last, because Run works on them.
 */
#include "game/engine/streaming_sound.h"

#include <cstring>
#include <memory>
#include <new>

#include "game/engine/debug_trace.h"
#include "game/engine/sound_effect.h"

namespace {

constexpr DWORD kStreamFlags = SOUND_STATIC_FLAGS | DSBCAPS_CTRLPOSITIONNOTIFY;

} // namespace

CStreamingSound::CStreamingSound() = default;

CStreamingSound::~CStreamingSound() {
    Release();
}

bool CStreamingSound::CreateStreamBuffer(const WAVEFORMATEX& format, DWORD size) {
    return CreateDirectSoundBuffer(&buffer_, kStreamFlags, format, size);
}

bool CStreamingSound::CreateStaticBuffer(const WAVEFORMATEX& format, DWORD size) {
    return CreateDirectSoundBuffer(&buffer_, SOUND_STATIC_FLAGS, format, size);
}

bool CStreamingSound::Play(const std::string& path) {
    // A second Play must not pull the buffer from under a running feeder.
    Release();
    if (!source_.Open(path)) {
        return false;
    }
    const WAVEFORMATEX& format = source_.GetFormat();
    // At 176400 bytes per second the limit is 352800 bytes of PCM.
    if (source_.GetPcmLength() < static_cast<int>(2 * format.nAvgBytesPerSec)) {
        return PlayStatic();
    }
    if (!CreateStreamBuffer(format, kBufferBytes)) {
        return false;
    }
    // A new buffer starts at full volume, so the stored one is applied before anything plays.
    SetVolume(volume_);
    // Manual reset: the event stays set until Run clears it.
    event_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (event_ == nullptr) {
        DebugTrace("Streaming Sound Notify Event Create Error");
        return false;
    }
    if (buffer_->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(&notify_)) !=
        DS_OK) {
        notify_ = nullptr;
        DebugTrace("Streaming Sound Notify Event Create Error");
        Stop();
        return false;
    }
    // Both offsets signal the same event, so the feeder learns which half is due from half_index_
    // alone.
    const DSBPOSITIONNOTIFY positions[2] = {{0, event_}, {kHalfBytes, event_}};
    notify_->SetNotificationPositions(2, positions);
    half_index_ = 0;
    FillFromSource(buffer_, half_index_ * kHalfBytes, kHalfBytes, source_);
    // Half 0 is already filled, so the feeder's first refill goes to half 1. This has to be set
    // before Start, as Run changes the index from then on.
    half_index_ = 1;
    Start();
    buffer_->SetCurrentPosition(0);
    buffer_->Play(0, 0, DSBPLAY_LOOPING);
    return true;
}

bool CStreamingSound::PlayStatic() {
    const DWORD length = static_cast<DWORD>(source_.GetPcmLength());
    if (!CreateStaticBuffer(source_.GetFormat(), length)) {
        return false;
    }
    FillFromSource(buffer_, 0, length, source_);
    // Like the streamed buffer, it starts at the stored volume rather than at full volume.
    SetVolume(volume_);
    buffer_->SetCurrentPosition(0);
    return buffer_->Play(0, 0, DSBPLAY_LOOPING) == DS_OK;
}

void CStreamingSound::Run() {
    while (KeepRunning()) {
        const DWORD result = WaitForSingleObject(event_, INFINITE);
        // Stop also sets the event to wake this thread, so the flag is checked again before the
        // buffer is touched.
        if (!KeepRunning()) {
            break;
        }
        // Cleared before the refill, so that a signal arriving during the decoding is kept for the
        // next wait.
        ResetEvent(event_);
        if (result != WAIT_OBJECT_0) {
            continue;
        }
        lock_.Enter();
        if (half_index_ >= 2) {
            half_index_ = 0;
        }
        std::unique_ptr<std::uint8_t[]> bytes(new (std::nothrow) std::uint8_t[kHalfBytes]);
        // Without the bytes this refill is skipped: the half plays its old contents again.
        if (bytes) {
            // Decoding into memory of its own keeps the sound buffer locked only for the copying.
            source_.ReadPcm(bytes.get(), static_cast<int>(kHalfBytes));
            void* part1 = nullptr;
            void* part2 = nullptr;
            DWORD bytes1 = 0;
            DWORD bytes2 = 0;
            if (buffer_->Lock(half_index_ * kHalfBytes, kHalfBytes, &part1, &bytes1, &part2,
                              &bytes2, 0) == DS_OK) {
                std::memcpy(part1, bytes.get(), bytes1);
                if (part2 != nullptr) {
                    std::memcpy(part2, bytes.get() + bytes1, bytes2);
                }
                buffer_->Unlock(part1, bytes1, part2, bytes2);
            }
        }
        // Moves on even when the refill was skipped or the lock failed, which keeps the index in
        // step with the playing position.
        if (++half_index_ >= 2) {
            half_index_ = 0;
        }
        refills_.fetch_add(1, std::memory_order_release);
        lock_.Leave();
    }
}

// The value is kept even without a buffer, and the next Play applies it.
void CStreamingSound::SetVolume(int volume) {
    volume_ = volume;
    if (buffer_ != nullptr) {
        buffer_->SetVolume(VolumeToAttenuation(volume));
    }
}

bool CStreamingSound::IsPlaying() const {
    DWORD status = 0;
    return buffer_ != nullptr && buffer_->GetStatus(&status) == DS_OK &&
           (status & DSBSTATUS_PLAYING) != 0;
}

void CStreamingSound::Stop() {
    if (event_ != nullptr) {
        // The end is requested before the event is set; in the other order the woken feeder could
        // see no request and go back to waiting.
        RequestEnd();
        SetEvent(event_);
        AwaitEnd(1);
    }
    if (IsPlaying()) {
        buffer_->Stop();
        buffer_->SetCurrentPosition(0);
    }
    // Only once the buffer has stopped can it no longer signal the event.
    if (event_ != nullptr) {
        ResetEvent(event_);
        CloseHandle(event_);
        event_ = nullptr;
    }
}

void CStreamingSound::Release() {
    Stop();
    // The feeder has to be gone before buffer_ is released below. For short music event_ is null,
    // and Stop has only halted the buffer.
    CWorkerThread::Stop();
    if (notify_ != nullptr) {
        notify_->Release();
        notify_ = nullptr;
    }
    if (buffer_ != nullptr) {
        buffer_->Release();
        buffer_ = nullptr;
    }
}
