// The DirectSound objects on the software mixer. One process-wide mixer; the output that
// drives it opens with the first device object and closes with the last.
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

#include "platform/dsound.h"
#include "platform/src/audio/audio_output.h"
#include "platform/src/audio/mixer.h"
#include "platform/src/audio/sound_buffers.h"
#include "platform/testing_audio.h"

namespace sorine::platform::audio {
namespace {

// mutex guards the device count, the output and the three switches. The mixer has its own locks,
// so buffer creation, PullAudio and the counting functions reach it without this mutex.
struct AudioSystem {
    std::mutex mutex;
    Mixer mixer;
    int devices = 0;
    std::unique_ptr<AudioOutput> output;
    bool manual = false;
    bool no_device = false;
    bool create_fails = false;
};

// Never destroyed: buffers still held by static objects at exit keep a mixer to leave.
AudioSystem& System() {
    static AudioSystem* system = new AudioSystem;
    return *system;
}

// Each device counts once in AudioSystem::devices: DirectSoundCreate adds it and the destructor
// takes it off. level_ stays 0 until a cooperative level is accepted, and until then creating or
// duplicating buffers is refused.
class Device final : public IDirectSound, private RefCounted {
public:
    explicit Device(bool silent) : silent_(silent) {}

    ULONG AddRef() override { return AddRefImpl(); }
    ULONG Release() override { return ReleaseImpl(this); }

    HRESULT SetCooperativeLevel(HWND, DWORD level) override {
        // The accepted range starts above 0, so 0 can stand for "not set yet". A refused level
        // leaves the earlier one in force.
        if (level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY) {
            return DSERR_INVALIDPARAM;
        }
        level_ = level;
        return DS_OK;
    }

    HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer,
                              LPVOID outer) override {
        if (buffer == nullptr) {
            return DSERR_INVALIDPARAM;
        }
        *buffer = nullptr;
        if (desc == nullptr || desc->dwSize != sizeof(DSBUFFERDESC) || outer != nullptr) {
            return DSERR_INVALIDPARAM;
        }
        if (level_ == 0) {
            return DSERR_PRIOLEVELNEEDED;
        }
        return CreateBuffer(System().mixer, level_, *desc, buffer);
    }

    HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER original,
                                 LPDIRECTSOUNDBUFFER* duplicate) override {
        if (duplicate == nullptr) {
            return DSERR_INVALIDPARAM;
        }
        *duplicate = nullptr;
        if (original == nullptr) {
            return DSERR_INVALIDPARAM;
        }
        if (level_ == 0) {
            return DSERR_PRIOLEVELNEEDED;
        }
        return DuplicateBuffer(System().mixer, original, duplicate);
    }

    HRESULT GetCaps(LPDSCAPS caps) override {
        if (caps == nullptr || caps->dwSize != sizeof(DSCAPS)) {
            return DSERR_INVALIDPARAM;
        }
        // The memset wipes dwSize too, so it is kept aside and put back. Fields not set below read
        // as 0.
        const DWORD size = caps->dwSize;
        std::memset(caps, 0, sizeof(DSCAPS));
        caps->dwSize = size;
        caps->dwFlags = DSCAPS_PRIMARYMONO | DSCAPS_PRIMARYSTEREO | DSCAPS_PRIMARY8BIT |
                        DSCAPS_PRIMARY16BIT | DSCAPS_CONTINUOUSRATE | DSCAPS_SECONDARYMONO |
                        DSCAPS_SECONDARYSTEREO | DSCAPS_SECONDARY8BIT | DSCAPS_SECONDARY16BIT |
                        (silent_ ? DSCAPS_EMULDRIVER : 0);
        return DS_OK;
    }

private:
    friend class RefCounted;
    ~Device() {
        AudioSystem& system = System();
        std::lock_guard<std::mutex> lock(system.mutex);
        // The last device closes the output under the mutex DirectSoundCreate opens it with, so a
        // new first device cannot race the closing. Voices still alive stay registered in the
        // mixer.
        if (--system.devices == 0) {
            system.output.reset();
        }
    }

    const bool silent_;
    DWORD level_ = 0;
};

} // namespace
} // namespace sorine::platform::audio

using sorine::platform::audio::AudioSystem;
using sorine::platform::audio::System;

HRESULT DirectSoundCreate(const void* device, LPDIRECTSOUND* sound, LPVOID outer) {
    if (sound == nullptr) {
        return DSERR_INVALIDPARAM;
    }
    *sound = nullptr;
    if (device != nullptr || outer != nullptr) {
        return DSERR_INVALIDPARAM;
    }
    AudioSystem& system = System();
    std::lock_guard<std::mutex> lock(system.mutex);
    // Tested before the count goes up, so a simulated failure leaves no device to take off later.
    if (system.create_fails) {
        return DSERR_NODRIVER;
    }
    // Only the step from 0 to 1 devices opens an output; later devices share it. With no_device
    // set, the SDL attempt is skipped, output is still empty and the silent one opens. Manual mode
    // opens neither and leaves the pulling to PullAudio.
    if (system.devices == 0 && !system.manual) {
        if (!system.no_device) {
            system.output = sorine::platform::audio::OpenSdlOutput(system.mixer);
        }
        if (!system.output) {
            system.output = sorine::platform::audio::OpenSilentOutput(system.mixer);
        }
    }
    ++system.devices;
    *sound =
        new sorine::platform::audio::Device(system.output != nullptr && system.output->IsSilent());
    return DS_OK;
}

namespace sorine::testing {

void UseManualAudio(bool on) {
    std::lock_guard<std::mutex> lock(System().mutex);
    // Takes effect when the next first device is created; an output already open keeps running.
    System().manual = on;
}

std::vector<std::int16_t> PullAudio(std::size_t frames) {
    std::vector<std::int16_t> out(frames * platform::audio::kOutputChannels);
    System().mixer.Mix(out.data(), frames);
    return out;
}

void SetNoAudioDevice(bool missing) {
    std::lock_guard<std::mutex> lock(System().mutex);
    System().no_device = missing;
}

void SetDirectSoundCreateFails(bool fails) {
    std::lock_guard<std::mutex> lock(System().mutex);
    System().create_fails = fails;
}

bool AudioDeviceIsSilent() {
    std::lock_guard<std::mutex> lock(System().mutex);
    // False too when there is no output at all, as before the first device.
    return System().output != nullptr && System().output->IsSilent();
}

std::size_t SoundBufferCount() {
    return System().mixer.VoiceCount();
}
std::size_t PlayingSoundBufferCount() {
    return System().mixer.PlayingCount();
}
std::size_t SoundDataCount() {
    // Voices that share samples count once here but separately in SoundBufferCount: a buffer and
    // its duplicate give 1 here and 2 there.
    return System().mixer.DataCount();
}

} // namespace sorine::testing
