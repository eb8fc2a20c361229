/*
 * Checks the setup toolkit's pixel canvas, from row layout, clipping and colour keys to picture
 * loading, blits, text and output to a window. Most tests need no window: they draw and then
 * compare Pixels() directly. Pictures come from a fake loader that is registered through
 * SetPictureLoader instead of being handed to a canvas, so the fixture unregisters it after each
 * test. Presenting needs a live dialog, so that test queues its body first, then shows the dialog,
 * and reads the window's surface back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/engine/gdi_font.h"
#include "setup/dialog_kit/dib_canvas.h"
#include "setup/dialog_kit/picture_loader.h"
#include "tests/dialog_kit/dialog_fixture.h"

namespace {

using sorine::test::kTestDialog;

// A picture of the given size whose pixel (x, y) is x + 256 y, with one magenta pixel.
class FakeLoader : public IPictureLoader {
public:
    FakeLoader(int w, int h) : width_(w), height_(h) {}
    // The path is recorded before the result is decided, so a refused name shows up in last_path
    // too.
    bool LoadFile(const std::string& path) override {
        last_path = path;
        return path != "missing.bmp";
    }
    bool GetImageSize(int& w, int& h) override {
        w = width_;
        h = height_;
        return true;
    }
    // The width may exceed the picture's, because a padded canvas asks for its full row pitch; the
    // height and the 32 bits must match exactly. Rows are written out_width apart, padding
    // included.
    bool Decode(DWORD* out, int out_width, int out_height, int out_bits) override {
        decoded_width = out_width;
        if (out_bits != 32 || out_height != height_) {
            return false;
        }
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < out_width; ++x) {
                // x lands in the blue byte and y in the green one, with full alpha: pixel (1, 1)
                // is 1 + 256 = 0x101, stored as 0xFF000101.
                out[y * out_width + x] = 0xFF000000u | static_cast<DWORD>(x + 256 * y);
            }
        }
        // Written after the loop, which would otherwise overwrite it. This is the pixel the colour
        // key test looks for.
        out[0] = 0xFFFF00FFu;
        return true;
    }
    std::string last_path;
    int decoded_width = 0;

private:
    int width_;
    int height_;
};

class Canvas : public ::testing::Test {
protected:
    // The loader lives on a test's stack, so a pointer left registered would dangle in the next
    // test.
    void TearDown() override { SetPictureLoader(nullptr); }
};

TEST_F(Canvas, AWindowCanvasPadsRowsToFourPixelsAndFillCoversThePadding) {
    CDibCanvas canvas;
    ASSERT_TRUE(canvas.CreateForWindow(nullptr, 30, 5));
    // 30 is rounded up to the next multiple of four, while Width() keeps the size asked for.
    EXPECT_EQ(canvas.Pitch(), 32);
    EXPECT_EQ(canvas.Width(), 30);
    canvas.Fill(nullptr, 1, 2, 3);
    // Runs over pitch times height, 160 pixels, so the two padding pixels of each row are checked
    // as well.
    for (int i = 0; i < 32 * 5; ++i) {
        ASSERT_EQ(canvas.Pixels()[i], 0xFF010203u) << i;
    }
    CDibCanvas memory;
    ASSERT_TRUE(memory.CreateInMemory(30, 5));
    // Without a device context there is no row padding, so the pitch equals the width.
    EXPECT_EQ(memory.Pitch(), 30);
    EXPECT_EQ(memory.MemoryDc(), nullptr);
}

TEST_F(Canvas, ClipRectClampsToTheCanvas) {
    CDibCanvas canvas;
    ASSERT_TRUE(canvas.CreateInMemory(100, 50));
    struct Case {
        RECT in;
        RECT out;
        bool visible;
    };
    const Case cases[] = {
        {{-5, -5, 500, 20}, {0, 0, 100, 20}, true},
        {{10, 10, 20, 20}, {10, 10, 20, 20}, true},
        {{100, 0, 120, 10}, {100, 0, 100, 10}, false},
        {{5, 30, 5, 40}, {5, 30, 5, 40}, false},
        {{-10, -10, -1, -1}, {0, 0, -1, -1}, false},
    };
    // Left and top are only raised to 0, right and bottom only lowered to the canvas size. A
    // rectangle fully outside can thus come back empty, as with left and right both 100, or
    // inverted, as with left 0 and right -1. It is changed even when the result is false, so
    // callers must check the result before using it.
    for (const Case& c : cases) {
        RECT r = c.in;
        EXPECT_EQ(canvas.ClipRect(r), c.visible);
        EXPECT_EQ(r.left, c.out.left);
        EXPECT_EQ(r.top, c.out.top);
        EXPECT_EQ(r.right, c.out.right);
        EXPECT_EQ(r.bottom, c.out.bottom);
    }
}

TEST_F(Canvas, FillOfARectangleIsClippedAndEmptyCanvasesIgnoreEverything) {
    CDibCanvas canvas;
    ASSERT_TRUE(canvas.CreateInMemory(4, 3));
    // Clipped to the 4 x 3 canvas this leaves columns 0 to 1 and rows 1 to 2, which are pixels 4,
    // 5, 8 and 9. The others keep the zero of a new canvas.
    const RECT r{-2, 1, 2, 9};
    canvas.Fill(&r, 255, 0, 0);
    const std::vector<DWORD> expected = {0, 0, 0, 0, 0xFFFF0000u, 0xFFFF0000u, 0, 0, 0xFFFF0000u, 0xFFFF0000u, 0, 0};
    EXPECT_EQ(std::vector<DWORD>(canvas.Pixels(), canvas.Pixels() + 12), expected);

    // A canvas that was never created has no pixels, so each of these calls has to return without
    // touching memory, also when it is the source of a blit.
    CDibCanvas empty;
    empty.Fill(nullptr, 1, 1, 1);
    empty.SetColourKey(0);
    empty.PresentPart(1, 1, 1, 1);
    empty.BlitRegion(canvas, 0, 0, nullptr, false);
    EXPECT_EQ(empty.Pixels(), nullptr);
}

TEST_F(Canvas, TheColourKeyClearsAlphaOnlyForItsLow24Bits) {
    CDibCanvas canvas;
    ASSERT_TRUE(canvas.CreateInMemory(2, 1));
    canvas.Pixels()[0] = 0xFFFF00FFu;
    canvas.Pixels()[1] = 0xFF00FF00u;
    canvas.SetColourKey(0xFF000000u);  // what every caller passes: matches nothing
    EXPECT_EQ(canvas.Pixels()[0], 0xFFFF00FFu);
    // With a zero high byte the key can equal a pixel's low 24 bits. The magenta pixel keeps its
    // colour and loses only its alpha; the green one differs and stays opaque.
    canvas.SetColourKey(0x00FF00FFu);
    EXPECT_EQ(canvas.Pixels()[0], 0x00FF00FFu);
    EXPECT_EQ(canvas.Pixels()[1], 0xFF00FF00u);
    EXPECT_EQ(canvas.ColourKey(), 0x00FF00FFu);
}

TEST_F(Canvas, PicturesLoadThroughTheProgramsLoader) {
    CDibCanvas canvas;
    EXPECT_FALSE(canvas.LoadPicture(nullptr, "bg.bmp", 0xFF000000u));  // no loader set
    FakeLoader loader(30, 4);
    SetPictureLoader(&loader);
    EXPECT_FALSE(canvas.LoadPicture(nullptr, "missing.bmp", 0xFF000000u));
    // A failed load leaves the canvas without a size, not with a half-made picture.
    EXPECT_EQ(canvas.Width(), 0);
    EXPECT_EQ(canvas.Height(), 0);

    ASSERT_TRUE(canvas.LoadPicture(nullptr, "bg.bmp", 0x00FF00FFu));
    EXPECT_EQ(loader.last_path, "bg.bmp");
    EXPECT_EQ(loader.decoded_width, 30);
    EXPECT_EQ(canvas.Pixels()[0], 0x00FF00FFu);  // keyed
    // This canvas has no window and so a pitch of 30, which puts row 1, column 1 at index 30 + 1.
    EXPECT_EQ(canvas.Pixels()[31], 0xFF000101u);  // row 1, column 1
    // With a window, a window canvas: rows padded and decoded at the row pitch.
    ASSERT_TRUE(canvas.LoadPictureFromPack(reinterpret_cast<HWND>(1), "bg.bmp", 0xFF000000u));
    // The decoder is asked for 32 columns, not 30; with the picture's own width each row after the
    // first would start two pixels too early.
    EXPECT_EQ(loader.decoded_width, 32);
    EXPECT_EQ(canvas.Pitch(), 32);
    EXPECT_NE(canvas.MemoryDc(), nullptr);
}

TEST_F(Canvas, BlitRegionClipsToBothCanvases) {
    CDibCanvas source;
    ASSERT_TRUE(source.CreateInMemory(4, 4));
    for (int i = 0; i < 16; ++i) {
        // Each source pixel holds its own index, y * 4 + x, so the expected values below tell
        // which source pixel landed where.
        source.Pixels()[i] = 0xFF000000u | static_cast<DWORD>(i);
    }
    struct Case {
        const char* name;
        int x, y;
        // Null stands for the whole source.
        const RECT* rect;
        std::vector<DWORD> expected;  // the 3 x 3 destination, as low bytes (0xEE untouched)
    };
    // Right and bottom are exclusive, so this selects source pixels 5, 6, 9 and 10.
    const RECT middle{1, 1, 3, 3};
    const RECT beyond{2, 2, 9, 9};
    const Case cases[] = {
        {"whole, clipped by the destination", 0, 0, nullptr, {0, 1, 2, 4, 5, 6, 8, 9, 10}},
        {"a part at (1, 1)", 1, 1, &middle, {0xEE, 0xEE, 0xEE, 0xEE, 5, 6, 0xEE, 9, 10}},
        {"negative x and y skip source columns and rows", -1, -2, nullptr, {9, 10, 11, 13, 14, 15, 0xEE, 0xEE, 0xEE}},
        {"a source rectangle beyond the source", 0, 0, &beyond, {10, 11, 0xEE, 14, 15, 0xEE, 0xEE, 0xEE, 0xEE}},
        {"entirely outside", 3, 0, nullptr, std::vector<DWORD>(9, 0xEE)},
    };
    // At (-1, -2) the destination's first pixel comes from source column 1, row 2, which is 2 * 4
    // + 1 = 9. Its third row would need source row 4, which does not exist, so it keeps 0xEE.
    for (const Case& c : cases) {
        CDibCanvas dest;
        ASSERT_TRUE(dest.CreateInMemory(3, 3));
        std::fill_n(dest.Pixels(), 9, 0xFF0000EEu);
        source.BlitRegion(dest, c.x, c.y, c.rect, false);
        std::vector<DWORD> got;
        for (int i = 0; i < 9; ++i) {
            got.push_back(dest.Pixels()[i] & 0xFF);
        }
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

// Fills w and h with the size of the surface. Index the result with that w and not with a canvas
// pitch, as the surface may be wider than the canvas.
std::vector<std::uint32_t> Kept(HWND window, int& w, int& h) {
    std::vector<std::uint32_t> pixels;
    EXPECT_TRUE(sorine::testing::ReadWindowSurface(window, pixels, w, h));
    return pixels;
}

TEST_F(Canvas, PresentPartCopiesTheInnerAreaToTheSamePlace) {
    sorine::test::RegisterTemplate(sorine::test::TestTemplate());
    // Only queues the body, which runs inside Show() at the end of the test. A failed ASSERT
    // leaves just the lambda, and WhenShown still ends the dialog, so Show() does not hang.
    sorine::test::WhenShown([](HWND dialog) {
        CDibCanvas canvas;
        ASSERT_TRUE(canvas.CreateForWindow(dialog, 200, 100));
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 200; ++x) {
                // x goes to the green byte and y to the blue one: (198, 98) becomes 0xFF00C662.
                canvas.Pixels()[y * canvas.Pitch() + x] = 0xFF000000u | static_cast<DWORD>(x << 8 | y);
            }
        }
        // One pixel is left out on each side, so columns 1 to 198 and rows 1 to 98 are copied.
        canvas.PresentPart(1, 1, 1, 1);
        int w = 0;
        int h = 0;
        const std::vector<std::uint32_t> kept = Kept(dialog, w, h);
        ASSERT_GE(w, 200);
        ASSERT_GE(h, 100);
        auto at = [&](int x, int y) { return kept[static_cast<std::size_t>(y) * w + x]; };
        EXPECT_EQ(at(0, 0), 0u);      // the margins stay untouched
        EXPECT_EQ(at(199, 50), 0u);
        EXPECT_EQ(at(50, 99), 0u);
        EXPECT_EQ(at(1, 1), 0xFF000101u);
        EXPECT_EQ(at(198, 98), 0xFF00C662u);
        // The whole canvas at an offset, and stretched over the whole client area.
        canvas.PresentAt(0, 0);
        // Canvas pixel (0, 0) is black but opaque, which tells it apart from the untouched 0 seen
        // before.
        EXPECT_EQ(Kept(dialog, w, h)[0], 0xFF000000u);
        RECT client{};
        GetClientRect(dialog, &client);
        canvas.PresentStretched();
        const std::vector<std::uint32_t> stretched = Kept(dialog, w, h);
        // The last client pixel has to show the last canvas pixel, (199, 99), whatever the client
        // size is.
        EXPECT_EQ(stretched[static_cast<std::size_t>(client.bottom - 1) * w + client.right - 1], 0xFF00C763u);
    });
    CModalDialog dialog;
    // 1 is the value WhenShown ends the dialog with, so the body has run.
    EXPECT_EQ(dialog.Show(nullptr, kTestDialog), 1);
}

TEST_F(Canvas, DrawTextCentresTheTextInItsColour) {
    CDibCanvas canvas;
    // Created as a window canvas even without a window, because GDI text needs a device context
    // and a memory canvas has none.
    ASSERT_TRUE(canvas.CreateForWindow(nullptr, 200, 40));
    canvas.Fill(nullptr, 0, 0, 255);
    CGdiFont font;
    canvas.DrawText("50 %", RECT{0, 0, 200, 40}, DT_CENTER | DT_VCENTER | DT_SINGLELINE, font, 0xFFFFFF);
    // The bounds start inside out, so the first white pixel sets all four. If none is found, right
    // stays below left and the assertion after the loop fails.
    int left = 200;
    int right = -1;
    int top = 40;
    int bottom = -1;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 200; ++x) {
            // Only fully white, opaque pixels count, so blended glyph edges are left out and text
            // drawn with zero alpha would fail.
            if (canvas.Pixels()[y * canvas.Pitch() + x] == 0xFFFFFFFFu) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    ASSERT_GE(right, left) << "no white text drawn";
    // The tolerance allows for glyphs whose ink is not centred in their cells.
    EXPECT_NEAR((left + right) / 2.0, 100.0, 4.0);
    EXPECT_NEAR((top + bottom) / 2.0, 20.0, 4.0);
    EXPECT_GT(right - left, 20);
    EXPECT_EQ(canvas.Pixels()[0], 0xFF0000FFu);
}

}  // namespace
