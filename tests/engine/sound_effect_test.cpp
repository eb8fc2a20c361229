/*
 * Checks the volume conversion, the device's boot log and the playing of sound effects. The
 * playback tests write or pack a generated Ogg, load it, start it and pull output frames, then
 * compare the samples with a reference decode or measure their peak. The mixer moves only when a
 * test pulls it, so frame counts are exact and effects started between two pulls begin on the same
 * frame. What a pull contains therefore depends on the order of Play, Stop and the pulls before
 * it.
 */
#include "game/engine/sound_effect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <sstream>

#include "tests/engine/sound_support.h"

namespace sorine::test {
namespace {

using testing::PullAudio;

// An output frame is two 16-bit samples, so the result has 4 bytes per frame and compares directly
// with DecodeAll's bytes for a 44100 Hz stereo sound.
std::vector<std::uint8_t> PullBytes(std::size_t frames) {
    return AsBytes(PullAudio(frames));
}

// The values fit 2000 * log10(volume / 100) cut toward zero: 20 gives -1397.94 and so -1397, where
// rounding would give -1398. Zero and negative volumes have no logarithm and take the floor of
// -10000.
TEST(SoundVolume, ScaleBecomesHundredthsOfADecibel) {
    const std::pair<int, LONG> table[] = {{100, 0},   {50, -602},  {20, -1397}, {10, -2000},
                                          {1, -4000}, {0, -10000}, {-5, -10000}};
    for (const auto& [volume, centibels] : table) {
        EXPECT_EQ(VolumeToAttenuation(volume), centibels) << volume;
    }
}

class SoundEffect : public SoundTest {};

TEST_F(SoundEffect, BootLogReportsTheFormatAndEveryCapability) {
    std::istringstream log(dir_.Read("bootlog.txt"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);) {
        ASSERT_FALSE(line.empty());
        // getline removes only the '\n', so the '\r' of a CRLF pair is still there to be checked
        // and then cut off.
        ASSERT_EQ(line.back(), '\r');
        lines.push_back(line.substr(0, line.size() - 1));
    }
    // Seven heading lines, one line with the capability bits in hex, then one line per row of the
    // table below.
    ASSERT_EQ(lines.size(), 8u + 15u);
    // The byte rate follows from the format SoundTest opens: 44100 frames * 2 channels * 2 bytes =
    // 176400.
    const std::vector<std::string> head = {"DirectSound Initialize Section------------------------",
                                           "[Sound Quality]",
                                           "44100 Hz ",
                                           "2 Ch ",
                                           "16 Bit",
                                           "176400 Byte/Sec",
                                           "[Capability]"};
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 7), head);
    const std::string prefix = "IDirectSoundBuffer::GetCaps Capability:0x";
    ASSERT_EQ(lines[7].rfind(prefix, 0), 0u);
    const DWORD flags = std::stoul(lines[7].substr(prefix.size()), nullptr, 16);
    EXPECT_NE(flags, 0u);
    const std::pair<const char*, DWORD> rows[] = {
        {"DSBCAPS_CTRL3D................", 0x10},    {"DSBCAPS_CTRLFREQUENCY.........", 0x20},
        {"DSBCAPS_CTRLFX................", 0x200},   {"DSBCAPS_CTRLPAN...............", 0x40},
        {"DSBCAPS_CTRLVOLUME............", 0x80},    {"DSBCAPS_CTRLPOSITIONNOTIFY....", 0x100},
        {"DSBCAPS_GETCURRENTPOSITION2...", 0x10000}, {"DSBCAPS_GLOBALFOCUS...........", 0x8000},
        {"DSBCAPS_LOCDEFER..............", 0x40000}, {"DSBCAPS_LOCHARDWARE...........", 0x4},
        {"DSBCAPS_LOCSOFTWARE...........", 0x8},     {"DSBCAPS_MUTE3DATMAXDISTANCE...", 0x20000},
        {"DSBCAPS_PRIMARYBUFFER.........", 0x1},     {"DSBCAPS_STATIC................", 0x2},
        {"DSBCAPS_STICKYFOCUS...........", 0x4000},
    };
    int enabled = 0;
    for (std::size_t i = 0; i < 15; ++i) {
        // The expected state comes from the flags the log itself printed, so no fixed set of
        // capabilities is assumed.
        const bool on = (flags & rows[i].second) != 0;
        enabled += on;
        EXPECT_EQ(lines[8 + i], std::string(rows[i].first) + (on ? "[ENABLE]" : "[DISALBE]"));
    }
    // Both states must occur at least once, or one of the two words would go unchecked.
    EXPECT_GT(enabled, 0);
    EXPECT_LT(enabled, 15);
}

