#include "game/engine/streaming_sound.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/engine/sound_support.h"

namespace sorine::test {
namespace {

using testing::PullAudio;

class StreamingSound : public SoundTest {
protected:
    // The feeder runs on its own thread: wait (bounded, so a fault fails instead of hanging)
    // until it has done `count` refills.
    static bool WaitForRefills(const CStreamingSound& music, int count) {
        for (int i = 0; i < 20000 && music.RefillCount() < count; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return music.RefillCount() == count;
    }
};

constexpr std::size_t kHalf = CStreamingSound::kHalfBytes;

TEST_F(StreamingSound, RefillsTheHalfJustLeftAndLoopsByteForByte) {
    const Bytes ogg = WriteOgg("bgm/stage.ogg", Sweep(2.5, Stereo44()), Stereo44());
    dir_.Write("bgm/stage.ogg.sli", tools::LoopPointsText(22050, 66150));
    const auto pcm = DecodeAll(ogg);
    const auto expected = LoopedStream(pcm, 22050 * 4, 88200 * 4, 6 * kHalf);

    CStreamingSound music;
    ASSERT_TRUE(music.Play(GamePath("bgm\\stage.ogg")));
    EXPECT_TRUE(music.IsPlaying());
    EXPECT_TRUE(music.IsRunning());
    // Play starts on the position-0 notification: the first refill fills half 1 before the
    // cursor gets there.
    ASSERT_TRUE(WaitForRefills(music, 1));
    for (int second = 0; second < 6; ++second) {
        const auto out = AsBytes(PullAudio(kHalf / 4));
        ASSERT_EQ(out, std::vector<std::uint8_t>(expected.begin() + second * kHalf,
                                                 expected.begin() + (second + 1) * kHalf))
            << "second " << second;
        // Entering the next half asks for exactly one refill of the half just left.
        ASSERT_TRUE(WaitForRefills(music, second + 2)) << "second " << second;
    }
    music.Release();
    EXPECT_FALSE(music.IsRunning());
    EXPECT_FALSE(music.IsPlaying());
}

TEST_F(StreamingSound, AJingleLoopsFromAStaticBufferWithoutAThread) {
    const Bytes ogg = WriteOgg("bgm/jingle.ogg", Sweep(1.5, Stereo44()), Stereo44());
    const auto pcm = DecodeAll(ogg);
    CStreamingSound music;
    ASSERT_TRUE(music.Play(GamePath("bgm\\jingle.ogg")));
    EXPECT_FALSE(music.IsRunning());
    EXPECT_TRUE(music.IsPlaying());
    const auto out = AsBytes(PullAudio(pcm.size() / 4 + 1000));
    EXPECT_EQ(out, LoopedStream(pcm, 0, pcm.size(), out.size()));
    EXPECT_EQ(music.RefillCount(), 0);
    music.Release();
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_EQ(testing::SoundBufferCount(), 0u);

    // A volume set beforehand holds from the first frame.
    CStreamingSound quiet;
    quiet.SetVolume(0);
    ASSERT_TRUE(quiet.Play(GamePath("bgm\\jingle.ogg")));
    EXPECT_EQ(PullAudio(1000), std::vector<std::int16_t>(2000, 0));
}

TEST_F(StreamingSound, AMonoHalfRateTrackHasFourSecondHalves) {
    const Bytes ogg = WriteOgg("bgm/slow.ogg", Sweep(9.0, Mono22()), Mono22());
    const auto pcm = DecodeAll(ogg);
    CStreamingSound music;
    ASSERT_TRUE(music.Play(GamePath("bgm\\slow.ogg")));
    ASSERT_TRUE(WaitForRefills(music, 1));
    // Four seconds of output play one half of 88200 mono frames.
    const auto out = PullAudio(4 * 44100 - 2);
    EXPECT_EQ(music.RefillCount(), 1);
    for (std::size_t i = 0; i < 88199; i += 997) {
        std::int16_t s;
        std::memcpy(&s, &pcm[2 * i], 2);
        ASSERT_EQ(out[4 * i], s) << i;
    }
    PullAudio(2);
    ASSERT_TRUE(WaitForRefills(music, 2));
}

TEST_F(StreamingSound, ReleaseEndsTheFeederAndFreesTheBuffer) {
    WriteOgg("bgm/long.ogg", Sweep(3.0, Stereo44()), Stereo44());
    for (int volume : {100, 0}) {
        auto music = std::make_unique<CStreamingSound>();
        music->SetVolume(volume);
        ASSERT_TRUE(music->Play(GamePath("bgm\\long.ogg")));
        ASSERT_TRUE(WaitForRefills(*music, 1));
        const auto out = PullAudio(100);
        EXPECT_EQ(out == std::vector<std::int16_t>(200, 0), volume == 0) << volume;
        // The feeder sleeps on its event; Release wakes it and waits for it to end.
        music.reset();
        EXPECT_EQ(testing::SoundBufferCount(), 0u);
    }
}

TEST_F(StreamingSound, StoppingLeavesTheVirtualClockAlone) {
    WriteOgg("bgm/long.ogg", Sweep(2.5, Stereo44()), Stereo44());
    testing::UseVirtualClock(true);
    testing::SetVirtualTime(5000);
    {
        CStreamingSound music;
        ASSERT_TRUE(music.Play(GamePath("bgm\\long.ogg")));
        ASSERT_TRUE(WaitForRefills(music, 1));
    }
    // Scene tests count frames on this clock; a scene switch releasing music must not move it.
    EXPECT_EQ(timeGetTime(), 5000u);
    testing::UseVirtualClock(false);
}

TEST_F(StreamingSound, AFailedThreadStartDoesNotHangTheStop) {
    WriteOgg("bgm/long.ogg", Sweep(2.5, Stereo44()), Stereo44());
    testing::SetCreateThreadFails(true);
    auto music = std::make_unique<CStreamingSound>();
    // Its result is not examined: the music plays its first seconds without a feeder.
    EXPECT_TRUE(music->Play(GamePath("bgm\\long.ogg")));
    testing::SetCreateThreadFails(false);
    if (music->IsRunning()) {
        music.release(); // stopping it would wait forever for a thread that never was
        FAIL() << "marked running without a thread";
    }
    EXPECT_FALSE(music->KeepRunning());
    EXPECT_TRUE(music->IsPlaying());
    music->Stop();
    EXPECT_FALSE(music->IsPlaying());
    music.reset();
    EXPECT_EQ(testing::SoundBufferCount(), 0u);
}

TEST_F(StreamingSound, AMissingFileStaysSilent) {
    CStreamingSound music;
    EXPECT_FALSE(music.Play(GamePath("bgm\\none.ogg")));
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_FALSE(music.IsRunning());
    music.SetVolume(50);
    music.Stop();
    music.Release();
}

TEST_F(StreamingSound, PlayingAgainReplacesTheStream) {
    WriteOgg("bgm/a.ogg", Sweep(3.0, Stereo44()), Stereo44());
    WriteOgg("bgm/b.ogg", Sweep(1.0, Stereo44()), Stereo44());
    CStreamingSound music;
    ASSERT_TRUE(music.Play(GamePath("bgm\\a.ogg")));
    ASSERT_TRUE(WaitForRefills(music, 1));
    ASSERT_TRUE(music.Play(GamePath("bgm\\b.ogg")));
    EXPECT_FALSE(music.IsRunning());
    EXPECT_EQ(testing::SoundBufferCount(), 1u);
    ASSERT_TRUE(music.Play(GamePath("bgm\\a.ogg")));
    EXPECT_TRUE(music.IsRunning());
}

} // namespace
} // namespace sorine::test
