/*
 * Checks that pictures in BMP and GDF form decode to the right pixels, and that the LZSS decoder
 * beneath packed GDF data handles whole and cut streams. The picture tests share a fixture that
 * makes a temporary folder the program folder; they write files into it and pass them through
 * loading, the size query and decoding, in that order. Damaged files and headers that claim too
 * much are meant to be refused at one of those steps. The LZSS test calls the decoder directly
 * with hand-built streams.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/engine/image_loader.h"
#include "game/engine/lzss.h"
#include "tests/engine/graphics_fixture.h"
#include "tools/pack_writer.h"

namespace {

using sorine::test::LiteralStream;
using sorine::test::MakeBmp;
using sorine::test::MakeGdf;
using sorine::test::TempFolder;

// Gives a picture whose colours depend on both coordinates, so swapped or flipped rows are
// noticed. Red passes 255 from column 6 on: 6 * 50 = 300 leaves 0x2C in red and carries one bit
// into alpha. That is harmless at alpha 0xFF, but a picture with its own alpha should stay at six
// columns or fewer.
std::vector<std::uint32_t> Pattern(int width, int height, bool with_alpha) {
    std::vector<std::uint32_t> argb;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t alpha = with_alpha ? static_cast<std::uint32_t>(40 + 20 * x) : 0xFF;
            argb.push_back(alpha << 24 | static_cast<std::uint32_t>(x * 50) << 16 |
                           static_cast<std::uint32_t>(y * 60) << 8 | static_cast<std::uint32_t>(x + y));
        }
    }
    return argb;
}

class ImageLoader : public ::testing::Test {
protected:
    void SetUp() override { sorine::testing::SetProgramFolder(folder_.path()); }
    // The program folder is a global setting, so it is cleared before folder_ is destroyed.
    void TearDown() override { sorine::testing::SetProgramFolder(""); }

    // Loads `name` from the program folder and decodes it; false at the first failing step.
    bool Load(const std::string& name, int& width, int& height, std::vector<DWORD>& pixels,
              int out_width = 0) {
        CImageLoader loader;
        if (!loader.LoadFile(sorine::testing::WindowsPath(folder_ / name)) || !loader.GetImageSize(width, height)) {
            return false;
        }
        // An out_width of 0 means the picture's own width. A larger one makes each output row
        // longer than the picture.
        const int w = out_width > 0 ? out_width : width;
        // The fill value marks pixels that the decoder never wrote, and several tests look for it
        // afterwards.
        pixels.assign(static_cast<std::size_t>(w) * height, 0xDEADBEEF);
        return loader.Decode(pixels.data(), w, height, 32);
    }

    TempFolder folder_;
};

// `compressed` counts only when `gdf` is set. `name` also becomes part of the gtest name, so it
// must be unique and made of letters, digits or underscores.
struct CodecCase {
    const char* name;
    bool gdf;
    int bits;
    int width;
    int height;
    bool compressed;
};

class CodecTable : public ImageLoader, public ::testing::WithParamInterface<CodecCase> {};

TEST_P(CodecTable, DecodesEveryPixel) {
    const CodecCase& c = GetParam();
    const auto argb = Pattern(c.width, c.height, c.bits == 32);
    std::string file;
    if (!c.gdf) {
        file = MakeBmp(c.width, c.height, c.bits, argb);
    } else if (c.compressed) {
        const std::string raw = MakeGdf(c.width, c.height, c.bits, argb);
        // Packs just the pixel data. The header takes 24 bytes, and an 8-bit picture has 1024
        // bytes of palette after it, which gives 1048.
        const std::string stream = LiteralStream(raw.substr(c.bits == 8 ? 1048 : 24));
        file = MakeGdf(c.width, c.height, c.bits, argb, &stream);
    } else {
        file = MakeGdf(c.width, c.height, c.bits, argb);
    }
    folder_.Write("pic.bmp", file);
    int width = 0;
    int height = 0;
    std::vector<DWORD> pixels;
    ASSERT_TRUE(Load("pic.bmp", width, height, pixels));
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    for (std::size_t i = 0; i < argb.size(); ++i) {
        // Pictures of 8 and 24 bits are expected to decode as fully opaque; only 32-bit ones keep
        // the alpha of the source.
        const std::uint32_t want = c.bits == 32 ? argb[i] : (argb[i] | 0xFF000000u);
        ASSERT_EQ(pixels[i], want) << "pixel " << i;
    }
}

// BMP rows are padded to a multiple of four bytes, so the odd widths matter: 7 pixels of 24 bits
// take 21 bytes, stored as 24. A decoder that skipped the padding wrongly would shift the later
// rows.
INSTANTIATE_TEST_SUITE_P(
    Cases, CodecTable,
    ::testing::Values(CodecCase{"bmp8", false, 8, 5, 3, false}, CodecCase{"bmp24", false, 24, 7, 4, false},
                      CodecCase{"bmp32", false, 32, 3, 5, false}, CodecCase{"gdf8", true, 8, 5, 3, false},
                      CodecCase{"gdf24", true, 24, 7, 2, false}, CodecCase{"gdf32", true, 32, 3, 3, false},
                      CodecCase{"gdf24Lzss", true, 24, 9, 5, true}, CodecCase{"gdf8Lzss", true, 8, 3, 7, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImageLoader, MagicBeatsExtensionAndExtensionPicksTheRest) {
    const auto argb = Pattern(3, 2, false);
    folder_.Write("gdf_named.bmp", MakeGdf(3, 2, 24, argb));
    int w = 0;
    int h = 0;
    std::vector<DWORD> pixels;
    ASSERT_TRUE(Load("gdf_named.bmp", w, h, pixels));
    // Pixel 4 of this 3 by 2 picture is column 1 of the second row, so the check also covers the
    // row order.
    EXPECT_EQ(pixels[4], argb[4]);
    // No magic: the extension's decoder reads it, and its own header check refuses it.
    folder_.Write("odd.gdf", std::string(40, 'x'));
    EXPECT_FALSE(Load("odd.gdf", w, h, pixels));
    // No decoder for the extension and no magic: the load itself fails.
    folder_.Write("odd.png", std::string(40, 'x'));
    // Load returns false whichever step fails, so LoadFile is called directly to show that it is
    // the one refusing.
    CImageLoader loader;
    EXPECT_FALSE(loader.LoadFile(sorine::testing::WindowsPath(folder_ / "odd.png")));
    EXPECT_FALSE(loader.LoadFile(sorine::testing::WindowsPath(folder_ / "noextension")));
}

TEST_F(ImageLoader, LooseFileThenCg2ThenCg) {
    // Each source has its own colour, so the first pixel tells which one was used. a.bmp is only
    // in cg and comes out red, b.bmp is in both packs and comes out green from cg2, and the loose
    // c.bmp beats both with blue.
    const auto red = std::vector<std::uint32_t>(4, 0xFFFF0000u);
    const auto green = std::vector<std::uint32_t>(4, 0xFF00FF00u);
    const auto blue = std::vector<std::uint32_t>(4, 0xFF0000FFu);
    sorine::tools::PackWriter cg;
    cg.Add("a.bmp", MakeBmp(2, 2, 24, red));
    cg.Add("b.bmp", MakeBmp(2, 2, 24, red));
    cg.Add("c.bmp", MakeBmp(2, 2, 24, red));
    sorine::tools::PackWriter cg2;
    cg2.Add("b.bmp", MakeBmp(2, 2, 24, green));
    cg2.Add("c.bmp", MakeBmp(2, 2, 24, green));
    ASSERT_TRUE(cg.WriteFile(folder_ / "cg.pak"));
    ASSERT_TRUE(cg2.WriteFile(folder_ / "cg2.pak"));
    folder_.Write("c.bmp", MakeBmp(2, 2, 24, blue));
    // The file exists but holds nothing, and loading it must fail just as it does for a missing
    // one.
    folder_.Write("empty.bmp", "");
    struct Row {
        const char* name;
        bool loads;
        std::uint32_t colour;
    };
    for (const Row& row : {Row{"a.bmp", true, 0xFFFF0000u}, Row{"b.bmp", true, 0xFF00FF00u},
                           Row{"c.bmp", true, 0xFF0000FFu}, Row{"missing.bmp", false, 0}, Row{"empty.bmp", false, 0}}) {
        int w = 0;
        int h = 0;
        std::vector<DWORD> pixels;
        EXPECT_EQ(Load(row.name, w, h, pixels), row.loads) << row.name;
        if (row.loads) {
            EXPECT_EQ(pixels[0], row.colour) << row.name;
        }
    }
}

TEST_F(ImageLoader, WiderOutputLeavesTheRestOfEachRowAlone) {
    folder_.Write("p.bmp", MakeBmp(2, 2, 24, Pattern(2, 2, false)));
    int w = 0;
    int h = 0;
    std::vector<DWORD> pixels;
    ASSERT_TRUE(Load("p.bmp", w, h, pixels, 4));
    // With rows of 4 pixels, indexes 2, 3 and 7 lie beyond the 2-pixel picture and must keep the
    // fill value. Index 4 starts the second row, so its change shows that the decoder steps by the
    // output width.
    EXPECT_EQ(pixels[2], 0xDEADBEEFu);
    EXPECT_EQ(pixels[3], 0xDEADBEEFu);
    EXPECT_EQ(pixels[7], 0xDEADBEEFu);
    EXPECT_NE(pixels[4], 0xDEADBEEFu);
}

TEST_F(ImageLoader, EveryPrefixFailsOrDecodesWithinTheData) {
    // ASan watches every read; each prefix must fail or give the pixels it holds (the rest zero).
    const auto argb = Pattern(5, 4, true);
    const std::string raw = MakeGdf(5, 4, 24, argb);
    const std::string stream = LiteralStream(raw.substr(24));
    const std::string files[] = {MakeBmp(5, 4, 8, argb), MakeBmp(5, 4, 24, argb), MakeBmp(5, 4, 32, argb),
                                 MakeGdf(5, 4, 8, argb), raw, MakeGdf(5, 4, 24, argb, &stream)};
    for (const std::string& file : files) {
        // Runs from one byte to one short of the whole file. GDF data is also saved as .bmp, so a
        // prefix too short to hold the magic goes to the decoder chosen by the extension.
        for (std::size_t n = 1; n < file.size(); ++n) {
            folder_.Write("cut.bmp", file.substr(0, n));
            int w = 0;
            int h = 0;
            std::vector<DWORD> pixels;
            // Either outcome is accepted, but a prefix that decodes must still report the full 5
            // by 4 size.
            if (Load("cut.bmp", w, h, pixels)) {
                EXPECT_EQ(w, 5);
                EXPECT_EQ(h, 4);
            }
        }
    }
}

TEST_F(ImageLoader, HeadersThatCannotBeBackedAreRefused) {
    struct Row {
        const char* name;
        int width;
        int height;
        int bits;
    };
    // The overflow row claims 2^18 by 2^18 pixels. That is 2^36, which wraps to 0 in 32 bits, so
    // the size has to be worked out in a wider type or checked before multiplying.
    for (const Row& row : {Row{"zeroWidth", 0, 4, 24}, Row{"negativeHeight", 4, -4, 24},
                           Row{"overflow", 0x40000, 0x40000, 32}, Row{"bits16", 4, 4, 16}}) {
        std::string gdf = MakeGdf(1, 1, 24, {0});
        // Overwrites width, height and bit count at offsets 4, 8 and 12 of a valid header. The
        // magic stays whole, so LoadFile succeeds and the refusal has to come from GetImageSize.
        std::memcpy(&gdf[4], &row.width, 4);
        std::memcpy(&gdf[8], &row.height, 4);
        std::memcpy(&gdf[12], &row.bits, 4);
        folder_.Write("h.gdf", gdf);
        int w = 0;
        int h = 0;
        std::vector<DWORD> pixels;
        CImageLoader loader;
        ASSERT_TRUE(loader.LoadFile(sorine::testing::WindowsPath(folder_ / "h.gdf")));
        EXPECT_FALSE(loader.GetImageSize(w, h)) << row.name;
    }
    // A BMP whose bit count passes the check but that has no decoder decodes no pixels.
    std::string bmp16 = MakeBmp(2, 2, 24, Pattern(2, 2, false));
    // Offset 28 is the low byte of the bit count in a BMP header. The 24-bit data left in place is
    // more than 16-bit pixels would need, so the size check still passes.
    bmp16[28] = 16;
    folder_.Write("b16.bmp", bmp16);
    int w = 0;
    int h = 0;
    std::vector<DWORD> pixels;
    ASSERT_TRUE(Load("b16.bmp", w, h, pixels));
    EXPECT_EQ(pixels[0], 0xDEADBEEFu);
}

// A picture's pixels must come from its data, so the loader never allocates for a size that
// only its header claims: plain data by its size, a packed stream by the most it can expand to.
TEST_F(ImageLoader, SizesTheDataCannotReachAreRefused) {
    // Writes a header whose claims are independent of the data that follows. The explicit length
    // of 4 keeps the zero byte of the magic, and the five values bring the header to 24 bytes.
    const auto gdf_header = [](int width, int height, int bits, bool packed) {
        std::string out("GDF\0", 4);
        for (const std::uint32_t v : {static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                                      static_cast<std::uint32_t>(bits), packed ? 1u : 0u, 0u}) {
            out.append(reinterpret_cast<const char*>(&v), 4);
        }
        return out;
    };
    // One flag byte and eight references copying 18 bytes each: 144 bytes from 17.
    std::string densest(1, '\0');
    // A clear flag bit means a reference, and the low four bits of its second byte hold the length
    // minus 3, so 0x0F copies 18 bytes.
    for (int i = 0; i < 8; ++i) {
        densest += std::string("\x00\x0F", 2);
    }
    const std::string argb24(48, '\x40');
    std::string bmp_claim = MakeBmp(2, 2, 24, Pattern(2, 2, false));
    const std::int32_t big = 10000;
    // Offsets 18 and 22 hold width and height in a BMP header. The changed file claims 300,000,000
    // bytes of pixels but carries just those of a 2 by 2 picture.
    std::memcpy(&bmp_claim[18], &big, 4);
    std::memcpy(&bmp_claim[22], &big, 4);
    struct Row {
        const char* name;
        std::string file;
        bool sized;
    };
    // The limits are tested at their edges. 36 pixels of 32 bits need 144 bytes, exactly what the
    // densest stream yields, while 108 pixels need 432 and are refused. The plain 4 by 4 picture
    // needs 48 bytes, so 47 are too few.
    const Row rows[] = {
        {"claims512MiB", gdf_header(16384, 8192, 32, true) + std::string(10, '\0'), false},
        {"densestStream", gdf_header(36, 1, 32, true) + densest, true},
        {"beyondAnyStream", gdf_header(36 * 3, 1, 32, true) + densest, false},
        {"plainWhole", gdf_header(4, 4, 24, false) + argb24, true},
        {"plainShortByOne", gdf_header(4, 4, 24, false) + argb24.substr(1), false},
        {"bmpClaim", bmp_claim, false},
        {"bmpWhole", MakeBmp(3, 2, 24, Pattern(3, 2, false)), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // BMP rows are written under the .gdf name too, which works because the magic is
        // considered before the extension.
        folder_.Write("r.gdf", row.file);
        CImageLoader loader;
        ASSERT_TRUE(loader.LoadFile(sorine::testing::WindowsPath(folder_ / "r.gdf")));
        int w = 0;
        int h = 0;
        EXPECT_EQ(loader.GetImageSize(w, h), row.sized);
        // A buffer is allocated only for accepted sizes, so a refused claim never leads to a large
        // allocation here.
        if (row.sized) {
            std::vector<DWORD> pixels(static_cast<std::size_t>(w) * h);
            EXPECT_TRUE(loader.Decode(pixels.data(), w, h, 32));
        }
    }
}

TEST(Lzss, HandMadeStreams) {
    struct Row {
        const char* name;
        std::string stream;
        int size;
        std::string expected;
        // 0 when the output was filled, even if input is left over, and -1 when the stream ended
        // first.
        int result;
    };
    // "ab" then a copy of 5 from ring position 4078 (where "a" was written): overlapping, so
    // the copy repeats the bytes it has just written.
    const std::string overlap = std::string("\x03", 1) + "ab" + std::string("\xEE\xF2", 2);
    // A copy from the zero-filled ring, cut off by the output size in the middle.
    const std::string zeros = std::string("\x00\x00\x0F", 3);
    // Flag bits are read from the lowest up, and a set bit means a literal. In the overlap stream
    // 0x03 gives two literals and then a reference: 0xEE with the high half of 0xF2 makes position
    // 0xFEE, or 4078, and the low half, 2, plus 3 makes the length 5. The split literal after \xFF
    // is needed because a and b are hex digits and would join the escape.
    const Row rows[] = {
        {"literals", LiteralStream("hello world"), 11, "hello world", 0},
        {"overlap", overlap, 7, "abababa", 0},
        {"stopsMidCopy", zeros, 5, std::string(5, '\0'), 0},
        {"longerStream", LiteralStream("abcdefgh"), 3, "abc", 0},
        {"truncatedLiteral", std::string("\xFF" "ab", 3), 4, std::string("ab\0\0", 4), -1},
        {"truncatedCopy", std::string("\x00\x10", 2), 4, std::string(4, '\0'), -1},
        {"empty", "", 3, std::string(3, '\0'), -1},
    };
    for (const Row& row : rows) {
        // Filled with 0xAA so that the zeros expected after a cut stream must have been written by
        // the decoder.
        std::vector<BYTE> out(static_cast<std::size_t>(row.size), 0xAA);
        BYTE* target = out.data();
        EXPECT_EQ(LzssDecode(reinterpret_cast<const BYTE*>(row.stream.data()), row.stream.size(), &target, row.size,
                             false),
                  row.result)
            << row.name;
        EXPECT_EQ(std::string(out.begin(), out.end()), row.expected) << row.name;
    }
    BYTE* allocated = nullptr;
    const std::string stream = LiteralStream("xyz");
    // With the last argument true the decoder allocates the output itself and stores it in the
    // pointer. The caller then owns it and must free it with delete[].
    EXPECT_EQ(LzssDecode(reinterpret_cast<const BYTE*>(stream.data()), stream.size(), &allocated, 3, true), 0);
    ASSERT_NE(allocated, nullptr);
    EXPECT_EQ(std::string(allocated, allocated + 3), "xyz");
    delete[] allocated;
    BYTE* untouched = nullptr;
    // No input and no requested output give a third result, 1, distinct from both success and a
    // cut stream.
    EXPECT_EQ(LzssDecode(nullptr, 0, &untouched, 0, false), 1);
}

}  // namespace