TEST_F(SoundEffect, WithoutDirectSoundTheLogSaysWhy) {
    // The fixture's device has already logged its own start, so it goes first and the log begins
    // afresh; the whole file is compared below.
    device_.reset();
    RestartBootLog();
    testing::SetDirectSoundCreateFails(true);
    {
        CSoundDevice device;
        EXPECT_FALSE(device.Initialize(nullptr, 44100, 2, 16));
    }
    testing::SetDirectSoundCreateFails(false);
    EXPECT_EQ(dir_.Read("bootlog.txt"), "DirectSound Initialize Section------------------------\r\n"
                                        "->IDirectSound::DirectSoundCreate Failed\r\n");
    // A broken format is the primary buffer's failure.
    RestartBootLog();
    CSoundDevice device;
    EXPECT_FALSE(device.Initialize(nullptr, 44100, 6, 16));
    const std::string log = dir_.Read("bootlog.txt");
    EXPECT_NE(log.find("->IDirectSoundBuffer::SetFormat(Primary) Failed\r\n"), std::string::npos);
}

TEST_F(SoundEffect, PlaysTheWholeDecodedSoundOnceAndIsNotRestartedWhilePlaying) {
    const Bytes ogg = WriteOgg("se/hit.ogg", Sweep(0.2, Stereo44()), Stereo44());
    const auto pcm = DecodeAll(ogg);
    const std::size_t frames = pcm.size() / 4;
    CSoundEffect effect;
    ASSERT_TRUE(effect.Load(GamePath("se\\hit.ogg")));
    EXPECT_FALSE(effect.IsPlaying());
    effect.Play(false);
    EXPECT_TRUE(effect.IsPlaying());
    auto first = PullBytes(1000);
    // A second Play while it sounds changes nothing: the sound goes on where it was.
    effect.Play(false);
    // Together the two pulls cover exactly the decoded length, so the effect must report its end
    // right after the last frame, without a further pull.
    auto rest = PullBytes(frames - 1000);
    first.insert(first.end(), rest.begin(), rest.end());
    EXPECT_EQ(first, pcm);
    EXPECT_FALSE(effect.IsPlaying());
    EXPECT_EQ(PullBytes(10), std::vector<std::uint8_t>(40, 0));
    // Ended: the next Play starts it again from the top.
    effect.Play(false);
    EXPECT_EQ(PullBytes(100), std::vector<std::uint8_t>(pcm.begin(), pcm.begin() + 400));
    effect.Stop();
    EXPECT_FALSE(effect.IsPlaying());
    effect.Play(true);
    EXPECT_EQ(PullBytes(100), std::vector<std::uint8_t>(pcm.begin(), pcm.begin() + 400));
    // With the 100 frames already pulled this runs past the end of the sound, so only a looping
    // effect is still playing.
    PullAudio(frames);
    EXPECT_TRUE(effect.IsPlaying());
}

