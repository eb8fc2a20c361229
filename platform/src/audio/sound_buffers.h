// Private to platform/src/audio: the buffer objects of a DirectSound device. Secondary buffers
// are voices of the mixer; the primary buffer only carries the output format asked for.
#pragma once

#include <atomic>

#include "platform/dsound.h"
#include "platform/src/audio/mixer.h"

namespace sorine::platform::audio {

// The formats the mixer takes: PCM, mono or stereo, 8 or 16 bits, consistent sizes.
HRESULT CheckFormat(const WAVEFORMATEX* format);

// The buffer `desc` asks for, made on `mixer` for a device at cooperative level `level`.
// `desc` has been checked for its size already.
HRESULT CreateBuffer(Mixer& mixer, DWORD level, const DSBUFFERDESC& desc,
                     IDirectSoundBuffer** buffer);

// A secondary buffer sharing the samples of `original` (a secondary buffer of `mixer`).
HRESULT DuplicateBuffer(Mixer& mixer, IDirectSoundBuffer* original, IDirectSoundBuffer** duplicate);

class RefCounted {
protected:
    ULONG AddRefImpl() { return ++refs_; }
    template <typename Self> static ULONG ReleaseImpl(Self* self) {
        const ULONG left = --self->refs_;
        if (left == 0) {
            delete self;
        }
        return left;
    }
    std::atomic<ULONG> refs_{1};
};

} // namespace sorine::platform::audio
