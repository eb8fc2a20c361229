/*
 * Prints text into a CTextSprite's texture and checks the pen position, the texels and the quad
 * that is drawn. Create fixes the texture size, font and spacing, Print advances the pen and adds
 * glyphs, and Draw submits the texture. Layout is read from the pen and extent getters, ink from a
 * copy of the texture, and drawing from the recording device's video record.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/engine/text_sprite.h"
#include "tests/engine/graphics_fixture.h"

namespace {

using sorine::test::RecordingDeviceTest;

class TextSprite : public RecordingDeviceTest {
protected:
    void SetUp() override {
        RecordingDeviceTest::SetUp();
        MakeDevice();
    }
    // Texels with some alpha in the rectangle of the text's texture.
    int InkIn(CTextSprite& text, int left, int top, int right, int bottom) {
        // The rectangle excludes right and bottom and must lie inside the texture. Rows are
        // image.pitch bytes apart, and a texel's alpha is the top byte of its 32-bit value.
        const auto image = sorine::testing::ReadTexture(text.Sprite().GetTexture());
        int ink = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                std::uint32_t p = 0;
                std::memcpy(&p, &image.bytes[static_cast<std::size_t>(y) * image.pitch + x * 4], 4);
                ink += (p >> 24) > 0 ? 1 : 0;
            }
        }
        return ink;
    }
};

// The pen starts at (2, 4), the two spacings. A full-width character advances it by 24 + 2 and a
// half-width one by 12 + 2, so "A" ends at 16. A break returns x to 2 and adds 28 to y.
TEST_F(TextSprite, PenAndWrapTable) {
    struct Row {
        const char* name;
        int width;
        std::string text;
        int pen_x, pen_y, extent_x;
    };
    // Font height 24, letter spacing 2, line spacing 4: a line is 28 pixels further down.
    const Row rows[] = {
        {"twoFullWidth", 256, "星環", 54, 4, 54},
        {"halfWidthBlank", 256, " ", 16, 4, 16},
        {"fullWidthBlank", 256, "　", 28, 4, 28},
        {"backslashN", 256, "A\\NB", 16, 32, 16},
        {"lineFeed", 256, "A\nB", 16, 32, 16},
        {"crLfBreaksTwice", 256, "A\r\nB", 16, 60, 16},
        {"backslashAlone", 256, "\\x", 30, 4, 30},
        // 2 + 26 = 28, + 26 = 54: 54 + 24 >= 64 wraps before the third character.
        {"wrap", 64, "あいう", 28, 32, 54},
        {"leadByteAtTheEnd", 256, std::string("A\x82", 2), 16, 4, 16},
    };
    for (const Row& row : rows) {
        CTextSprite text;
        ASSERT_TRUE(text.Create(row.width, 128, 24, 600, 2, 4)) << row.name;
        text.Print(row.text);
        EXPECT_EQ(text.PenX(), row.pen_x) << row.name;
        EXPECT_EQ(text.PenY(), row.pen_y) << row.name;
        // The extent keeps the furthest x reached: in the "wrap" row it stays 54 although the pen
        // ends at 28 on the second line.
        EXPECT_EQ(text.ExtentX(), row.extent_x) << row.name;
        EXPECT_EQ(text.ExtentY(), row.pen_y) << row.name;
    }
}

TEST_F(TextSprite, PrintContinuesAndClearStartsOver) {
    CTextSprite text;
    ASSERT_TRUE(text.Create(256, 64, 24, 600, 2, 4));
    text.Print("星");
    text.Print("環");
    EXPECT_EQ(text.PenX(), 54);
    // Text holds only the string of the last Print, while the pen carries on from the first: 2 +
    // 26 + 26 = 54.
    EXPECT_EQ(text.Text(), "環");
    text.Clear();
    EXPECT_EQ(text.PenX(), 2);
    EXPECT_EQ(text.PenY(), 4);
    // A cleared extent is 0, not the pen's starting x of 2.
    EXPECT_EQ(text.ExtentX(), 0);
    EXPECT_EQ(InkIn(text, 0, 0, 256, 64), 0);
}

TEST_F(TextSprite, JapaneseGlyphsAreRenderedWhiteWithGrayAlpha) {
    CTextSprite text;
    ASSERT_TRUE(text.Create(256, 64, 24, 700, 0, 0));
    text.Print("そりね");
    // Each full-width glyph lands in its own 24-pixel cell of the first line.
    for (int cell = 0; cell < 3; ++cell) {
        EXPECT_GT(InkIn(text, cell * 24, 0, cell * 24 + 24, 30), 20) << cell;
    }
    // Three 24-pixel cells end at x = 72, so the check from 80 leaves 8 pixels of margin for glyph
    // edges.
    EXPECT_EQ(InkIn(text, 80, 0, 256, 64), 0);
    EXPECT_EQ(InkIn(text, 0, 32, 256, 64), 0);
    const auto image = sorine::testing::ReadTexture(text.Sprite().GetTexture());
    bool saw_opaque = false;
    for (std::size_t i = 0; i + 3 < image.bytes.size(); i += 4) {
        std::uint32_t p = 0;
        std::memcpy(&p, &image.bytes[i], 4);
        // Coverage is carried by alpha alone: a texel is either all zero or has white colour bits,
        // whatever its alpha.
        if (p != 0) {
            EXPECT_EQ(p & 0x00FFFFFFu, 0x00FFFFFFu);
        }
        saw_opaque = saw_opaque || (p >> 24) == 255;
    }
    EXPECT_TRUE(saw_opaque);
}

TEST_F(TextSprite, DrawIsOneQuadAndOneFlush) {
    CTextSprite text;
    ASSERT_TRUE(text.Create(256, 32, 24, 700, 0, 0));
    text.Print("FPS:60");
    // Clearing after Print leaves only Draw's own work in the record.
    sorine::testing::ClearVideoRecord();
    text.Draw(2, 2, 0xFF000000u);
    const auto& draws = sorine::testing::GetVideoRecord().draws;
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_EQ(draws[0].vertices.size(), 4u);
    EXPECT_EQ(draws[0].vertices[0].x, 2.0f);
    // The quad spans the whole texture, not just the printed part: 2 + 256 = 258 and 2 + 32 = 34.
    EXPECT_EQ(draws[0].vertices[2].x, 258.0f);
    EXPECT_EQ(draws[0].vertices[2].y, 34.0f);
    EXPECT_EQ(draws[0].vertices[0].colour, 0xFF000000u);
}

TEST_F(TextSprite, FailedCreateKeepsNothingAndDrawsNothing) {
    // The script must be set before Create, which is where the texture is requested.
    sorine::testing::VideoScript script;
    script.texture_creation_fails = true;
    sorine::testing::SetVideoScript(script);
    CTextSprite text;
    EXPECT_FALSE(text.Create(256, 32, 24, 700, 0, 0));
    text.Print("FPS:60");
    text.Draw(1, 1, 0xFFFFFFFFu);
    EXPECT_TRUE(sorine::testing::GetVideoRecord().draws.empty());
    EXPECT_EQ(text.Sprite().GetTexture(), nullptr);
    EXPECT_EQ(text.Sprite().Capacity(), 0);
}

}  // namespace
