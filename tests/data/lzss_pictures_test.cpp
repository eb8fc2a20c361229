// The game's LZSS decoder on the packed pictures of the generated archives, against the ring
// decoded byte by byte: whole, with the stream cut short and with the output cut short.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "game/engine/image_codec.h"
#include "game/engine/lzss.h"
#include "tests/data/sample_data_fixture.h"
#include "tests/support/lzss_ring.h"

namespace sorine::datatest {
namespace {

struct PackedPicture {
    std::string name;
    std::vector<BYTE> stream;
    std::size_t size = 0;  // the pixel bytes the picture decodes to
};

// Every LZSS-packed GDF entry of a pack (a 32-bit count, then a 260-byte name, a 32-bit size
// and the data for each entry).
std::vector<PackedPicture> PackedPictures(const std::string& pack) {
    // Read in one go: cg.pak is tens of megabytes.
    std::ifstream f(OutDir() + "/" + pack, std::ios::binary | std::ios::ate);
    std::vector<BYTE> bytes(f ? static_cast<std::size_t>(f.tellg()) : 0);
    f.seekg(0);
    f.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::vector<PackedPicture> found;
    if (bytes.size() < 4) {
        return found;
    }
    const DWORD count = ReadLe32(bytes.data());
    std::size_t at = 4;
    for (DWORD e = 0; e < count && at + 264 <= bytes.size(); ++e) {
        const std::string name(reinterpret_cast<const char*>(bytes.data() + at));
        const std::size_t size = ReadLe32(bytes.data() + at + 260);
        at += 264;
        if (size > bytes.size() - at) {
            break;
        }
        const BYTE* d = bytes.data() + at;
        at += size;
        if (size < 24 || std::string(reinterpret_cast<const char*>(d), 4) != std::string("GDF\0", 4) ||
            (ReadLe32(d + 16) & 1) == 0) {
            continue;
        }
        const long long bits = static_cast<std::int32_t>(ReadLe32(d + 12));
        const std::size_t header = bits == 8 ? 24 + 1024 : 24;
        if (size < header) {
            continue;
        }
        PackedPicture p;
        p.name = pack + ":" + name;
        p.stream.assign(d + header, d + size);
        p.size = static_cast<std::size_t>(static_cast<std::int32_t>(ReadLe32(d + 4)) *
                                          static_cast<long long>(static_cast<std::int32_t>(ReadLe32(d + 8))) * bits / 8);
        found.push_back(std::move(p));
    }
    return found;
}

// Decodes with the game's decoder and checks the bytes and the result.
void ExpectDecodes(const BYTE* stream, std::size_t stream_size, const std::vector<BYTE>& expected,
                   int expected_result, const std::string& what) {
    std::vector<BYTE> out(expected.size(), 0x55);
    BYTE* target = out.data();
    EXPECT_EQ(LzssDecode(stream, stream_size, &target, static_cast<int>(out.size()), false),
              out.empty() ? 1 : expected_result)
        << what;
    EXPECT_TRUE(out == expected) << what;
}

void ExpectAsTheRing(const BYTE* stream, std::size_t stream_size, std::size_t size, const std::string& what) {
    std::vector<BYTE> expected(size, 0xAA);
    const int expected_result = testing::RingDecode(stream, stream_size, expected.data(), size);
    ExpectDecodes(stream, stream_size, expected, expected_result, what);
}

TEST(LzssPictures, DecodeAsTheRingWholeAndCutShort) {
    std::vector<PackedPicture> pictures = PackedPictures("cg.pak");
    for (PackedPicture& p : PackedPictures("cg2.pak")) {
        pictures.push_back(std::move(p));
    }
    ASSERT_GE(pictures.size(), 3u);
    std::mt19937 random(5);
    for (const PackedPicture& p : pictures) {
        const BYTE* s = p.stream.data();
        const std::size_t n = p.stream.size();
        // One byte more than the stream makes: it ends early and that byte stays zero.
        std::vector<BYTE> whole(p.size + 1, 0xAA);
        const int whole_result = testing::RingDecode(s, n, whole.data(), whole.size());
        ExpectDecodes(s, n, whole, whole_result, p.name + " one byte more");
        // A shorter output is the ring's first bytes, and full.
        for (const std::size_t size : {p.size, static_cast<std::size_t>(random() % p.size),
                                       static_cast<std::size_t>(random() % 4096)}) {
            ExpectDecodes(s, n, std::vector<BYTE>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)), 0,
                          p.name + " output of " + std::to_string(size));
        }
        for (int cut = 0; cut < 2; ++cut) {
            const std::size_t stream_cut = random() % n;
            ExpectAsTheRing(s, stream_cut, p.size, p.name + " stream cut at " + std::to_string(stream_cut));
        }
    }
}

}  // namespace
}  // namespace sorine::datatest
