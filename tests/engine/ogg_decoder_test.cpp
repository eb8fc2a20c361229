#include "game/engine/ogg_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/engine/sound_support.h"
#include "tests/support/ogg_surgery.h"

namespace sorine::test {
namespace {

class OggDecoder : public SoundTest {};

// Reads `total` bytes in requests of the given sizes, cycling through them.
std::vector<std::uint8_t> ReadInRequests(COggDecoder& d, std::size_t total,
                                         const std::vector<int>& sizes) {
    std::vector<std::uint8_t> out(total);
    std::size_t done = 0;
    for (std::size_t i = 0; done < total; ++i) {
        const int n =
            static_cast<int>(std::min<std::size_t>(sizes[i % sizes.size()], total - done));
        EXPECT_EQ(d.ReadPcm(out.data() + done, n), n);
        done += n;
    }
    return out;
}

TEST_F(OggDecoder, LooseFileWinsOverThePackEntry) {
    const Bytes packed = EncodeOrFail(Sweep(0.5, Mono22()), Mono22());
    tools::PackWriter pack;
    pack.Add("other.ogg", std::string("not this"));
    pack.Add("Shot.OGG", packed);
    ASSERT_TRUE(pack.WriteFile(dir_ / "sound.pak"));
    WriteOgg("se/shot.ogg", Sweep(0.25, Stereo44()), Stereo44());

    COggDecoder loose;
    ASSERT_TRUE(loose.Open(GamePath("se\\shot.ogg")));
    EXPECT_EQ(loose.GetPcmLength(), 11025 * 4);
    EXPECT_EQ(loose.GetFormat().nChannels, 2);

    std::filesystem::remove(dir_ / "se/shot.ogg");
    COggDecoder from_pack;
    ASSERT_TRUE(from_pack.Open(GamePath("se\\shot.ogg")));
    const WAVEFORMATEX& f = from_pack.GetFormat();
    EXPECT_EQ(f.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(f.nChannels, 1);
    EXPECT_EQ(f.nSamplesPerSec, 22050u);
    EXPECT_EQ(f.wBitsPerSample, 16);
    EXPECT_EQ(f.nBlockAlign, 2);
    EXPECT_EQ(f.nAvgBytesPerSec, 44100u);
    EXPECT_EQ(from_pack.GetPcmLength(), 11025 * 2);
    const auto expected = DecodeAll(packed);
    std::vector<std::uint8_t> got(expected.size());
    ASSERT_EQ(from_pack.ReadPcm(got.data(), static_cast<int>(got.size())),
              static_cast<int>(got.size()));
    EXPECT_EQ(got, expected);
}

TEST_F(OggDecoder, RefusesWhatIsNoSound) {
    const Bytes good = EncodeOrFail(Sweep(0.2, Stereo44()), Stereo44());
    tools::PackWriter pack;
    pack.Add("empty.ogg", Bytes{});
    pack.Add("text.ogg", std::string("plain text, no Ogg pages here"));
    ASSERT_TRUE(pack.WriteFile(dir_ / "sound.pak"));
    dir_.Write("zero.ogg", "");
    for (const char* name : {"missing.ogg", "empty.ogg", "text.ogg", "zero.ogg"}) {
        COggDecoder d;
        EXPECT_FALSE(d.Open(GamePath(name))) << name;
        char byte = 1;
        EXPECT_EQ(d.ReadPcm(&byte, 1), 0) << name;
    }
    // An entry whose size runs past the end of a truncated pack.
    tools::PackWriter whole;
    whole.Add("cut.ogg", good);
    Bytes image = whole.Build();
    image.resize(image.size() - 100);
    dir_.Write("sound.pak", std::string(image.begin(), image.end()));
    COggDecoder cut;
    EXPECT_FALSE(cut.Open(GamePath("cut.ogg")));
}

TEST_F(OggDecoder, WithoutLoopPointsTheWholeSoundLoopsInAnyRequestSizes) {
    const Bytes ogg = WriteOgg("loop.ogg", Sweep(0.6, Stereo44()), Stereo44());
    const auto pcm = DecodeAll(ogg);
    COggDecoder d;
    ASSERT_TRUE(d.Open(GamePath("loop.ogg")));
    ASSERT_EQ(d.GetPcmLength(), static_cast<int>(pcm.size()));
    EXPECT_EQ(d.GetPcmLength() % 4, 0);
    const std::size_t total = pcm.size() * 3 + 1234;
    // Small requests after big ones leave carries larger than the request.
    const auto got = ReadInRequests(d, total, {5000, 10, 1, 3, 4096, 70001, 2});
    EXPECT_EQ(got, LoopedStream(pcm, 0, pcm.size(), total));
}

TEST_F(OggDecoder, RequestsCrossTheLoopEndWithoutGapOrRepeat) {
    const Bytes ogg = WriteOgg("bgm/title.ogg", Sweep(2.2, Stereo44()), Stereo44());
    dir_.Write("bgm/title.ogg.sli", tools::LoopPointsText(4410, 44100));
    const auto pcm = DecodeAll(ogg);
    COggDecoder d;
    ASSERT_TRUE(d.Open(GamePath("bgm\\title.ogg")));
    EXPECT_EQ(d.GetLoopStart(), 4410 * 4);
    EXPECT_EQ(d.GetPcmLength(), (4410 + 44100) * 4);
    const std::size_t total = 4 * 48510 * 4;
    const auto got = ReadInRequests(d, total, {176400, 3, 100000});
    EXPECT_EQ(got, LoopedStream(pcm, 4410 * 4, (4410 + 44100) * 4, total));
}

TEST_F(OggDecoder, LoopPointsOfAPackedSoundSitBesideItsOwnPath) {
    const Bytes ogg = EncodeOrFail(Sweep(1.0, Mono22()), Mono22());
    tools::PackWriter pack;
    pack.Add("stage1.ogg", ogg);
    ASSERT_TRUE(pack.WriteFile(dir_ / "sound.pak"));
    dir_.Write("bgm/stage1.ogg.sli", tools::LoopPointsText(1000, 5000));
    COggDecoder d;
    ASSERT_TRUE(d.Open(GamePath("bgm\\stage1.ogg")));
    EXPECT_EQ(d.GetLoopStart(), 2000);
    EXPECT_EQ(d.GetPcmLength(), 12000);
}

TEST_F(OggDecoder, ABadLoopPointFileIsIgnored) {
    const Bytes ogg = WriteOgg("m.ogg", Sweep(0.5, Stereo44()), Stereo44());
    const int length = 22050 * 4;
    struct Case {
        const char* text;
        int loop_start;
        int pcm_length;
    };
    const Case cases[] = {
        {"LoopStart=100\r\nLoopLength=-50\r\n", 0, length},  // ends before it starts
        {"LoopStart=100\r\nLoopLength=0\r\n", 0, length},    // empty loop
        {"LoopStart=22050\r\nLoopLength=10\r\n", 0, length}, // starts at the end
        {"LoopStart=-5\r\nLoopLength=100\r\n", 0, length},
        {"LoopStart=99999999999\r\nLoopLength=99999999999\r\n", 0, length},
        {"LoopStart=100\r\n", 0, length},                  // one line
        {"LoopStart 100\r\nLoopLength=10\r\n", 0, length}, // no '='
        {"", 0, length},
        // Good ones: an end past the sound keeps the length; start and end inside cut it.
        {"LoopStart=100\r\nLoopLength=99999\r\n", 400, length},
        {"a=1000\nb=2000\n", 4000, 12000},
    };
    for (const Case& c : cases) {
        dir_.Write("m.ogg.sli", c.text);
        COggDecoder d;
        ASSERT_TRUE(d.Open(GamePath("m.ogg"))) << c.text;
        EXPECT_EQ(d.GetLoopStart(), c.loop_start) << c.text;
        EXPECT_EQ(d.GetPcmLength(), c.pcm_length) << c.text;
        std::vector<std::uint8_t> out(length * 2 + 8);
        EXPECT_EQ(d.ReadPcm(out.data(), static_cast<int>(out.size())),
                  static_cast<int>(out.size()));
    }
}

// The first ov_read of a stream with a broken codebook fails hard; reading again after that
// is what crashed libvorbis. The decoder stops there: the sound is silence, in any request,
// for an effect's single read as for a looping stream.
TEST_F(OggDecoder, AHardDecodingErrorEndsTheDecodeForGood) {
    const Bytes broken = OggWithOverfullCodebook(EncodeOrFail(Sweep(0.5, Mono22()), Mono22()));
    ASSERT_FALSE(broken.empty());
    {
        // The reproducer still does what it is for: libvorbisfile opens it and its first read
        // fails with a bad link.
        OggMemoryImage image{&broken};
        OggVorbis_File vf;
        ASSERT_EQ(image.Open(vf), 0);
        char buffer[4096];
        int section = 0;
        EXPECT_EQ(ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section), OV_EBADLINK);
        ov_clear(&vf);
    }
    dir_.Write("broken.ogg", std::string(broken.begin(), broken.end()));
    COggDecoder d;
    ASSERT_TRUE(d.Open(GamePath("broken.ogg")));
    ASSERT_GT(d.GetPcmLength(), 0);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(d.GetPcmLength()), 0xAB);
    EXPECT_EQ(d.ReadPcm(out.data(), static_cast<int>(out.size())), static_cast<int>(out.size()));
    EXPECT_EQ(std::count(out.begin(), out.end(), 0), static_cast<long>(out.size()));
    const auto more = ReadInRequests(d, 200000, {4096, 7, 65536});
    EXPECT_EQ(std::count(more.begin(), more.end(), 0), static_cast<long>(more.size()));
}

// A page with a broken checksum is a hole: decoding goes on after it.
TEST_F(OggDecoder, AHoleIsSkippedAndTheRestOfTheSoundPlays) {
    const Bytes good = EncodeOrFail(Sweep(10.0, Mono22()), Mono22());
    const Bytes holed = OggWithHole(good);
    ASSERT_NE(holed, good);
    dir_.Write("holed.ogg", std::string(holed.begin(), holed.end()));
    COggDecoder d;
    ASSERT_TRUE(d.Open(GamePath("holed.ogg")));
    EXPECT_EQ(d.GetPcmLength(), 10 * 22050 * 2);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(d.GetPcmLength()));
    EXPECT_EQ(d.ReadPcm(out.data(), static_cast<int>(out.size())), static_cast<int>(out.size()));
    // The last page comes after the hole and is decoded, not silence.
    const std::size_t tail = out.size() * 19 / 20;
    EXPECT_GT(std::count_if(out.begin() + static_cast<long>(tail), out.end(), [](std::uint8_t b) { return b != 0; }), 0);
}

