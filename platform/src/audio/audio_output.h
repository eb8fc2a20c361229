// Private to platform/src/audio: what drives the mixer in real time. The SDL output is pulled
// by SDL's audio callback; the silent output stands in where there is no audio device, pulling
// the same frames on a clock and dropping them, so buffers advance and end as they would.
#pragma once

#include <memory>

#include "platform/src/audio/mixer.h"

namespace sorine::platform::audio {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual bool IsSilent() const = 0;
};

// Null when SDL has no audio device to open.
std::unique_ptr<AudioOutput> OpenSdlOutput(Mixer& mixer);
std::unique_ptr<AudioOutput> OpenSilentOutput(Mixer& mixer);

} // namespace sorine::platform::audio
