// Every sound through the game's Ogg decoder: the effects and voices from sound.pak, the music
// from bgm/ with its loop points.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/engine/module_path.h"
#include "game/engine/ogg_decoder.h"
#include "game/engine/resource_cache.h"
#include "game/engine/sound_effect.h"
#include "game/engine/system_settings.h"
#include "tests/data/sample_data_fixture.h"

namespace sorine::datatest {
namespace {

// Converts a byte count, not a sample count, to seconds: nAvgBytesPerSec already covers the rate,
// the channels and the sample size.
double Seconds(const COggDecoder& d, int bytes) {
    const WAVEFORMATEX& f = d.GetFormat();
    return static_cast<double>(bytes) / f.nAvgBytesPerSec;
}

class Sounds : public ::testing::Test {
protected:
    ProgramFolderAtOutput folder_;
};

TEST_F(Sounds, EffectsAndVoicesDecode) {
    // Fixed effect names first; the loops below add five voices for each of two names and four for
    // each of six, so 7 + 10 + 24 = 41 files are opened.
    std::vector<std::string> names = {"shoot001.ogg", "aitem001.ogg", "decision.ogg", "cancel.ogg",
                                      "cursor.ogg",   "Defeating.ogg", "Defeating02.ogg"};
    for (const char* who : {"sorine", "kesi"}) {
        for (int i = 1; i <= 5; ++i) {
            names.push_back(std::string(who) + "_0" + std::to_string(i) + ".ogg");
        }
    }
    for (const char* who : {"odra", "sefa", "pirelle", "talvenna", "morkel", "ald"}) {
        for (int i = 1; i <= 4; ++i) {
            names.push_back(std::string(who) + "_0" + std::to_string(i) + ".ogg");
        }
    }
    for (const std::string& n : names) {
        SCOPED_TRACE(n);
        COggDecoder d;
        ASSERT_TRUE(d.Open(CModulePath().Join(n)));
        // The sample loop below depends on this: it halves the byte length and reads the buffer as
        // signed 16-bit values.
        EXPECT_EQ(d.GetFormat().wBitsPerSample, 16);
        EXPECT_GT(Seconds(d, d.GetPcmLength()), 0.03);
        EXPECT_LT(Seconds(d, d.GetPcmLength()), 1.5);
        // Something audible, not silence.
        std::vector<std::int16_t> pcm(static_cast<std::size_t>(d.GetPcmLength()) / 2);
        // ReadPcm takes its size in bytes, hence the sample count times two.
        d.ReadPcm(pcm.data(), static_cast<int>(pcm.size() * 2));
        int loud = 0;
        for (std::int16_t s : pcm) {
            // The comparison adds 0 or 1. A sample counts as loud beyond about 9 % of full scale
            // (3000 of 32768), on either side of zero.
            loud += s > 3000 || s < -3000;
        }
        EXPECT_GT(loud, 10);
    }
}

TEST_F(Sounds, MusicLoopsForTwentySecondsAndTheJingleIsShort) {
    for (const char* n : {"title", "stage_1", "stage_2", "stage_3", "stage_4", "boss_1", "boss_2", "boss_3", "extra"}) {
        SCOPED_TRACE(n);
        COggDecoder d;
        const std::string path = CModulePath().Join(std::string("bgm\\") + n + ".ogg");
        ASSERT_TRUE(d.Open(path));
        EXPECT_GE(Seconds(d, d.GetPcmLength()), 20.0);
        // A loop start of 0 would also play, but would hide a loop file that was not picked up, so
        // it has to lie strictly inside the music.
        EXPECT_GT(d.GetLoopStart(), 0) << "the loop file is read";
        EXPECT_LT(d.GetLoopStart(), d.GetPcmLength());
    }
    COggDecoder jingle;
    ASSERT_TRUE(jingle.Open(CModulePath().Join("bgm\\clear.ogg")));
    EXPECT_LT(Seconds(jingle, jingle.GetPcmLength()), 2.0);
    EXPECT_GT(Seconds(jingle, jingle.GetPcmLength()), 1.0);
}

// Peak and RMS of a decoded sound, as fractions of full scale.
struct Level {
    double peak = 0;
    double rms = 0;
};

// Reads the whole sound into memory and treats the samples of all channels as one series. It uses
// EXPECT_TRUE because the ASSERT macros cannot be used in a function that returns a value.
Level Measure(const std::string& name) {
    COggDecoder d;
    EXPECT_TRUE(d.Open(CModulePath().Join(name))) << name;
    std::vector<std::int16_t> pcm(static_cast<std::size_t>(d.GetPcmLength()) / 2);
    d.ReadPcm(pcm.data(), static_cast<int>(pcm.size() * 2));
    Level l;
    double sum = 0;
    for (std::int16_t s : pcm) {
        // Dividing by 32768 maps the lowest sample, -32768, to exactly 1.0; a sample of 16384
        // counts as 0.5.
        l.peak = std::max(l.peak, std::fabs(s / 32768.0));
        sum += (s / 32768.0) * (s / 32768.0);
    }
    // A sound without samples gets an RMS of 0 instead of a division by zero.
    l.rms = pcm.empty() ? 0 : std::sqrt(sum / pcm.size());
    return l;
}

// The attenuation is taken in hundredths of a decibel, so 2000 is 100 times the 20 of the
// amplitude formula: -600 gives 10^-0.3, about 0.5.
double Gain(int volume) { return std::pow(10.0, VolumeToAttenuation(volume) / 2000.0); }
// The floor of 1e-9 keeps silence at -180 dB, since the logarithm of 0 is not finite.
double Db(double v) { return 20 * std::log10(std::max(v, 1e-9)); }

// At the default volumes: every piece of music stays clearly above the shot, which restarts
// four times a second under constant fire, and the shot with both voices a bomb and the
// special mode start, over the loudest music, stays under full scale when all peaks meet.
TEST_F(Sounds, DefaultMixCarriesTheMusicOverFireWithoutClipping) {
    // The reset has to come before the volumes are read, or the gains could reflect settings
    // changed earlier in the process.
    CSystemSettings::Reset();
    const double music_gain = Gain(CResourceCache::GetMusicVolume());
    const double effect_gain = Gain(CResourceCache::GetEffectVolume());
    const double voice_gain = Gain(CResourceCache::GetVoiceVolume());
    const Level shot = Measure("shoot001.ogg");
    double music_peak = 0;
    for (const char* n : {"title", "stage_1", "stage_2", "stage_3", "stage_4", "boss_1", "boss_2", "boss_3", "extra",
                          "clear"}) {
        SCOPED_TRACE(n);
        const Level music = Measure(std::string("bgm\\") + n + ".ogg");
        // The gain is already applied here, unlike for voice_peak, which stays raw until the final
        // sum.
        music_peak = std::max(music_peak, music.peak * music_gain);
        // Loudness is compared by RMS, as a short peak says little about how a sound carries. 5 dB
        // means the music's RMS is at least about 1.78 times that of the shot.
        EXPECT_GE(Db(music.rms * music_gain), Db(shot.rms * effect_gain) + 5.0);
    }
    double voice_peak = 0;
    for (const char* who : {"sorine", "kesi"}) {
        for (int i = 1; i <= 5; ++i) {
            voice_peak = std::max(voice_peak, Measure(std::string(who) + "_0" + std::to_string(i) + ".ogg").peak);
        }
    }
    // Adding the peaks is the worst case, as if all sounds hit their maximum in the same sample.
    // Peaks after gain of 0.5 for music, 0.2 for the shot and 0.1 for a voice would give 0.9 and
    // pass.
    EXPECT_LT(music_peak + shot.peak * effect_gain + 2 * voice_peak * voice_gain, 1.0);
}

}  // namespace
}  // namespace sorine::datatest
