/*
 * Encodes generated tones to Ogg Vorbis in memory and reads them back with vorbisfile to compare
 * length, format and sound. Decode opens the bytes through callbacks that share one Image, whose
 * position moves with each read and seek. The remaining tests need no decoder: they compare two
 * encodings, try settings that must be refused and check the loop text.
 */
#include "tools/ogg_writer.h"

#include <vorbis/vorbisfile.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace sorine::tools {
namespace {

// Borrows the bytes, which must outlive it. pos never passes the end, so the subtraction in
// ReadImage cannot wrap.
struct Image {
    const Bytes* data;
    std::size_t pos = 0;
};

std::size_t ReadImage(void* dst, std::size_t size, std::size_t count, void* src) {
    auto* img = static_cast<Image*>(src);
    // Whole items only, as fread does: with 10 bytes left, size 4 and count 5, n is 2 and pos
    // moves by 8.
    const std::size_t n = std::min(count, (img->data->size() - img->pos) / size);
    std::memcpy(dst, img->data->data() + img->pos, n * size);
    img->pos += n * size;
    return n;
}

int SeekImage(void* src, ogg_int64_t offset, int origin) {
    auto* img = static_cast<Image*>(src);
    const ogg_int64_t base = origin == SEEK_SET   ? 0
                             : origin == SEEK_CUR ? img->pos
                                                  : img->data->size();
    // The end itself is a valid position. A refused seek leaves pos where it was.
    if (base + offset < 0 || base + offset > static_cast<ogg_int64_t>(img->data->size())) {
        return -1;
    }
    img->pos = static_cast<std::size_t>(base + offset);
    return 0;
}

long TellImage(void* src) {
    return static_cast<long>(static_cast<Image*>(src)->pos);
}

// Decodes the whole stream; returns false when vorbisfile rejects it.
bool Decode(const Bytes& ogg, int& channels, long& rate, ogg_int64_t& total,
            std::vector<std::int16_t>& pcm) {
    Image img{&ogg};
    OggVorbis_File vf;
    // No close callback, so ov_clear leaves the bytes to their owner.
    ov_callbacks cb{ReadImage, SeekImage, nullptr, TellImage};
    if (ov_open_callbacks(&img, &vf, nullptr, 0, cb) != 0) {
        return false;
    }
    const vorbis_info* info = ov_info(&vf, -1);
    channels = info->channels;
    rate = info->rate;
    total = ov_pcm_total(&vf, -1);
    char buf[4096];
    int section = 0;
    long n;
    // Signed 16-bit little-endian samples. ov_read returns bytes, hence n / 2 below; 0 is the end
    // and a negative value an error, which would show as too few samples.
    while ((n = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section)) > 0) {
        const auto* s = reinterpret_cast<const std::int16_t*>(buf);
        pcm.insert(pcm.end(), s, s + n / 2);
    }
    ov_clear(&vf);
    return true;
}

TEST(OggWriter, DecodesToTheSameLengthFormatAndTone) {
    struct Case {
        int channels;
        int rate;
        double seconds;
    };
    for (const Case c : {Case{2, 44100, 0.7}, Case{1, 22050, 1.3}, Case{2, 48000, 0.01}}) {
        OggSettings s;
        s.channels = c.channels;
        s.sample_rate = c.rate;
        const auto source = SineTone(440.0, c.seconds, s, 0.5);
        Bytes ogg;
        ASSERT_TRUE(EncodeOgg(source, s, ogg));
        int channels = 0;
        long rate = 0;
        ogg_int64_t total = 0;
        std::vector<std::int16_t> decoded;
        ASSERT_TRUE(Decode(ogg, channels, rate, total, decoded));
        EXPECT_EQ(channels, c.channels);
        EXPECT_EQ(rate, c.rate);
        // vorbisfile counts a sample once for all channels, the source once per channel: 100
        // stereo frames are 200 values.
        EXPECT_EQ(static_cast<std::size_t>(total) * c.channels, source.size());
        ASSERT_EQ(decoded.size(), source.size());
        // Lossy, but the tone must survive: the error is small against the signal.
        double err = 0, sig = 0;
        for (std::size_t i = 0; i < source.size(); ++i) {
            err += std::pow(decoded[i] - source[i], 2);
            sig += std::pow(source[i], 2);
        }
        // One percent of the energy is an RMS error of a tenth of the signal's.
        EXPECT_LT(err, sig * 0.01) << c.channels << "ch " << c.rate;
    }
}

TEST(OggWriter, SameInputGivesSameBytes) {
    OggSettings s;
    const auto pcm = SineTone(220.0, 0.2, s);
    Bytes a, b;
    ASSERT_TRUE(EncodeOgg(pcm, s, a));
    ASSERT_TRUE(EncodeOgg(pcm, s, b));
    EXPECT_EQ(a, b);
}

TEST(OggWriter, RejectsBadSettings) {
    Bytes out;
    OggSettings mono3;
    mono3.channels = 3;
    // Six values make two whole frames of three channels, so only the channel count is wrong.
    EXPECT_FALSE(EncodeOgg(std::vector<std::int16_t>(6), mono3, out));
    OggSettings stereo;
    // Half a frame.
    EXPECT_FALSE(EncodeOgg(std::vector<std::int16_t>(3), stereo, out));
    OggSettings slow;
    slow.sample_rate = 100;
    // Two values are whole frames in mono and in stereo, which leaves the rate to refuse.
    EXPECT_FALSE(EncodeOgg(std::vector<std::int16_t>(2), slow, out));
    EXPECT_TRUE(out.empty());
}

TEST(OggWriter, LoopPointsTextHasOneValuePerLine) {
    EXPECT_EQ(LoopPointsText(44100, 441000), "LoopStart=44100\r\nLoopLength=441000\r\n");
}

} // namespace
} // namespace sorine::tools
