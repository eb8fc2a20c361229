// Damaged Ogg Vorbis images made from good encoder output, for the decoder's tests and the
// fuzz corpus: the packets are re-paged one per page (so each page carries its own granule)
// and then one thing is changed, keeping every page checksum valid unless the damage is the
// checksum itself.
#pragma once

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace sorine::test {

struct OggPacketCopy {
    std::vector<std::uint8_t> data;
    std::int64_t granule = -1;
};

// The packets of the first logical stream of an image, in order.
inline std::vector<OggPacketCopy> OggPackets(const std::vector<std::uint8_t>& image) {
    std::vector<OggPacketCopy> packets;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(image.size()));
    std::memcpy(buffer, image.data(), image.size());
    ogg_sync_wrote(&sync, static_cast<long>(image.size()));
    ogg_stream_state stream;
    bool started = false;
    ogg_page page;
    while (ogg_sync_pageout(&sync, &page) == 1) {
        if (!started) {
            ogg_stream_init(&stream, ogg_page_serialno(&page));
            started = true;
        }
        if (ogg_page_serialno(&page) != stream.serialno) {
            continue;
        }
        ogg_stream_pagein(&stream, &page);
        ogg_packet packet;
        while (ogg_stream_packetout(&stream, &packet) == 1) {
            packets.push_back({std::vector<std::uint8_t>(packet.packet, packet.packet + packet.bytes),
                               packet.granulepos});
        }
    }
    if (started) {
        ogg_stream_clear(&stream);
    }
    ogg_sync_clear(&sync);
    return packets;
}

// Gives every audio packet the granule position its page would carry if it ended there, from
// the block sizes of the stream's own headers; the last keeps its own (the true length).
inline void SetPacketGranules(std::vector<OggPacketCopy>& packets) {
    if (packets.size() < 4) {
        return;
    }
    vorbis_info info;
    vorbis_comment comment;
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
    bool ok = true;
    for (std::size_t i = 0; i < 3 && ok; ++i) {
        ogg_packet packet{};
        packet.packet = packets[i].data.data();
        packet.bytes = static_cast<long>(packets[i].data.size());
        packet.b_o_s = i == 0 ? 1 : 0;
        ok = vorbis_synthesis_headerin(&info, &comment, &packet) == 0;
    }
    std::int64_t granule = 0;
    long previous = 0;
    for (std::size_t i = 3; ok && i + 1 < packets.size(); ++i) {
        ogg_packet packet{};
        packet.packet = packets[i].data.data();
        packet.bytes = static_cast<long>(packets[i].data.size());
        const long block = vorbis_packet_blocksize(&info, &packet);
        if (block > 0) {
            granule += previous > 0 ? (previous + block) / 4 : 0;
            previous = block;
        }
        packets[i].granule = granule;
    }
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
}

// Pages `packets` one per page after the three headers (which share the first pages).
inline std::vector<std::uint8_t> OggFromPackets(const std::vector<OggPacketCopy>& packets, int serial) {
    std::vector<std::uint8_t> out;
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);
    ogg_page page;
    const auto flush = [&]() {
        while (ogg_stream_flush(&stream, &page) != 0) {
            out.insert(out.end(), page.header, page.header + page.header_len);
            out.insert(out.end(), page.body, page.body + page.body_len);
        }
    };
    for (std::size_t i = 0; i < packets.size(); ++i) {
        ogg_packet packet{};
        packet.packet = const_cast<unsigned char*>(packets[i].data.data());
        packet.bytes = static_cast<long>(packets[i].data.size());
        packet.b_o_s = i == 0 ? 1 : 0;
        packet.e_o_s = i + 1 == packets.size() ? 1 : 0;
        packet.granulepos = packets[i].granule;
        packet.packetno = static_cast<ogg_int64_t>(i);
        ogg_stream_packetin(&stream, &packet);
        if (i >= 2) {
            flush();
        }
    }
    flush();
    ogg_stream_clear(&stream);
    return out;
}

// Offsets of the pages of an image, in order.
inline std::vector<std::size_t> OggPageOffsets(const std::vector<std::uint8_t>& image) {
    std::vector<std::size_t> pages;
    std::size_t at = 0;
    while (at + 27 <= image.size() && std::memcmp(&image[at], "OggS", 4) == 0) {
        const std::size_t segments = image[at + 26];
        std::size_t body = 0;
        for (std::size_t s = 0; s < segments && at + 27 + s < image.size(); ++s) {
            body += image[at + 27 + s];
        }
        pages.push_back(at);
        at += 27 + segments + body;
    }
    return pages;
}

// The same sound, one packet per page, its last page claiming `frames` frames.
inline std::vector<std::uint8_t> OggClaimingFrames(const std::vector<std::uint8_t>& image,
                                                   std::int64_t frames) {
    std::vector<OggPacketCopy> packets = OggPackets(image);
    SetPacketGranules(packets);
    if (!packets.empty()) {
        packets.back().granule = frames;
    }
    return OggFromPackets(packets, 0x4C454E47);
}

// Every codeword length of the first codebook set to 1: an overfull tree, which the header
// parser accepts and the decoder's set-up refuses, so the first read fails hard.
inline std::vector<std::uint8_t> OggWithOverfullCodebook(const std::vector<std::uint8_t>& image) {
    std::vector<OggPacketCopy> packets = OggPackets(image);
    if (packets.size() < 3) {
        return {};
    }
    std::vector<std::uint8_t>& setup = packets[2].data;
    oggpack_buffer bits;
    oggpack_readinit(&bits, setup.data(), static_cast<int>(setup.size()));
    oggpack_read(&bits, 8);  // packet type
    for (int i = 0; i < 6; ++i) {
        oggpack_read(&bits, 8);  // "vorbis"
    }
    oggpack_read(&bits, 8);   // codebook count - 1
    oggpack_read(&bits, 24);  // sync
    oggpack_read(&bits, 16);  // dimensions
    const long entries = oggpack_read(&bits, 24);
    if (oggpack_read(&bits, 1) != 0) {
        return {};  // ordered: not handled
    }
    const bool sparse = oggpack_read(&bits, 1) != 0;
    int used = 0;
    for (long e = 0; e < entries; ++e) {
        if (sparse && oggpack_read(&bits, 1) == 0) {
            continue;
        }
        const long at = oggpack_bits(&bits);
        oggpack_read(&bits, 5);
        for (long k = 0; k < 5; ++k) {
            setup[static_cast<std::size_t>((at + k) / 8)] &= static_cast<std::uint8_t>(~(1u << ((at + k) % 8)));
        }
        ++used;
    }
    if (used <= 2) {
        return {};
    }
    SetPacketGranules(packets);
    return OggFromPackets(packets, 0x4241444C);
}

// One audio page with a broken checksum: the reader meets a hole there.
inline std::vector<std::uint8_t> OggWithHole(const std::vector<std::uint8_t>& image) {
    std::vector<OggPacketCopy> packets = OggPackets(image);
    SetPacketGranules(packets);
    std::vector<std::uint8_t> out = OggFromPackets(packets, 0x484F4C45);
    const std::vector<std::size_t> pages = OggPageOffsets(out);
    // The headers take the first two pages and the first audio page sets where the sound
    // starts: the hole goes well after them.
    if (pages.size() >= 6) {
        const std::size_t at = pages[pages.size() / 2 + 1];
        out[at + 27 + out[at + 26]] ^= 0xFF;
    }
    return out;
}

}  // namespace sorine::test
