#include "tools/lzss_encoder.h"

#include <gtest/gtest.h>

#include <random>

namespace sorine::tools {
namespace {

Bytes Pattern(const std::string& kind, std::size_t n) {
    Bytes b(n);
    std::mt19937 rng(7);
    for (std::size_t i = 0; i < n; ++i) {
        if (kind == "zeros") {
            b[i] = 0;
        } else if (kind == "random") {
            b[i] = static_cast<std::uint8_t>(rng());
        } else if (kind == "period3") {
            b[i] = static_cast<std::uint8_t>("abc"[i % 3]);
        } else if (kind == "far") {
            // Repeats at a distance of exactly one ring, the longest reference there is.
            b[i] = static_cast<std::uint8_t>((i % 4096) * 7 + (i % 4096) / 256);
        } else {
            b[i] = static_cast<std::uint8_t>((i / 5) % 3 == 0 ? 0xFF : i & 0x0F);
        }
    }
    return b;
}

TEST(LzssEncoder, RoundTripsThroughTheRingDecoder) {
    const struct {
        const char* kind;
        std::size_t size;
    } cases[] = {{"zeros", 0},       {"zeros", 1},   {"zeros", 5000}, {"random", 1},
                 {"random", 20000},  {"period3", 2}, {"period3", 999}, {"mixed", 70000},
                 {"far", 3 * 4096 + 17}};
    for (const auto& c : cases) {
        const Bytes input = Pattern(c.kind, c.size);
        const Bytes packed = LzssEncode(input);
        EXPECT_EQ(LzssDecodeForCheck(packed, input.size()), input) << c.kind << " " << c.size;
    }
}

TEST(LzssEncoder, PacksRepetitionAndLeadingZeros) {
    // A run of zeros at the start refers into the untouched, zero-filled ring.
    EXPECT_LT(LzssEncode(Pattern("zeros", 18000)).size(), 18000u / 8);
    EXPECT_LT(LzssEncode(Pattern("period3", 18000)).size(), 18000u / 8);
}

TEST(LzssEncoder, KnownBytesForAShortRun) {
    // Three literals, then one reference to them (ring position 4078, 6 bytes: overlapping).
    const Bytes packed = LzssEncode(Bytes{'a', 'b', 'c', 'a', 'b', 'c', 'a', 'b', 'c'});
    const Bytes expected{0x07, 'a', 'b', 'c', 0xEE, 0xF3};
    EXPECT_EQ(packed, expected);
}

}  // namespace
}  // namespace sorine::tools
