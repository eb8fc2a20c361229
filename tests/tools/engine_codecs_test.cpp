// Our writers against the game's own decoders: what the generator writes is what the game reads.
#include <gtest/gtest.h>

#include <random>

#include "game/engine/image_codec.h"
#include "game/engine/lzss.h"
#include "tools/bmp_writer.h"
#include "tools/gdf_writer.h"
#include "tools/lzss_encoder.h"

namespace sorine::tools {
namespace {

// The generator has a fixed seed, so a failing case fails again with the same bytes.
Bytes Sample(const std::string& kind, std::size_t n) {
    std::mt19937 rng(11);
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (kind == "random") {
            b[i] = static_cast<std::uint8_t>(rng());
        } else if (kind == "runs") {
            // Steps of 13 equal bytes, cut by 37 zeros out of every 148: bytes 39 to 51 are 3 * 7
            // = 21.
            b[i] = static_cast<std::uint8_t>((i / 37) % 4 == 0 ? 0 : (i / 13) * 7);
        } else {
            // The first term restarts every 4096 bytes and the second does not, so the blocks
            // differ: byte 0 is 0, byte 4096 is 4096 % 7 = 1.
            b[i] = static_cast<std::uint8_t>((i % 4096) * 5 + (i % 7));
        }
    }
    return b;
}

TEST(EngineCodecs, LzssStreamsDecodeByteForByte) {
    const struct {
        const char* kind;
        std::size_t size;
    } cases[] = {{"random", 1}, {"random", 5000}, {"runs", 1}, {"runs", 100000}, {"ring", 4096 * 3 + 5}};
    for (const auto& c : cases) {
        const Bytes input = Sample(c.kind, c.size);
        const Bytes packed = LzssEncode(input);
        // LzssDecode sets this pointer, and the buffer is the test's to free with delete[].
        BYTE* out = nullptr;
        ASSERT_EQ(LzssDecode(packed.data(), packed.size(), &out, static_cast<int>(input.size()), true), 0) << c.kind;
        EXPECT_TRUE(std::equal(input.begin(), input.end(), out)) << c.kind << " " << c.size;
        delete[] out;
    }
}

// At most 37 * 5 = 185 colours, which fit a 256-entry palette. The largest parts, 252, 216, 200
// and 160, stay below 256, so none spills into its neighbour.
Picture Pattern(bool alpha) {
    Picture p(37, 5);  // an odd width, so BMP rows carry padding
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const std::uint32_t a = alpha ? static_cast<std::uint32_t>(x * 7) : 0xFF;
            p.at(x, y) = a << 24 | static_cast<std::uint32_t>(x * 6) << 16 | static_cast<std::uint32_t>(y * 50) << 8 |
                         static_cast<std::uint32_t>((x + y) % 3 * 80);
        }
    }
    return p;
}

std::vector<DWORD> DecodeWith(CImageCodec& codec, const Bytes& file, int& w, int& h) {
    // EXPECT, since ASSERT can only return from a void function. ReadHeader sets w and h, which
    // size the buffer below.
    EXPECT_TRUE(codec.Open(file.data(), static_cast<DWORD>(file.size())));
    EXPECT_TRUE(codec.ReadHeader(file.data(), w, h));
    // No expected pixel equals this filler: opaque ones have alpha 0xFF, and 0xDE is no multiple
    // of 7. A pixel the decoder leaves unwritten therefore shows.
    std::vector<DWORD> out(static_cast<std::size_t>(w) * h, 0xDEADBEEF);
    EXPECT_TRUE(codec.Decode(file.data(), out.data(), w, h, 32));
    return out;
}

TEST(EngineCodecs, PicturesDecodeToTheirPixels) {
    const struct {
        bool gdf;
        int bits;
        bool packed;
    } cases[] = {{false, 8, false}, {false, 24, false}, {false, 32, false}, {true, 8, true},
                 {true, 24, false}, {true, 24, true},   {true, 32, true}};
    for (const auto& c : cases) {
        // Eight-bit pictures need a small palette: the pattern's colours are few enough
        // without its alpha.
        const Picture p = Pattern(c.bits == 32);
        Bytes file;
        ASSERT_TRUE(c.gdf ? EncodeGdf(p, c.bits, c.packed, file) : EncodeBmp(p, c.bits, file));
        CBmpCodec bmp;
        CGdfCodec gdf;
        int w = 0, h = 0;
        const std::vector<DWORD> out = DecodeWith(c.gdf ? static_cast<CImageCodec&>(gdf) : bmp, file, w, h);
        ASSERT_EQ(w, p.width);
        ASSERT_EQ(h, p.height);
        for (std::size_t i = 0; i < out.size(); ++i) {
            // Only the 32-bit files carry alpha; the others must come back opaque.
            const std::uint32_t want = c.bits == 32 ? p.pixels[i] : (p.pixels[i] | 0xFF000000u);
            ASSERT_EQ(out[i], want) << "gdf " << c.gdf << " bits " << c.bits << " pixel " << i;
        }
    }
}

}  // namespace
}  // namespace sorine::tools
