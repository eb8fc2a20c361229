/*
 * Feeds generated bitmaps and hand-made pixels through textures and sprites on a recording video
 * device, then checks the texels and vertices that come out. The texture tests read the texture
 * back as bytes after a load or a copy. The sprite tests queue quads in the fixture's sprite,
 * flush them and inspect the recorded draw. Recorded draws pile up in one shared record, so a test
 * that flushes again has to clear it first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game/engine/math_tables.h"
#include "game/engine/sprite.h"
#include "game/engine/texture_base.h"
#include "tests/engine/graphics_fixture.h"

namespace {

using sorine::test::MakeBmp;
using sorine::test::RecordingDeviceTest;
using sorine::testing::GetVideoRecord;
using sorine::testing::ReadTexture;

// The pitch counts bytes, not texels, so it is applied before the 4 bytes per texel: with a pitch
// of 32, texel (1, 7) starts at 7 * 32 + 4 = 228. The caller keeps x and y inside the image.
std::uint32_t TexelArgb(const sorine::testing::TextureImage& image, int x, int y) {
    std::uint32_t p = 0;
    std::memcpy(&p, &image.bytes[static_cast<std::size_t>(y) * image.pitch + x * 4], 4);
    return p;
}

// Same addressing as TexelArgb, with 2 bytes per texel for the 16-bit formats.
std::uint16_t Texel16(const sorine::testing::TextureImage& image, int x, int y) {
    std::uint16_t p = 0;
    std::memcpy(&p, &image.bytes[static_cast<std::size_t>(y) * image.pitch + x * 2], 2);
    return p;
}

class Texture : public RecordingDeviceTest {
protected:
    std::string Picture(const std::string& name, int w, int h, const std::vector<std::uint32_t>& argb, int bits = 32) {
        folder_.Write(name, MakeBmp(w, h, bits, argb));
        return sorine::testing::WindowsPath(folder_ / name);
    }
};

TEST_F(Texture, SizesAndReciprocals) {
    MakeDevice();
    struct Row {
        int w, h;
        bool loads;
        int tw, th;
    };
    // Each side is rounded up to a power of two, so 100 x 60 needs 128 x 64, while 2 x 2048
    // already fits. The last two rows sit just outside the accepted sizes: a width of 1 and a
    // height of 2049 are refused.
    for (const Row& row : {Row{100, 60, true, 128, 64}, Row{2, 2048, true, 2, 2048}, Row{1, 8, false, 0, 0},
                           Row{8, 2049, false, 0, 0}}) {
        const std::string path =
            Picture("p.bmp", row.w, row.h, std::vector<std::uint32_t>(static_cast<std::size_t>(row.w) * row.h, ~0u), 24);
        // Made anew for each row, so its destructor runs before the next load. The shared byte
        // count can then be compared with this one texture: 128 * 64 * 4 = 32768 for the first
        // row.
        CTextureBase texture;
        EXPECT_EQ(texture.LoadImage(path, 0, false, false), row.loads) << row.w << "x" << row.h;
        EXPECT_EQ(texture.GetTexture() != nullptr, row.loads);
        if (row.loads) {
            EXPECT_EQ(texture.ImageWidth(), row.w);
            EXPECT_EQ(texture.ImageHeight(), row.h);
            EXPECT_EQ(texture.TextureWidth(), row.tw);
            EXPECT_EQ(texture.TextureHeight(), row.th);
            EXPECT_FLOAT_EQ(texture.InvTextureWidth(), 1.0f / row.tw);
            EXPECT_FLOAT_EQ(texture.InvTextureHeight(), 1.0f / row.th);
            EXPECT_EQ(texture.FileName(), path);
            EXPECT_EQ(CTextureBase::TextureBytes(), static_cast<DWORD>(row.tw * row.th * 4));
        }
    }
    // The count is back at zero once the last texture has gone out of scope, and the refused loads
    // have added nothing to it.
    EXPECT_EQ(CTextureBase::TextureBytes(), 0u);
}

TEST_F(Texture, ColourKeyAndAlphaFromRed) {
    MakeDevice();
    std::vector<std::uint32_t> pixels = {0xFF000000u, 0x80123456u, 0xFFFF0000u, 0xFF0000FFu};
    pixels.insert(pixels.end(), pixels.begin(), pixels.end());
    const std::string path = Picture("k.bmp", 4, 2, pixels);
    struct Row {
        const char* name;
        DWORD key;
        bool use_key;
        bool from_red;
        std::uint32_t expected[4];
    };
    // The key is compared with alpha included, so key 0 misses opaque black 0xFF000000. With a key
    // in use, a match becomes 0 and other pixels become opaque: 0x80123456 turns into 0xFF123456.
    // Alpha from red moves the red byte into alpha and makes the colour white, so the same pixel
    // gives 0x12FFFFFF.
    const Row rows[] = {
        {"plain", 0, false, false, {0xFF000000u, 0x80123456u, 0xFFFF0000u, 0xFF0000FFu}},
        {"keyBlack", 0xFF000000u, true, false, {0u, 0xFF123456u, 0xFFFF0000u, 0xFF0000FFu}},
        {"keyWithoutAlphaNeverMatches", 0x00000000u, true, false, {0xFF000000u, 0xFF123456u, 0xFFFF0000u, 0xFF0000FFu}},
        {"alphaFromRedWinsOverKey", 0xFF000000u, true, true, {0x00FFFFFFu, 0x12FFFFFFu, 0xFFFFFFFFu, 0x00FFFFFFu}},
    };
    for (const Row& row : rows) {
        CTextureBase texture;
        ASSERT_TRUE(texture.LoadImage(path, row.key, row.use_key, row.from_red)) << row.name;
        const auto image = ReadTexture(texture.GetTexture());
        EXPECT_EQ(image.pitch, image.width * 4);
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(TexelArgb(image, x, 0), row.expected[x]) << row.name << " " << x;
        }
    }
}

TEST_F(Texture, SixteenBitDither) {
    MakeDevice(16);
    // The expected values below are four 4-bit channels with alpha on top, so they mean nothing in
    // another format.
    ASSERT_EQ(GetTextureFormat(), D3DFMT_A4R4G4B4);
    std::vector<std::uint32_t> pixels = {0xFF808080u, 0xFF808080u, 0xFF808080u, 0xFF808080u,
                                         0xFFFFFFFFu, 0xFF000000u, 0x7F000000u, 0xFFFFFFFFu};
    CTextureBase texture;
    ASSERT_TRUE(texture.LoadImage(Picture("g.bmp", 4, 2, pixels), 0, false, false));
    const auto image = ReadTexture(texture.GetTexture());
    ASSERT_EQ(image.format, D3DFMT_A4R4G4B4);
    EXPECT_EQ(image.pitch, image.width * 2);
    // Grey 128 becomes 126 plus the dither 0, 2 / 3, 1: nibbles 7, 8 / 8, 7.
    EXPECT_EQ(Texel16(image, 0, 0), 0xF777);
    EXPECT_EQ(Texel16(image, 1, 0), 0xF888);
    // The extremes survive the dither: white stays F where 3 is added, and black stays 0 where 1
    // is added.
    EXPECT_EQ(Texel16(image, 0, 1), 0xFFFF);
    EXPECT_EQ(Texel16(image, 1, 1), 0xF000);
    // Alpha 0x7F is 127; adding this position's 3 would give 130 and the nibble 8 instead of 7.
    EXPECT_EQ(Texel16(image, 2, 1), 0x7000);  // alpha is not dithered
    // Columns 2 and 3 give the same values as columns 0 and 1, because the pattern repeats every
    // two pixels.
    EXPECT_EQ(Texel16(image, 2, 0), 0xF777);
    EXPECT_EQ(Texel16(image, 3, 0), 0xF888);
}

TEST_F(Texture, SetClipsToTheTexture) {
    MakeDevice();
    CTextureBase texture;
    ASSERT_TRUE(texture.Create(6, 6));  // an 8 x 8 texture
    ASSERT_TRUE(texture.AllocatePixelBuffer());
    // Gives the untouched texels a known value, so a write outside the clipped area shows up.
    texture.Fill(0);
    std::vector<DWORD> source(5 * 2);
    for (std::size_t i = 0; i < source.size(); ++i) {
        // Numbers the pixels from 1 to 10 in row order, so a texel read back tells which source
        // pixel it came from.
        source[i] = 0xFF000000u | static_cast<DWORD>(i + 1);
    }
    // The last argument is the source pitch in bytes. Three columns fall off the left edge, and
    // the second row would land in row 8 of a texture whose last row is 7, so a 2 x 1 piece
    // remains.
    texture.Set(source.data(), -3, 7, 5, 2, 5 * 4);
    const auto image = ReadTexture(texture.GetTexture());
    // Columns 3 and 4 of the first source row land in row 7 at columns 0 and 1.
    EXPECT_EQ(TexelArgb(image, 0, 7), 0xFF000004u);
    EXPECT_EQ(TexelArgb(image, 1, 7), 0xFF000005u);
    EXPECT_EQ(TexelArgb(image, 2, 7), 0u);
    EXPECT_EQ(TexelArgb(image, 0, 6), 0u);
    // Column 8 is one past the right edge; in the next call the two rows end just above row 0. The
    // full byte comparison shows that neither call wrote a texel.
    texture.Set(source.data(), 8, 0, 5, 2, 20);   // nothing left after clipping
    texture.Set(source.data(), 0, -2, 5, 2, 20);
    EXPECT_EQ(ReadTexture(texture.GetTexture()).bytes, image.bytes);
}

class Sprite : public RecordingDeviceTest {
protected:
    // The device has to exist before the sprite loads its texture. The 100 x 60 picture gets a 128
    // x 64 texture, which is why the tests divide u by 128 and v by 64. Clearing the record last
    // lets each test count draws from zero.
    void SetUp() override {
        RecordingDeviceTest::SetUp();
        InitMathTables();
        MakeDevice();
        folder_.Write("s.bmp", MakeBmp(100, 60, 24, std::vector<std::uint32_t>(6000, 0xFFFFFFFFu)));
        ASSERT_TRUE(sprite_.Load(sorine::testing::WindowsPath(folder_ / "s.bmp"), 0, false, false));
        sorine::testing::ClearVideoRecord();
    }
    // Expects an empty record and at least one queued quad. The result refers to the shared
    // record, so use it before the record is cleared.
    const sorine::testing::RecordedDraw& FlushOne() {
        sprite_.Flush();
        EXPECT_EQ(GetVideoRecord().draws.size(), 1u);
        return GetVideoRecord().draws.back();
    }
    CSprite sprite_;
};

struct Corner {
    float x, y, u, v;
};

// Corners run top left, top right, bottom right, bottom left, as seen before any rotation. The
// colour is fixed, so callers must draw with 0x80FF0000.
void ExpectQuad(const sorine::testing::RecordedDraw& draw, const Corner (&corners)[4], const char* what,
                float z = 0.0f) {
    // Stops this helper before the loop can index missing vertices; the calling test goes on.
    ASSERT_EQ(draw.vertices.size(), 4u) << what;
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(draw.vertices[i].x, corners[i].x, 1e-3) << what << " corner " << i;
        EXPECT_NEAR(draw.vertices[i].y, corners[i].y, 1e-3) << what << " corner " << i;
        EXPECT_NEAR(draw.vertices[i].u, corners[i].u, 1e-6) << what << " corner " << i;
        EXPECT_NEAR(draw.vertices[i].v, corners[i].v, 1e-6) << what << " corner " << i;
        EXPECT_EQ(draw.vertices[i].colour, 0x80FF0000u) << what;
        EXPECT_FLOAT_EQ(draw.vertices[i].z, z);
        EXPECT_FLOAT_EQ(draw.vertices[i].rhw, 1.0f);
    }
}

TEST_F(Sprite, VerticesPerOperation) {
    const DWORD c = 0x80FF0000u;
    const RECT src{10, 20, 15, 25};  // 5 x 5
    const float u0 = 10 / 128.0f, u1 = 15 / 128.0f, v0 = 20 / 64.0f, v1 = 25 / 64.0f;
    // With no source rectangle the quad covers the 100 x 60 picture, not the padded texture, so u
    // ends at 100 / 128.
    sprite_.Draw(7, 9, nullptr, c);
    ExpectQuad(FlushOne(), {{7, 9, 0, 0}, {107, 9, 100 / 128.0f, 0}, {107, 69, 100 / 128.0f, 60 / 64.0f},
                            {7, 69, 0, 60 / 64.0f}}, "Draw");
    sorine::testing::ClearVideoRecord();
    const RECT beyond{100, 40, 200, 80};  // right and bottom edges past the texture: clamped
    // Only the texture coordinates are clamped, to 1. The quad keeps the rectangle's full size,
    // 200 - 100 by 80 - 40.
    sprite_.Draw(0, 0, &beyond, c);
    ExpectQuad(FlushOne(), {{0, 0, 100 / 128.0f, 40 / 64.0f}, {100, 0, 1, 40 / 64.0f}, {100, 40, 1, 1},
                            {0, 40, 100 / 128.0f, 1}}, "DrawClamped");
    sorine::testing::ClearVideoRecord();
    sprite_.DrawScaled(10, 10, &src, 2.0f, 0.5f, c);
    ExpectQuad(FlushOne(), {{10, 10, u0, v0}, {20, 10, u1, v0}, {20, 12.5f, u1, v1}, {10, 12.5f, u0, v1}},
               "DrawScaled");
    sorine::testing::ClearVideoRecord();
    // The given point is the centre and halves are kept: 5 wide at scale 2 spans 10 - 5 to 10 + 5,
    // and 5 high spans 7.5 to 12.5.
    sprite_.DrawScaledCentered(10, 10, &src, 2.0f, 1.0f, c);
    ExpectQuad(FlushOne(), {{5, 7.5f, u0, v0}, {15, 7.5f, u1, v0}, {15, 12.5f, u1, v1}, {5, 12.5f, u0, v1}},
               "DrawScaledCentered");
    sorine::testing::ClearVideoRecord();
    sprite_.DrawRotated(50, 50, &src, 0, c);  // half sizes truncated: a 4 x 4 quad
    ExpectQuad(FlushOne(), {{48, 48, u0, v0}, {52, 48, u1, v0}, {52, 52, u1, v1}, {48, 52, u0, v1}}, "DrawRotated");
    sorine::testing::ClearVideoRecord();
    // A full turn is 4096 units. The top left corner offset (-2, -2) becomes (2, -2), hence (52,
    // 48), and keeps its own u and v.
    sprite_.DrawRotated(50, 50, &src, 1024, c);  // a quarter turn: (x, y) -> (-y, x)
    ExpectQuad(FlushOne(), {{52, 48, u0, v0}, {52, 52, u1, v0}, {48, 52, u1, v1}, {48, 48, u0, v1}},
               "DrawRotatedQuarter");
    sorine::testing::ClearVideoRecord();
    sprite_.DrawRotatedScaled(0, 0, &src, 3.0f, 1.0f, 0, c);  // 7.5 -> 7, 2.5 -> 2
    ExpectQuad(FlushOne(), {{-7, -2, u0, v0}, {7, -2, u1, v0}, {7, 2, u1, v1}, {-7, 2, u0, v1}},
               "DrawRotatedScaled");
    sorine::testing::ClearVideoRecord();
    // The point is the middle of the left edge, so x runs from 0 to the full length while the half
    // height is still cut to 2.
    sprite_.DrawRotatedFromEdge(0, 0, &src, 1.5f, 1.0f, 0, c);  // length 7.5 not truncated
    ExpectQuad(FlushOne(), {{0, -2, u0, v0}, {7.5f, -2, u1, v0}, {7.5f, 2, u1, v1}, {0, 2, u0, v1}},
               "DrawRotatedFromEdge");
    sorine::testing::ClearVideoRecord();
    sprite_.DrawTilted(20, 30, &src, 2.0f, 2.0f, 0, 0, 0, c);
    // A tilted quad carries a depth, which is 1 when all angles are 0, so z is passed here instead
    // of the default 0.
    ExpectQuad(FlushOne(), {{15, 25, u0, v0}, {25, 25, u1, v0}, {25, 35, u1, v1}, {15, 35, u0, v1}}, "DrawTilted", 1.0f);
}

TEST_F(Sprite, TiltedQuadIsInPerspective) {
    const RECT src{0, 0, 20, 20};
    // Turned about the vertical axis: one edge comes nearer (bigger), the other recedes.
    sprite_.DrawTilted(100, 100, &src, 1.0f, 1.0f, 0.5f, 0, 0, 0xFFFFFFFFu);
    const auto& v = FlushOne().vertices;
    // Vertices 0 and 3 form the left edge, 1 and 2 the right one.
    const float left_height = v[3].y - v[0].y;
    const float right_height = v[2].y - v[1].y;
    EXPECT_NE(left_height, right_height);
    EXPECT_NE(v[0].rhw, v[1].rhw);
    // rhw is the reciprocal of the depth, so their product stays 1 at every corner.
    for (const auto& vertex : v) {
        EXPECT_NEAR(vertex.z * vertex.rhw, 1.0f, 1e-5);
    }
    // Turned edge-on past the eye: some corner would lie behind it, so nothing is drawn.
    sorine::testing::ClearVideoRecord();
    const RECT wide{0, 0, 2, 100};
    sprite_.DrawTilted(0, 0, &wide, 1.0f, 1.0f, 0, 1.5707964f, 0, 0xFFFFFFFFu);
    EXPECT_EQ(sprite_.VertexCount(), 4);
    sprite_.DrawTilted(0, 0, &wide, 1.0f, 1.0f, 0, 1.5707964f, 0, 0xFFFFFFFFu);
    sprite_.Flush();
    ASSERT_EQ(GetVideoRecord().draws.size(), 1u);
}

TEST_F(Sprite, BatchLimitAndFlush) {
    const RECT src{0, 0, 4, 4};
    for (int i = 0; i < 513; ++i) {
        sprite_.Draw(i, 0, &src, 0xFFFFFFFFu);
    }
    // The batch holds 512 quads. The 513th is dropped: it neither forces a flush nor enlarges the
    // batch.
    EXPECT_EQ(sprite_.VertexCount(), 512 * 4);
    // Set after the quads were queued, yet it governs the whole batch, because the mode is applied
    // when flushing.
    sprite_.blendMode = BLEND_ADD;
    const auto& draw = FlushOne();
    EXPECT_EQ(draw.primitive_count, 1024u);
    EXPECT_EQ(draw.vertices.size(), 2048u);
    EXPECT_EQ(draw.texture, sprite_.GetTexture());
    EXPECT_EQ(draw.src_blend, static_cast<DWORD>(D3DBLEND_SRCALPHA));
    EXPECT_EQ(draw.dest_blend, static_cast<DWORD>(D3DBLEND_ONE));
    EXPECT_EQ(draw.fvf, 0x144u);
    // Each quad is two triangles sharing the diagonal 0-2, and the next quad's indices are the
    // same plus 4.
    const std::vector<WORD> first_two = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    EXPECT_EQ(std::vector<WORD>(draw.indices.begin(), draw.indices.begin() + 12), first_two);
    EXPECT_EQ(sprite_.VertexCount(), 0);
    // An empty batch changes no render state.
    SetBlendMode(BLEND_MULTIPLY);
    sprite_.Flush();
    // The sprite is still set to BLEND_ADD, so a flush that applied its mode would have replaced
    // ZERO with SRCALPHA.
    EXPECT_EQ(sorine::testing::CurrentRenderState(D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_ZERO));
    EXPECT_EQ(GetVideoRecord().draws.size(), 1u);
}

TEST_F(Sprite, ReallocationEmptiesTheBatchAndAFailedOneHoldsNothing) {
    const RECT src{0, 0, 4, 4};
    sprite_.Draw(0, 0, &src, 0xFFFFFFFFu);
    ASSERT_TRUE(sprite_.AllocateBatch(8192));
    EXPECT_EQ(sprite_.Capacity(), 8192);
    EXPECT_EQ(sprite_.VertexCount(), 0);
    // A refused size also gives up the 8192 batch held before, so the capacity falls to 0 and the
    // next draw is dropped.
    EXPECT_FALSE(sprite_.AllocateBatch(1 << 20));
    EXPECT_EQ(sprite_.Capacity(), 0);
    sprite_.Draw(0, 0, &src, 0xFFFFFFFFu);
    EXPECT_EQ(sprite_.VertexCount(), 0);
    CSprite fresh;
    EXPECT_EQ(fresh.Capacity(), 0);
    fresh.Draw(0, 0, &src, 0xFFFFFFFFu);  // no arrays yet: dropped, not written anywhere
    EXPECT_EQ(fresh.VertexCount(), 0);
}

}  // namespace
