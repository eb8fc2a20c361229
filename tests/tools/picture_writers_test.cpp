/*
 * Checks the byte layout of BMP and GDF files made from one small picture. The tests read header
 * fields, palette entries and pixels at fixed offsets, most of them through U32At, and unpack
 * compressed GDF pixels with LzssDecodeForCheck before comparing them.
 */
#include "tools/bmp_writer.h"
#include "tools/gdf_writer.h"
#include "tools/lzss_encoder.h"

#include <gtest/gtest.h>

namespace sorine::tools {
namespace {

std::uint32_t U32At(const Bytes& b, std::size_t at) {
    // Little-endian. The top byte is cast first because shifting 0x80 or more by 24 would not fit
    // an int.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// Three pixels a row make 8-bit and 24-bit BMP rows need padding (3 to 4, 9 to 12 bytes). Five
// colours, the first one repeated at the end, make the indices 0, 1, 2, 3, 4, 0.
Picture Sample() {
    Picture p(3, 2);
    p.at(0, 0) = 0xFF112233;
    p.at(1, 0) = 0x80445566;
    p.at(2, 0) = 0xFF00FF00;
    p.at(0, 1) = 0xFFFFFFFF;
    p.at(1, 1) = 0x00000000;
    p.at(2, 1) = 0xFF112233;
    return p;
}

TEST(BmpWriter, HeaderSizesAndPaddedBottomUpRows) {
    const struct {
        int bits;
        std::uint32_t header;
        std::uint32_t stride;
    } cases[] = {{8, 1078, 4}, {24, 54, 12}, {32, 54, 12}};
    for (const auto& c : cases) {
        Bytes b;
        ASSERT_TRUE(EncodeBmp(Sample(), c.bits, b));
        EXPECT_EQ(b[0], 'B');
        EXPECT_EQ(b[1], 'M');
        EXPECT_EQ(U32At(b, 10), c.header);
        EXPECT_EQ(U32At(b, 18), 3u);
        EXPECT_EQ(U32At(b, 22), 2u);
        EXPECT_EQ(b[28], c.bits);
        // The loader derives the row stride from the file size, so nothing may follow.
        EXPECT_EQ(b.size(), c.header + 2 * c.stride) << c.bits;
    }
    Bytes b;
    ASSERT_TRUE(EncodeBmp(Sample(), 32, b));
    // First stored row is the bottom one: white, transparent, then 0xFF112233.
    EXPECT_EQ(U32At(b, 54), 0xFFFFFFFFu);
    EXPECT_EQ(U32At(b, 58), 0u);
    // The second stored row, at 54 + 3 * 4 = 66, is the picture's top one.
    EXPECT_EQ(U32At(b, 66 + 0), 0xFF112233u);
    EXPECT_EQ(U32At(b, 70), 0x80445566u);
}

TEST(BmpWriter, EightBitsIndexesColoursAndRefusesTooMany) {
    Bytes b;
    ASSERT_TRUE(EncodeBmp(Sample(), 8, b));
    // Palette in order of first appearance, as blue, green, red, 0.
    EXPECT_EQ(U32At(b, 54), 0x00112233u);
    // The pixel's alpha, 0x80, is not kept in the palette.
    EXPECT_EQ(U32At(b, 58), 0x00445566u);
    EXPECT_EQ(b[1078 + 4], 0);  // top row, first pixel: index 0
    EXPECT_EQ(b[1078 + 0], 3);  // bottom row starts with white, the fourth colour
    Picture many(300, 1);
    for (int x = 0; x < 300; ++x) {
        many.at(x, 0) = 0xFF000000u | static_cast<std::uint32_t>(x);
    }
    EXPECT_FALSE(EncodeBmp(many, 8, b));
    EXPECT_FALSE(EncodeBmp(Sample(), 16, b));
}

TEST(GdfWriter, PlainAndPackedPixelsTopDown) {
    Bytes plain;
    ASSERT_TRUE(EncodeGdf(Sample(), 32, false, plain));
    ASSERT_EQ(plain.size(), 24u + 3 * 2 * 4);
    // The explicit length 4 brings the closing NUL into the comparison.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(plain.data()), 4), std::string("GDF\0", 4));
    EXPECT_EQ(U32At(plain, 4), 3u);
    EXPECT_EQ(U32At(plain, 8), 2u);
    EXPECT_EQ(U32At(plain, 12), 32u);
    EXPECT_EQ(U32At(plain, 16), 0u);
    EXPECT_EQ(U32At(plain, 24), 0xFF112233u);

    Bytes packed;
    ASSERT_TRUE(EncodeGdf(Sample(), 32, true, packed));
    EXPECT_EQ(U32At(packed, 16), 1u);
    const Bytes stream(packed.begin() + 24, packed.end());
    // 24 is the unpacked size, 3 * 2 pixels of 4 bytes.
    EXPECT_EQ(LzssDecodeForCheck(stream, 24), Bytes(plain.begin() + 24, plain.end()));

    Bytes indexed;
    ASSERT_TRUE(EncodeGdf(Sample(), 8, true, indexed));
    // The 1024 palette bytes stay unpacked after the header; only the six indices are compressed,
    // without row padding.
    const Bytes indices = LzssDecodeForCheck(Bytes(indexed.begin() + 24 + 1024, indexed.end()), 6);
    EXPECT_EQ(indices, (Bytes{0, 1, 2, 3, 4, 0}));
}

}  // namespace
}  // namespace sorine::tools
