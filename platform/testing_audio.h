// Test hooks of the sound family: pull the mixer by hand, stand in for a machine without an
// audio device, make the device fail. Never used by the programs themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sorine::testing {

// Manual audio: devices created from now on open no output at all, and buffers advance only
// when a test pulls frames. Turning it off applies to the next device created.
void UseManualAudio(bool on);

// Mixes `frames` frames from every playing buffer, as the output would: interleaved stereo,
// 16-bit, 44100 Hz. Meant for manual audio; notifications fire as the cursors pass them.
std::vector<std::int16_t> PullAudio(std::size_t frames);

// Devices created from now on find no audio device (they get the silent one).
void SetNoAudioDevice(bool missing);
// DirectSoundCreate fails outright while set.
void SetDirectSoundCreateFails(bool fails);

// Whether the open device is the silent stand-in; false when no device is open.
bool AudioDeviceIsSilent();
// Secondary buffers that exist, and those of them that are playing.
std::size_t SoundBufferCount();
std::size_t PlayingSoundBufferCount();
// Distinct blocks of samples among those buffers (duplicated buffers share one).
std::size_t SoundDataCount();

} // namespace sorine::testing
