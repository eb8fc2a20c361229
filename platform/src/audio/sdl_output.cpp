/*
 * Plays the mixer through an SDL audio device. OpenSdlOutput brings up SDL's audio part, builds
 * the output and opens the device; after that SDL calls Callback from its own thread, and each
 * call pulls frames straight out of the mixer. The mixer is held by reference, so it must outlive
 * the output.
 */
#include <SDL.h>

#include "platform/src/audio/audio_output.h"
#include "platform/src/sdl/sdl_core.h"

namespace sorine::platform::audio {
namespace {

class SdlOutput final : public AudioOutput {
public:
    SdlOutput(Mixer& mixer) : mixer_(mixer) {}
    ~SdlOutput() override {
        if (device_ != 0) {
            // Waits for a running callback, so the mixer is never pulled after this.
            SDL_CloseAudioDevice(device_);
        }
    }

    bool Open() {
        SDL_AudioSpec want{};
        want.freq = kOutputRate;
        want.format = AUDIO_S16SYS;
        want.channels = kOutputChannels;
        want.samples = 1024;
        want.callback = &SdlOutput::Callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        // No changes allowed: SDL converts to whatever the hardware takes.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0) {
            return false;
        }
        // SDL opens a device paused; no callback comes before this call.
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    bool IsSilent() const override { return false; }

private:
    static void Callback(void* userdata, Uint8* stream, int len) {
        auto* self = static_cast<SdlOutput*>(userdata);
        // SDL counts bytes and Mix counts frames: with two 16-bit channels, 4096 bytes are 1024
        // frames.
        self->mixer_.Mix(reinterpret_cast<std::int16_t*>(stream),
                         static_cast<std::size_t>(len) / (kOutputChannels * sizeof(std::int16_t)));
    }

    Mixer& mixer_;
    SDL_AudioDeviceID device_ = 0;
};

} // namespace

std::unique_ptr<AudioOutput> OpenSdlOutput(Mixer& mixer) {
    if (!EnsureSdl(SDL_INIT_AUDIO)) {
        return nullptr;
    }
    auto output = std::make_unique<SdlOutput>(mixer);
    if (!output->Open()) {
        return nullptr;
    }
    return output;
}

} // namespace sorine::platform::audio
