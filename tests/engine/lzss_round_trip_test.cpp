#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "game/engine/lzss.h"
#include "tools/lzss_encoder.h"

namespace {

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

}  // namespace
