// Encodes PCM into Ogg Vorbis files with libvorbisenc, and writes the .sli loop-point files
// the game reads beside its music. Used by the data generator and by test fixtures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/pack_writer.h"

namespace sorine::tools {

struct OggSettings {
    int channels = 2;
    int sample_rate = 44100;
    // libvorbisenc's VBR quality, -0.1 .. 1.0.
    float quality = 0.3f;
    // Fixed serial number, so that the same PCM always gives the same bytes.
    int serial = 0x50524E43;
};

// `pcm` holds interleaved signed 16-bit samples, a whole number of frames. The stream's last
// granule position is the frame count, so a decoder reports the length exactly.
// False when the settings are out of range or the encoder refuses them.
bool EncodeOgg(const std::vector<std::int16_t>& pcm, const OggSettings& settings, Bytes& out);

bool WriteOggFile(const std::string& path, const std::vector<std::int16_t>& pcm,
                  const OggSettings& settings);

// The text of a loop-point file: loop start and loop length in sample frames, one "name=value"
// line each.
std::string LoopPointsText(std::int64_t start_frames, std::int64_t length_frames);

// A sine tone with a short fade at both ends (no clicks), as interleaved 16-bit frames with
// the same value in every channel. `amplitude` is 0..1.
std::vector<std::int16_t> SineTone(double frequency, double seconds, const OggSettings& settings,
                                   double amplitude = 0.5);

} // namespace sorine::tools