// Lengths claimed by the last page: one whose byte count would wrap a 64-bit product, one
// beyond what any sound may be, and a small file claiming 800 million frames, which may play
// but only for as long as its bytes could possibly hold.
TEST_F(OggDecoder, ClaimedLengthsAreCheckedBeforeUseAndBoundedByTheFile) {
    struct Case {
        const char* name;
        OggSettings settings;
        std::int64_t frames;
        bool opens;
    };
    const Case cases[] = {
        {"wraps", Stereo44(), (std::int64_t{1} << 62) + 16, false},
        {"tooLong", Stereo44(), std::int64_t{1} << 30, false},
        {"lies", Mono22(), 800000000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Long enough for several pages: the claim sits on the last, not the first.
        const Bytes good = EncodeOrFail(Sweep(3.0, c.settings), c.settings);
        const Bytes claim = OggClaimingFrames(good, c.frames);
        dir_.Write("claim.ogg", std::string(claim.begin(), claim.end()));
        COggDecoder d;
        ASSERT_EQ(d.Open(GamePath("claim.ogg")), c.opens);
        if (!c.opens) {
            continue;
        }
        const std::int64_t most = static_cast<std::int64_t>(claim.size()) * 2048 * d.GetFormat().nBlockAlign;
        EXPECT_LE(d.GetPcmLength(), most);
        // The real sound first (and the encoder's padding of its last block, which the true
        // length would have cut), then the silence of a stream that ran short.
        const auto reference = DecodeAll(good);
        std::vector<std::uint8_t> out(static_cast<std::size_t>(d.GetPcmLength()));
        EXPECT_EQ(d.ReadPcm(out.data(), static_cast<int>(out.size())), static_cast<int>(out.size()));
        const std::size_t silent_from = reference.size() + 8192;
        ASSERT_GE(out.size(), silent_from);
        EXPECT_TRUE(std::equal(reference.begin(), reference.end(), out.begin()));
        EXPECT_EQ(std::count(out.begin() + static_cast<long>(silent_from), out.end(), 0),
                  static_cast<long>(out.size() - silent_from));
    }
}

TEST(OggDecoderCallbacks, SeekFollowsTheThreeOrigins) {
    COggDecoder d;
    // Without an image the size is 0: only position 0 is reachable.
    EXPECT_EQ(COggDecoder::SeekCallback(&d, 0, 2), 0);
    EXPECT_EQ(COggDecoder::TellCallback(&d), 0);
    EXPECT_EQ(COggDecoder::SeekCallback(&d, 1, 0), -1);
    EXPECT_EQ(COggDecoder::SeekCallback(nullptr, 0, 0), -1);
    EXPECT_EQ(COggDecoder::SeekCallback(&d, 0, 3), -1);
}

TEST_F(OggDecoder, CallbacksServeTheImage) {
    WriteOgg("s.ogg", Sweep(0.1, Stereo44()), Stereo44());
    COggDecoder d;
    ASSERT_TRUE(d.Open(GamePath("s.ogg")));
    const auto size = static_cast<long>(std::filesystem::file_size(dir_ / "s.ogg"));
    struct Case {
        ogg_int64_t offset;
        int origin;
        int result;
        long position;
    };
    for (const Case c : {Case{0, 2, 0, size}, Case{-10, 2, 0, size - 10}, Case{4, 1, 0, size - 6},
                         Case{7, 1, -1, size - 6}, Case{-1, 0, -1, size - 6},
                         Case{size + 1, 0, -1, size - 6}, Case{3, 0, 0, 3}, Case{0, 7, -1, 3}}) {
        EXPECT_EQ(COggDecoder::SeekCallback(&d, c.offset, c.origin), c.result)
            << c.offset << "/" << c.origin;
        EXPECT_EQ(COggDecoder::TellCallback(&d), c.position) << c.offset << "/" << c.origin;
    }
    // Whole elements only, none past the end.
    ASSERT_EQ(COggDecoder::SeekCallback(&d, -10, 2), 0);
    char buffer[16];
    EXPECT_EQ(COggDecoder::ReadCallback(buffer, 4, 4, &d), 2u);
    EXPECT_EQ(COggDecoder::TellCallback(&d), size - 2);
}

} // namespace
} // namespace sorine::test
