// Shared by the sound tests: a program folder of generated Ogg fixtures, a sound device on
// manual audio (the mixer moves only when a test pulls it), and a reference decoder.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <vorbis/vorbisfile.h>

#include "game/engine/boot_log.h"
#include "game/engine/module_path.h"
#include "game/engine/sound_device.h"
#include "platform/testing.h"
#include "tests/support/temp_folder.h"
#include "tools/ogg_writer.h"
#include "tools/pack_writer.h"

namespace sorine::test {

using tools::Bytes;
using tools::OggSettings;

inline OggSettings Stereo44() {
    return OggSettings{};
}

inline OggSettings Mono22() {
    OggSettings s;
    s.channels = 1;
    s.sample_rate = 22050;
    return s;
}

// A rising sweep: no stretch of it repeats, so a misplaced byte never matches by chance.
inline std::vector<std::int16_t> Sweep(double seconds, const OggSettings& s) {
    const auto frames = static_cast<std::size_t>(seconds * s.sample_rate);
    std::vector<std::int16_t> pcm(frames * s.channels);
    double phase = 0;
    for (std::size_t f = 0; f < frames; ++f) {
        phase += 2 * 3.14159265358979 * (200.0 + 2000.0 * f / frames) / s.sample_rate;
        for (int c = 0; c < s.channels; ++c) {
            pcm[f * s.channels + c] = static_cast<std::int16_t>(std::sin(phase + c) * 12000);
        }
    }
    return pcm;
}

inline Bytes EncodeOrFail(const std::vector<std::int16_t>& pcm, const OggSettings& s) {
    Bytes ogg;
    EXPECT_TRUE(tools::EncodeOgg(pcm, s, ogg));
    return ogg;
}

// An Ogg image read by libvorbisfile straight from memory.
struct OggMemoryImage {
    const Bytes* data;
    std::size_t pos = 0;

    // Opens `vf` on the image; 0 on success, as ov_open_callbacks.
    int Open(OggVorbis_File& vf) {
        ov_callbacks cb{};
        cb.read_func = [](void* dst, std::size_t size, std::size_t count, void* src) -> std::size_t {
            auto* img = static_cast<OggMemoryImage*>(src);
            const std::size_t n = std::min(count, (img->data->size() - img->pos) / size);
            std::memcpy(dst, img->data->data() + img->pos, n * size);
            img->pos += n * size;
            return n;
        };
        return ov_open_callbacks(this, &vf, nullptr, 0, cb);
    }
};

// Decodes a whole Ogg image the way the game does (16-bit little-endian signed).
inline std::vector<std::uint8_t> DecodeAll(const Bytes& ogg) {
    OggMemoryImage image{&ogg};
    OggVorbis_File vf;
    std::vector<std::uint8_t> pcm;
    if (image.Open(vf) != 0) {
        ADD_FAILURE() << "reference decode failed";
        return pcm;
    }
    char buf[4096];
    int section = 0;
    long n;
    while ((n = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section)) > 0) {
        pcm.insert(pcm.end(), buf, buf + n);
    }
    ov_clear(&vf);
    return pcm;
}

// What a looping source serves: the sound up to `end`, then from `start` to `end` forever.
inline std::vector<std::uint8_t> LoopedStream(const std::vector<std::uint8_t>& pcm,
                                              std::size_t start, std::size_t end,
                                              std::size_t total) {
    std::vector<std::uint8_t> out;
    std::size_t p = 0;
    while (out.size() < total) {
        if (p >= end) {
            p = start;
        }
        out.push_back(pcm[p++]);
    }
    return out;
}

inline std::vector<std::uint8_t> AsBytes(const std::vector<std::int16_t>& samples) {
    std::vector<std::uint8_t> out(samples.size() * 2);
    std::memcpy(out.data(), samples.data(), out.size());
    return out;
}

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::SetProgramFolder(dir_.path());
        RestartBootLog();
        testing::UseManualAudio(true);
        device_ = std::make_unique<CSoundDevice>();
        ASSERT_TRUE(device_->Initialize(nullptr, 44100, 2, 16));
    }
    void TearDown() override {
        device_.reset();
        EXPECT_EQ(testing::SoundBufferCount(), 0u);
        testing::UseManualAudio(false);
        testing::SetProgramFolder("");
        RestartBootLog();
    }

    // `name` uses '/' on the host side; returns the encoded bytes.
    Bytes WriteOgg(const std::string& name, const std::vector<std::int16_t>& pcm,
                   const OggSettings& s) {
        Bytes ogg = EncodeOrFail(pcm, s);
        dir_.Write(name, std::string(ogg.begin(), ogg.end()));
        return ogg;
    }
    // The game's name for a file of the program folder ("bgm\title.ogg").
    static std::string GamePath(const std::string& name) { return CModulePath().Join(name); }

    TempFolder dir_;
    std::unique_ptr<CSoundDevice> device_;
};

} // namespace sorine::test
