#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "game/engine/lzss.h"
#include "tests/support/lzss_ring.h"
#include "tools/lzss_encoder.h"

namespace {

using sorine::testing::RingDecode;
using sorine::tools::Bytes;

// The data generator packs pictures with its encoder; the game must read back exactly the
// bytes that went in, for every kind of content.
TEST(LzssRoundTrip, GeneratorStreamsDecodeToTheirInput) {
    std::mt19937 random(1234);
    struct Case {
        const char* kind;
        std::size_t size;
    };
    for (const Case c : {Case{"noise", 5000}, Case{"runs", 9000}, Case{"pattern", 20000}, Case{"zeros", 4200},
                         Case{"tiny", 1}, Case{"ringWrap", 70000}}) {
        Bytes input(c.size);
        for (std::size_t i = 0; i < c.size; ++i) {
            const std::string kind = c.kind;
            if (kind == "noise" || kind == "tiny") {
                input[i] = static_cast<std::uint8_t>(random());
            } else if (kind == "runs") {
                input[i] = static_cast<std::uint8_t>((i / 37) * 11);
            } else if (kind == "pattern" || kind == "ringWrap") {
                input[i] = static_cast<std::uint8_t>((i * i / 7) % 251 + (i % 13 == 0 ? random() % 3 : 0));
            } else {
                input[i] = 0;
            }
        }
        const Bytes packed = sorine::tools::LzssEncode(input);
        std::vector<BYTE> out(c.size, 0xAA);
        BYTE* target = out.data();
        EXPECT_EQ(LzssDecode(packed.data(), packed.size(), &target, static_cast<int>(c.size), false), 0) << c.kind;
        EXPECT_TRUE(out == input) << c.kind;
    }
}

// A random token stream: flag bytes of the given style (0 random, 1 all literals, 2 all
// copies, 3 four of each), copies mostly from near the write position (as an encoder makes
// them), sometimes from anywhere in the ring; with `repeats`, runs of copies keep one distance
// of 1 to 18 bytes (runs of equal pixels). `produced` is the output the whole stream makes.
std::vector<BYTE> RandomStream(std::mt19937& random, int tokens, unsigned style, bool repeats, std::size_t& produced) {
    std::vector<BYTE> stream;
    produced = 0;
    std::size_t back = 1;
    for (int t = 0; t < tokens; t += 8) {
        const BYTE flags = style == 0 ? static_cast<BYTE>(random()) : style == 1 ? 0xFF : style == 2 ? 0x00 : 0x0F;
        stream.push_back(flags);
        for (int bit = 0; bit < 8; ++bit) {
            if ((flags >> bit) & 1) {
                stream.push_back(static_cast<BYTE>(random()));
                ++produced;
                continue;
            }
            const std::size_t r = (4096 - 18 + produced) & 4095;
            if (!repeats) {
                back = random() % 4 == 0 ? random() % 4096 : random() % 40;
            } else if (random() % 6 == 0) {
                back = random() % 8 == 0 ? random() % 4096 : 1 + random() % 18;
            }
            const std::size_t source = (r - back) & 4095;
            const std::size_t length = 3 + random() % 16;
            stream.push_back(static_cast<BYTE>(source & 0xFF));
            stream.push_back(static_cast<BYTE>(((source >> 4) & 0xF0) | (length - 3)));
            produced += length;
        }
    }
    return stream;
}

// Streams against the ring, cut short at random: the input may end mid-token, the output
// mid-copy or long before the stream does, or after it.
void ExpectRandomStreamsDecodeAsTheRingDoes(unsigned seed, bool repeats) {
    std::mt19937 random(seed);
    for (int round = 0; round < 400; ++round) {
        const int tokens = 1 + static_cast<int>(random() % 3000);
        const unsigned style = random() % 4;
        std::size_t produced = 0;
        std::vector<BYTE> stream = RandomStream(random, tokens, style, repeats, produced);
        if (random() % 5 == 0) {
            stream.resize(stream.size() - random() % std::min<std::size_t>(stream.size(), 5));
        }
        const std::size_t size = random() % 3 == 0 ? random() % (produced + 20) : produced;
        std::vector<BYTE> expected(size, 0xAA);
        const int expected_result = RingDecode(stream, expected);
        std::vector<BYTE> out(size, 0xAA);
        BYTE* target = out.data();
        ASSERT_EQ(LzssDecode(stream.data(), stream.size(), &target, static_cast<int>(size), false),
                  size == 0 ? 1 : expected_result)
            << round;
        ASSERT_TRUE(out == expected) << round;
    }
}

// Copies from anywhere in the ring (the zero-filled part not yet written, the byte about to
// be overwritten, overlapping their own output, across the ring's wrap), literal runs of every
// length, outputs ending mid-copy and inputs ending mid-token.
TEST(LzssRoundTrip, RandomStreamsDecodeAsTheRingDoes) { ExpectRandomStreamsDecodeAsTheRingDoes(99, false); }

// Runs of copies at one short distance, each repeating what the one before has just written,
// broken by literals and by copies from elsewhere.
TEST(LzssRoundTrip, RepeatRunsDecodeAsTheRingDoes) { ExpectRandomStreamsDecodeAsTheRingDoes(7, true); }

}  // namespace
