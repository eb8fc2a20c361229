/*
 * Turns interleaved 16-bit samples into a complete Ogg Vorbis stream in memory, and can write that
 * stream to disk. EncodeOgg checks the settings, then drives one Encoder in a fixed order: Start
 * emits the header pages, Feed runs once per chunk and once more with zero frames to end the
 * stream, and Finish flushes what is left. Pages are appended to the caller's byte buffer as they
 * are completed, and a failure on the way empties that buffer. The remaining functions make
 * loop-point text and test tones.
 */
#include "tools/ogg_writer.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sorine::tools {
namespace {

// Owns the libvorbis and libogg state of one encode, cleared in reverse order of setup.
class Encoder {
public:
    Encoder() {
        vorbis_info_init(&info_);
        vorbis_comment_init(&comment_);
    }
    ~Encoder() {
        // Start can fail halfway, so each flag tells whether its state was really set up. The info
        // and comment structures are initialised in the constructor and need no flag.
        if (stream_ready_) {
            ogg_stream_clear(&stream_);
        }
        if (block_ready_) {
            vorbis_block_clear(&block_);
        }
        if (dsp_ready_) {
            vorbis_dsp_clear(&dsp_);
        }
        vorbis_comment_clear(&comment_);
        vorbis_info_clear(&info_);
    }
    // The libvorbis states hold pointers to one another and to heap memory, so a copy would clear
    // the same memory twice.
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    // Must succeed before the first Feed. The order is forced: the analysis state is built from
    // the encoder settings, and the block from the analysis state.
    bool Start(const OggSettings& s, Bytes& out) {
        if (vorbis_encode_init_vbr(&info_, s.channels, s.sample_rate, s.quality) != 0) {
            return false;
        }
        if (vorbis_analysis_init(&dsp_, &info_) != 0) {
            return false;
        }
        dsp_ready_ = true;
        if (vorbis_block_init(&dsp_, &block_) != 0) {
            return false;
        }
        block_ready_ = true;
        if (ogg_stream_init(&stream_, s.serial) != 0) {
            return false;
        }
        stream_ready_ = true;
        ogg_packet header, comments, codebooks;
        if (vorbis_analysis_headerout(&dsp_, &comment_, &header, &comments, &codebooks) != 0) {
            return false;
        }
        // Vorbis requires these three headers in exactly this order before any audio packet.
        ogg_stream_packetin(&stream_, &header);
        ogg_stream_packetin(&stream_, &comments);
        ogg_stream_packetin(&stream_, &codebooks);
        // The headers stand on pages of their own, ahead of the audio.
        ogg_page page;
        while (ogg_stream_flush(&stream_, &page) != 0) {
            Append(page, out);
        }
        return true;
    }

    // Feeds `frames` frames (zero ends the stream) and drains every finished page.
    bool Feed(const std::int16_t* pcm, int frames, int channels, Bytes& out) {
        if (frames > 0) {
            // libvorbis takes one float array per channel, so the interleaved samples are split
            // here. The buffer must be requested again for every chunk.
            float** buffer = vorbis_analysis_buffer(&dsp_, frames);
            for (int f = 0; f < frames; ++f) {
                for (int c = 0; c < channels; ++c) {
                    // Dividing by 32768 maps -32768 to -1.0 and 32767 to just under 1.0.
                    buffer[c][f] = static_cast<float>(pcm[f * channels + c]) / 32768.0f;
                }
            }
        }
        // A count of zero tells libvorbis that the input is over, which lets the loop below drain
        // the blocks it was still holding back.
        if (vorbis_analysis_wrote(&dsp_, frames) != 0) {
            return false;
        }
        // A chunk need not yield a block: libvorbis queues samples until it has enough to choose
        // the block size, so this loop may run zero or several times.
        while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
            if (vorbis_analysis(&block_, nullptr) != 0 || vorbis_bitrate_addblock(&block_) != 0) {
                return false;
            }
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp_, &packet) == 1) {
                ogg_stream_packetin(&stream_, &packet);
                ogg_page page;
                // Pageout gives a page only when enough data has gathered or the stream ends, so
                // packets can stay queued between calls.
                while (ogg_stream_pageout(&stream_, &page) != 0) {
                    Append(page, out);
                }
            }
        }
        return true;
    }

    void Finish(Bytes& out) {
        ogg_page page;
        // Flush, unlike pageout, also emits a partly filled page, so no queued packet is lost.
        while (ogg_stream_flush(&stream_, &page) != 0) {
            Append(page, out);
        }
    }

