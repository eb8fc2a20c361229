// DIB sections, blits and text on pixels, as the tools' canvases use them (no display needed).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/win32.h"

namespace {

// Owns a memory DC with a 32-bit DIB selected into it, and keeps the raw pixel pointer so a test
// can write pixels and read back what GDI drew. The destructor releases the handles, so keep each
// one a plain local; a copy would release them twice.
struct Section {
    HBITMAP bitmap = nullptr;
    DWORD* bits = nullptr;
    HDC dc = nullptr;
    HGDIOBJ previous = nullptr;

    // The sign of the height picks the row order: negative puts the top row first in memory,
    // positive the bottom row. At 32 bits a pixel the rows need no padding, so pixel (x, y) of a
    // top-down section is bits[y * width + x].
    Section(int width, int height) {
        BITMAPINFO info{};
        info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* p = nullptr;
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &p, nullptr, 0);
        bits = static_cast<DWORD*>(p);
        dc = CreateCompatibleDC(nullptr);
        previous = SelectObject(dc, bitmap);
    }
    ~Section() {
        // The old bitmap goes back first, because a bitmap cannot be deleted while a DC holds it.
        // SelectObject returns the outgoing object, so this also checks that the test left the
        // section's bitmap selected.
        EXPECT_EQ(SelectObject(dc, previous), bitmap);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
};

TEST(GdiBitmaps, OnlyThirtyTwoBitSectionsAreMade) {
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 4, -4, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    // Starts non-null, so the null check below proves that a failed call clears the pointer.
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
    info.bmiHeader.biBitCount = 32;
    // The depth is valid by now, which leaves the zero width as the reason for the refusal.
    info.bmiHeader.biWidth = 0;
    EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
}

TEST(GdiBitmaps, BlitsCopyBetweenTopDownAndBottomUpRowsAndClip) {
    Section source(4, -2);  // top-down
    Section dest(4, 2);     // bottom-up: its first row in memory is the bottom one
    // Each pixel carries its index in the low byte: source row 0 holds 0 to 3 and row 1 holds 4 to
    // 7.
    for (int i = 0; i < 8; ++i) {
        source.bits[i] = 0xFF000000u | static_cast<DWORD>(i);
    }
    // The 8 x 8 request shrinks to 3 x 2: from x = 1 the destination has three columns left, and
    // both bitmaps have two rows. Column 0 is never written and stays 0.
    ASSERT_TRUE(BitBlt(dest.dc, 1, 0, 8, 8, source.dc, 0, 0, SRCCOPY));
    // Row 0 as drawn (memory row 1): x 1..3 take source 0..2.
    EXPECT_EQ(std::vector<DWORD>(dest.bits + 4, dest.bits + 8), (std::vector<DWORD>{0, 0xFF000000u, 0xFF000001u, 0xFF000002u}));
    // Memory row 0 is the bottom row of the picture, so it takes source row 1.
    EXPECT_EQ(std::vector<DWORD>(dest.bits, dest.bits + 4), (std::vector<DWORD>{0, 0xFF000004u, 0xFF000005u, 0xFF000006u}));
    EXPECT_FALSE(BitBlt(dest.dc, 0, 0, 1, 1, source.dc, 0, 0, 0x00EE0086u));  // only SRCCOPY
}

TEST(GdiBitmaps, StretchBltScalesByTheNearestPixel) {
    Section source(2, -1);
    source.bits[0] = 0xFF0000FFu;
    source.bits[1] = 0xFFFF0000u;
    Section dest(4, -2);
    // Doubling both sides turns each source pixel into a 2 x 2 block. A scaler that blended
    // neighbours would give mixed colours in the middle columns and fail the exact comparison.
    ASSERT_TRUE(StretchBlt(dest.dc, 0, 0, 4, 2, source.dc, 0, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(std::vector<DWORD>(dest.bits, dest.bits + 8),
              (std::vector<DWORD>{0xFF0000FFu, 0xFF0000FFu, 0xFFFF0000u, 0xFFFF0000u, 0xFF0000FFu, 0xFF0000FFu,
                                  0xFFFF0000u, 0xFFFF0000u}));
}

// Columns and rows that hold text pixels (anything but the background).
RECT Ink(const Section& s, int width, int height, DWORD background) {
    // Starts inside out, so the first ink pixel replaces all four edges. With no ink, right stays
    // at -1, below left, which a caller can test for. Unlike in a usual RECT, right and bottom are
    // the last inked column and row themselves.
    RECT ink{width, height, -1, -1};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The index holds only for a top-down section exactly as wide as the width passed in.
            if (s.bits[y * width + x] != background) {
                ink = RECT{std::min<LONG>(ink.left, x), std::min<LONG>(ink.top, y), std::max<LONG>(ink.right, x),
                           std::max<LONG>(ink.bottom, y)};
            }
        }
    }
    return ink;
}

TEST(GdiText, DrawTextPlacesTheLineAsItsFormatSays) {
    HFONT font = CreateFontA(24, 0, 0, 0, FW_SEMIBOLD, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, FF_MODERN, "ＭＳ ゴシック");
    ASSERT_NE(font, nullptr);
    struct Case {
        UINT format;
        const char* where;
    };
    const Case cases[] = {{DT_LEFT | DT_SINGLELINE, "left"},
                          {DT_CENTER | DT_VCENTER | DT_SINGLELINE, "centre"},
                          {DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, "right"}};
    for (const Case& c : cases) {
        Section s(200, -60);
        std::fill_n(s.bits, 200 * 60, 0xFF0000FFu);
        HGDIOBJ old = SelectObject(s.dc, font);
        SetTextColor(s.dc, RGB(255, 255, 255));
        // An opaque background would paint the whole text cell, and Ink would then measure the
        // cell instead of the glyphs.
        SetBkMode(s.dc, TRANSPARENT);
        RECT r{0, 0, 200, 60};
        EXPECT_GT(DrawTextA(s.dc, "進行 50 %", -1, &r, c.format), 0);
        // The font has to leave the DC before it is deleted after the loop.
        SelectObject(s.dc, old);
        const RECT ink = Ink(s, 200, 60, 0xFF0000FFu);
        // Without ink the edges are inside out and the checks below would mean nothing.
        ASSERT_GE(ink.right, ink.left) << c.where;
        const std::string where = c.where;
        if (where == "left") {
            EXPECT_LT(ink.left, 6);
            // A 24-pixel line centred in 60 rows would start near row 18, so a top above row 12
            // tells top from centre.
            EXPECT_LT(ink.top, 12);
        } else if (where == "centre") {
            EXPECT_NEAR((ink.left + ink.right) / 2.0, 100.0, 4.0);
            EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 30.0, 5.0);
        } else {
            EXPECT_GT(ink.right, 192);
            // A centred line would end near row 42, so ink below row 48 tells bottom from centre.
            EXPECT_GT(ink.bottom, 48);
        }
        // The white of the glyphs' cores is the text colour exactly; alpha is kept.
        EXPECT_NE(std::find(s.bits, s.bits + 200 * 60, 0xFFFFFFFFu), s.bits + 200 * 60) << c.where;
    }
    DeleteObject(font);
}

