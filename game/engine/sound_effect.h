// A sound effect or voice: one whole Ogg file decoded into a static buffer, played from its
// start, never overlapping itself. Created and owned by the resource cache.
#pragma once

#include <string>

#include "platform/dsound.h"

// A volume 0..100 as DirectSound attenuation: 2000 x log10(v / 100) hundredths of a decibel,
// truncated toward zero; 0 or less is silence (-10000).
LONG VolumeToAttenuation(int volume);

// Creates a buffer of the given flags in `*buffer`, releasing the old one first. Only exactly
// DS_OK counts; false leaves `*buffer` null.
bool CreateDirectSoundBuffer(IDirectSoundBuffer** buffer, DWORD flags, const WAVEFORMATEX& format,
                             DWORD bytes);

class COggDecoder;

// Locks `bytes` of `buffer` at `offset` and fills both locked parts from `source`, in order.
void FillFromSource(IDirectSoundBuffer* buffer, DWORD offset, DWORD bytes, COggDecoder& source);

// The buffer flags of effects, voices and short music: static, software, frequency and volume
// control, audible while the window is inactive.
constexpr DWORD SOUND_STATIC_FLAGS = DSBCAPS_STATIC | DSBCAPS_LOCSOFTWARE | DSBCAPS_CTRLFREQUENCY |
                                     DSBCAPS_CTRLVOLUME | DSBCAPS_GLOBALFOCUS;

class CSoundEffect {
public:
    CSoundEffect() = default;
    ~CSoundEffect();
    CSoundEffect(const CSoundEffect&) = delete;
    CSoundEffect& operator=(const CSoundEffect&) = delete;

    bool Load(const std::string& path);
    // The sound of `source` without decoding it again: a buffer of its own (position, volume,
    // play state) over the same samples. False when `source` holds no sound.
    bool LoadCopyOf(const CSoundEffect& source);
    // Starts from the beginning unless it is still playing.
    void Play(bool loop);
    void Stop();
    bool IsPlaying() const;
    void SetVolume(int volume);
    void Release();

private:
    IDirectSoundBuffer* buffer_ = nullptr;
};