TEST_F(SoundEffect, VolumeScalesTheSound) {
    WriteOgg("v.ogg", tools::SineTone(441, 0.1, Stereo44(), 0.8), Stereo44());
    CSoundEffect effect;
    ASSERT_TRUE(effect.Load(GamePath("v.ogg")));
    auto peak = [&](int volume) {
        // Play does not restart a sounding effect, so without Stop a later measurement would go on
        // from the middle of the tone.
        effect.Stop();
        effect.SetVolume(volume);
        effect.Play(false);
        int p = 0;
        for (std::int16_t s : PullAudio(2000)) {
            p = std::max(p, std::abs(static_cast<int>(s)));
        }
        return p;
    };
    const int full = peak(100);
    EXPECT_GT(full, 20000);
    // Half volume is -602 hundredths of a decibel, a factor of about 0.5; the tolerance is 2% of
    // the full peak.
    EXPECT_NEAR(peak(50), full / 2, full / 50);
    EXPECT_EQ(peak(0), 0);
    EXPECT_EQ(peak(-5), 0);
}

// Shot, bomb and special sounds at full volume together: the output mix stops at the ends of
// the 16-bit range on both sides instead of wrapping round to the other sign.
TEST_F(SoundEffect, LoudEffectsTogetherSaturateRatherThanWrap) {
    const Bytes ogg = WriteOgg("loud.ogg", tools::SineTone(441, 0.1, Stereo44(), 0.9), Stereo44());
    const auto pcm = DecodeAll(ogg);
    std::array<CSoundEffect, 3> effects;
    for (CSoundEffect& effect : effects) {
        ASSERT_TRUE(effect.Load(GamePath("loud.ogg")));
        effect.SetVolume(100);
    }
    // Loading and starting are separate loops, and no audio is pulled in between, so the three
    // copies line up sample for sample.
    for (CSoundEffect& effect : effects) {
        effect.Play(false);
    }
    const std::size_t frames = 2000;
    const auto out = PullAudio(frames);
    int clipped_high = 0;
    int clipped_low = 0;
    for (std::size_t i = 0; i < frames * 2; ++i) {
        std::int16_t s;
        std::memcpy(&s, &pcm[2 * i], 2);
        // The sum is formed in int before clamping: 11000 * 3 = 33000 becomes 32767, and -11000 *
        // 3 becomes -32768.
        const int expected = std::clamp(3 * static_cast<int>(s), -32768, 32767);
        ASSERT_EQ(out[i], expected) << i;
        clipped_high += out[i] == 32767;
        clipped_low += out[i] == -32768;
    }
    // Samples beyond about 10922 either way clip when tripled; the counts prove that both limits
    // were really reached.
    EXPECT_GT(clipped_high, 100);
    EXPECT_GT(clipped_low, 100);
}

TEST_F(SoundEffect, AMonoEffectFromThePackPlaysInBothChannels) {
    const Bytes ogg = EncodeOrFail(tools::SineTone(300, 0.3, Mono22(), 0.5), Mono22());
    tools::PackWriter pack;
    pack.Add("voice.ogg", ogg);
    ASSERT_TRUE(pack.WriteFile(dir_ / "sound.pak"));
    CSoundEffect effect;
    EXPECT_FALSE(effect.Load(GamePath("absent.ogg")));
    effect.Play(false); // nothing loaded: nothing happens
    EXPECT_FALSE(effect.IsPlaying());
    // The pack's only entry is "voice.ogg", so the lookup must disregard both the folder and the
    // letter case of the requested name.
    ASSERT_TRUE(effect.Load(GamePath("voice\\VOICE.ogg")));
    effect.Play(false);
    const auto out = PullAudio(4000);
    const auto pcm = DecodeAll(ogg);
    // At 22050 Hz a source frame lasts two output frames. Source frame i falls on output frame 2 *
    // i, whose left and right samples are out[4 * i] and out[4 * i + 1].
    for (int i = 0; i < 1000; ++i) {
        std::int16_t s;
        std::memcpy(&s, &pcm[2 * i], 2);
        ASSERT_EQ(out[4 * i], s) << i; // even output frames fall on source frames
        ASSERT_EQ(out[4 * i + 1], s) << i;
    }
    effect.Release();
    EXPECT_FALSE(effect.IsPlaying());
    // The fixture's device is still open here, so the count must reach zero through the effect's
    // Release alone.
    EXPECT_EQ(testing::SoundBufferCount(), 0u);
}

} // namespace
} // namespace sorine::test
