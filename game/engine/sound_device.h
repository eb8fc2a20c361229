// The process-wide DirectSound object and the application's sound device: the output format,
// the cooperative level and the DirectSound section of the boot log.
#pragma once

#include "platform/dsound.h"

// A data-less handle on the process-wide DirectSound object: the first one creates it (an
// empty interface when that fails), the last one releases it.
class CDirectSoundRef {
public:
    CDirectSoundRef();
    ~CDirectSoundRef();
    CDirectSoundRef(const CDirectSoundRef&);
    CDirectSoundRef& operator=(const CDirectSoundRef&) = default;
};

// The process-wide interface, or null when there is none.
IDirectSound* GetDirectSound();

class CSoundDevice {
public:
    CSoundDevice();
    ~CSoundDevice();
    CSoundDevice(const CSoundDevice&) = delete;
    CSoundDevice& operator=(const CSoundDevice&) = delete;

    // Sets the cooperative level for `window` and the primary buffer's format, writing each
    // step to the boot log; false (with the reason as the log's last line) on a failure.
    bool Initialize(HWND window, int sample_rate, int channels, int bits_per_sample);

private:
    IDirectSound* sound_ = nullptr;
    IDirectSoundBuffer* primary_ = nullptr;
    CDirectSoundRef reference_;
};