private:
    static void Append(const ogg_page& page, Bytes& out) {
        // The page points into memory owned by the stream state, so its bytes are copied before
        // the next libogg call can reuse them.
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    }

    vorbis_info info_;
    vorbis_comment comment_;
    vorbis_dsp_state dsp_{};
    vorbis_block block_{};
    ogg_stream_state stream_{};
    bool dsp_ready_ = false;
    bool block_ready_ = false;
    bool stream_ready_ = false;
};

} // namespace

bool EncodeOgg(const std::vector<std::int16_t>& pcm, const OggSettings& settings, Bytes& out) {
    out.clear();
    if (settings.channels < 1 || settings.channels > 2 || settings.sample_rate < 8000 ||
        settings.sample_rate > 192000 || pcm.size() % settings.channels != 0) {
        return false;
    }
    Encoder encoder;
    if (!encoder.Start(settings, out)) {
        out.clear();
        return false;
    }
    constexpr int kChunkFrames = 4096;
    const std::size_t frames = pcm.size() / settings.channels;
    for (std::size_t done = 0; done < frames;) {
        // The last chunk may be short: 10000 frames go in as 4096, 4096 and 1808.
        const int n = static_cast<int>(std::min<std::size_t>(kChunkFrames, frames - done));
        if (!encoder.Feed(pcm.data() + done * settings.channels, n, settings.channels, out)) {
            out.clear();
            return false;
        }
        done += n;
    }
    // This call is needed even for empty input, which still gives a valid stream with headers and
    // an end.
    if (!encoder.Feed(nullptr, 0, settings.channels, out)) {
        out.clear();
        return false;
    }
    encoder.Finish(out);
    return true;
}

bool WriteOggFile(const std::string& path, const std::vector<std::int16_t>& pcm,
                  const OggSettings& settings) {
    Bytes data;
    // The file is written only after encoding succeeds, so bad settings leave an existing file
    // alone.
    return EncodeOgg(pcm, settings, data) && WriteFileAtomically(path, data);
}

std::string LoopPointsText(std::int64_t start_frames, std::int64_t length_frames) {
    // Two labels, two 20-character numbers, the line ends and the NUL need 66 bytes at most.
    char text[96];
    std::snprintf(text, sizeof text, "LoopStart=%lld\r\nLoopLength=%lld\r\n",
                  static_cast<long long>(start_frames), static_cast<long long>(length_frames));
    return text;
}

std::vector<std::int16_t> SineTone(double frequency, double seconds, const OggSettings& settings,
                                   double amplitude) {
    const auto frames = static_cast<std::size_t>(std::max(0.0, seconds * settings.sample_rate));
    // The fade lasts 1/200 second, 220 frames at 44100 Hz, but never more than half the tone, so
    // the two fades cannot overlap.
    const std::size_t fade = std::min<std::size_t>(frames / 2, settings.sample_rate / 200);
    std::vector<std::int16_t> pcm(frames * settings.channels);
    const double step = 2.0 * 3.14159265358979323846 * frequency / settings.sample_rate;
    for (std::size_t f = 0; f < frames; ++f) {
        double gain = amplitude;
        if (f < fade) {
            gain *= static_cast<double>(f) / fade;
        } else if (frames - f <= fade) {
            // The extra -1 brings the very last frame to exactly zero, matching the first.
            gain *= static_cast<double>(frames - f - 1) / fade;
        }
        // With an amplitude of at most 1 the product stays within ±32767 and fits 16 bits.
        const auto v = static_cast<std::int16_t>(std::lround(std::sin(step * f) * gain * 32767.0));
        for (int c = 0; c < settings.channels; ++c) {
            pcm[f * settings.channels + c] = v;
        }
    }
    return pcm;
}

} // namespace sorine::tools
