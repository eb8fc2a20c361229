/*
 * Decodes a whole Ogg file into one DirectSound buffer and plays it from there; the free functions
 * also serve the music streams. Load sends the decoder's PCM through CreateDirectSoundBuffer and
 * FillFromSource, while LoadCopyOf shares the samples of a loaded effect. As long as buffer_ is
 * null, Play, Stop and SetVolume do nothing.
 */
#include "game/engine/sound_effect.h"

#include <cmath>

#include "game/engine/ogg_decoder.h"
#include "game/engine/saturate.h"
#include "game/engine/sound_device.h"

// 50 gives 2000 * (1.69897 - 2) = -602.06, cut to -602; 1 gives -4000 and 100 gives 0. Zero leaves
// early, since its logarithm is minus infinity and the result would fall below DSBVOLUME_MIN.
LONG VolumeToAttenuation(int volume) {
    if (volume <= 0) {
        return DSBVOLUME_MIN;
    }
    // log10(v) - 2 rather than log10(v / 100): exact at 1, 10 and 100.
    return SaturatingInt(2000.0 * (std::log10(static_cast<double>(volume)) - 2.0));
}

bool CreateDirectSoundBuffer(IDirectSoundBuffer** buffer, DWORD flags, const WAVEFORMATEX& format,
                             DWORD bytes) {
    // The old buffer goes before the device is looked up, so it is lost even when the call then
    // fails.
    if (*buffer != nullptr) {
        (*buffer)->Release();
        *buffer = nullptr;
    }
    IDirectSound* sound = GetDirectSound();
    if (sound == nullptr) {
        return false;
    }
    WAVEFORMATEX wfx = format;
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof(DSBUFFERDESC);
    desc.dwFlags = flags;
    desc.dwBufferBytes = bytes;
    desc.lpwfxFormat = &wfx;
    if (sound->CreateSoundBuffer(&desc, buffer, nullptr) != DS_OK) {
        *buffer = nullptr;
        return false;
    }
    return true;
}

void FillFromSource(IDirectSoundBuffer* buffer, DWORD offset, DWORD bytes, COggDecoder& source) {
    void* part1 = nullptr;
    void* part2 = nullptr;
    DWORD bytes1 = 0;
    DWORD bytes2 = 0;
    // A range that runs past the buffer's end comes back as two parts, the second at the buffer's
    // start. After a failed lock nothing is read from the source.
    if (buffer->Lock(offset, bytes, &part1, &bytes1, &part2, &bytes2, 0) != DS_OK) {
        return;
    }
    source.ReadPcm(part1, static_cast<int>(bytes1));
    if (part2 != nullptr) {
        source.ReadPcm(part2, static_cast<int>(bytes2));
    }
    buffer->Unlock(part1, bytes1, part2, bytes2);
}

CSoundEffect::~CSoundEffect() {
    Release();
}

bool CSoundEffect::Load(const std::string& path) {
    Stop();
    COggDecoder decoder;
    // A file that does not open leaves the earlier sound loaded, though stopped; a failed buffer
    // creation below does not.
    if (!decoder.Open(path)) {
        return false;
    }
    const DWORD length = static_cast<DWORD>(decoder.GetPcmLength());
    if (!CreateDirectSoundBuffer(&buffer_, SOUND_STATIC_FLAGS, decoder.GetFormat(), length)) {
        return false;
    }
    FillFromSource(buffer_, 0, length, decoder);
    return true;
}

bool CSoundEffect::LoadCopyOf(const CSoundEffect& source) {
    // Because this comes first, an effect passed to itself ends up empty and the call returns
    // false.
    Release();
    IDirectSound* sound = GetDirectSound();
    if (sound == nullptr || source.buffer_ == nullptr) {
        return false;
    }
    if (sound->DuplicateSoundBuffer(source.buffer_, &buffer_) != DS_OK) {
        buffer_ = nullptr;
        return false;
    }
    return true;
}

void CSoundEffect::Play(bool loop) {
    if (buffer_ == nullptr || IsPlaying()) {
        return;
    }
    buffer_->SetCurrentPosition(0);
    buffer_->Play(0, 0, loop ? DSBPLAY_LOOPING : 0);
}

void CSoundEffect::Stop() {
    if (IsPlaying()) {
        buffer_->Stop();
        buffer_->SetCurrentPosition(0);
    }
}

// A failed status query counts as not playing.
bool CSoundEffect::IsPlaying() const {
    DWORD status = 0;
    return buffer_ != nullptr && buffer_->GetStatus(&status) == DS_OK &&
           (status & DSBSTATUS_PLAYING) != 0;
}

void CSoundEffect::SetVolume(int volume) {
    if (buffer_ != nullptr) {
        buffer_->SetVolume(VolumeToAttenuation(volume));
    }
}

void CSoundEffect::Release() {
    Stop();
    if (buffer_ != nullptr) {
        buffer_->Release();
        buffer_ = nullptr;
    }
}