TEST(GdiText, CalcRectMeasuresLinesAndClipStopsAtTheRectangle) {
    HFONT font = CreateFontA(20, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, FF_MODERN, "ＭＳ ゴシック");
    Section s(100, -100);
    HGDIOBJ old = SelectObject(s.dc, font);
    RECT r{0, 0, 0, 0};
    // With DT_CALCRECT nothing is drawn: the rectangle receives the size and the return value is
    // the height, here that of one line.
    const int one = DrawTextA(s.dc, "ab", -1, &r, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_GT(r.right, 0);
    RECT two{0, 0, 0, 0};
    EXPECT_EQ(DrawTextA(s.dc, "ab\nabab", -1, &two, DT_CALCRECT), 2 * one);
    // The wider line, "abab", sets the width, and in a fixed-pitch font it is exactly twice "ab".
    EXPECT_EQ(two.right, 2 * r.right);
    std::fill_n(s.bits, 100 * 100, 0u);
    SetTextColor(s.dc, RGB(255, 0, 0));
    // The bottom edge is exclusive, so rows 0 to 4 may take ink although the font is 20 pixels
    // high.
    RECT clip{0, 0, 100, 5};
    DrawTextA(s.dc, "あいう", -1, &clip, DT_LEFT);
    EXPECT_LE(Ink(s, 100, 100, 0u).bottom, 4);
    SelectObject(s.dc, old);
    DeleteObject(font);
}

TEST(GdiText, TheProportionalGothicIsProportional) {
    auto advance = [](const char* face, UINT code) {
        HFONT font = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, FF_MODERN, face);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, font);
        GLYPHMETRICS metrics{};
        // Each MAT2 entry is a FIXED of fraction then whole part, so {0, 1} is 1.0 and this is the
        // identity matrix.
        const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
        GetGlyphOutlineA(dc, code, GGO_METRICS, &metrics, 0, nullptr, &identity);
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(font);
        return static_cast<int>(metrics.gmCellIncX);
    };
    EXPECT_EQ(advance("ＭＳ ゴシック", 'i'), advance("ＭＳ ゴシック", 'W'));
    EXPECT_LT(advance("ＭＳ Ｐゴシック", 'i'), advance("ＭＳ Ｐゴシック", 'W'));
}

}  // namespace
