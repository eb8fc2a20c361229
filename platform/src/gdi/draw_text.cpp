/*
 * Lays out CP932 text and blends it into the 32-bit pixels behind a device context. DrawTextA
 * splits the text into lines, turns each into character codes, and measures them through
 * GetGlyphOutlineA. It then either reports the size or draws glyph by glyph through a Canvas,
 * which does the clipping and mixing. Measuring and drawing use the same Advance, so the alignment
 * matches what is drawn.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "platform/src/gdi/gdi_objects.h"
#include "platform/src/text_codec.h"
#include "platform/src/window_host.h"

namespace sorine::platform {

bool DrawTargetOf(HDC dc, std::uint32_t*& first_row, int& width, int& height, bool& bottom_up,
                  HWND& window);  // bitmap.cpp

namespace {

// A FIXED holds its fraction before its whole part, so {0, 1} is 1.0.
const MAT2 kIdentity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};

// CP932 character codes of one line, as GetGlyphOutlineA takes them.
std::vector<UINT> CodesOf(const std::string& line) {
    std::vector<UINT> codes;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto b = static_cast<unsigned char>(line[i]);
        // A lead byte and its trail byte form one code: 0x82 0xA0 becomes 0x82A0. A lead byte that
        // ends the line has no partner and goes in as a code of its own.
        if (IsCp932LeadByte(b) && i + 1 < line.size()) {
            codes.push_back(b * 256u + static_cast<unsigned char>(line[i + 1]));
            ++i;
        } else {
            codes.push_back(b);
        }
    }
    return codes;
}

// A character that cannot be rendered counts as zero wide, in measuring as in drawing, so the rest
// of the line closes up over it.
int Advance(HDC dc, UINT code) {
    GLYPHMETRICS metrics{};
    if (GetGlyphOutlineA(dc, code, GGO_METRICS, &metrics, 0, nullptr, &kIdentity) == GDI_ERROR) {
        return 0;
    }
    return metrics.gmCellIncX;
}

int LineWidth(HDC dc, const std::vector<UINT>& codes) {
    int width = 0;
    for (UINT code : codes) {
        width += Advance(dc, code);
    }
    return width;
}

// The result has at least one line, even for empty text, and a final newline adds an empty one:
// "a\r\nb\n" gives "a", "b" and "". With single_line, newlines are dropped and the text runs on.
// Going byte by byte is enough because CP932 trail bytes start at 0x40, above both control
// characters.
std::vector<std::string> SplitLines(const std::string& text, bool single_line) {
    std::vector<std::string> lines;
    std::string current;
    for (char c : text) {
        if (c == '\r') {
            continue;
        }
        if (c == '\n' && !single_line) {
            lines.push_back(current);
            current.clear();
        } else if (c != '\n') {
            current.push_back(c);
        }
    }
    lines.push_back(current);
    return lines;
}

// The clip rectangle must lie inside the bitmap, because Blend checks a point against the clip
// alone. The width doubles as the distance between rows, in pixels.
struct Canvas {
    std::uint32_t* first_row;
    int width;
    int height;
    bool bottom_up;
    RECT clip;

    void Blend(int x, int y, int level, DWORD colour) {
        if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) {
            return;
        }
        // In a bottom-up bitmap the top row is last in memory: with height 10, y = 0 is found in
        // row 9.
        std::uint32_t& p = first_row[static_cast<std::ptrdiff_t>(bottom_up ? height - 1 - y : y) * width + x];
        // A COLORREF has red in its lowest byte, while the pixel has blue there, so the channels
        // are taken apart and put back in the other order.
        const int r = static_cast<int>(colour & 0xFF);
        const int g = static_cast<int>((colour >> 8) & 0xFF);
        const int b = static_cast<int>((colour >> 16) & 0xFF);
        // Level 0 keeps the old value and 16 replaces it; the 8 rounds to nearest. Half of 255
        // over 0 is (0 + 255 * 8 + 8) / 16 = 128.
        auto mix = [level](int dst, int src) { return (dst * (16 - level) + src * level + 8) / 16; };
        const int dr = mix(static_cast<int>((p >> 16) & 0xFF), r);
        const int dg = mix(static_cast<int>((p >> 8) & 0xFF), g);
        const int db = mix(static_cast<int>(p & 0xFF), b);
        p = (p & 0xFF000000u) | (static_cast<std::uint32_t>(dr) << 16) |
            (static_cast<std::uint32_t>(dg) << 8) | static_cast<std::uint32_t>(db);
    }
};

void DrawGlyph(HDC dc, Canvas& canvas, UINT code, int pen_x, int baseline, DWORD colour) {
    GLYPHMETRICS metrics{};
    // The first call asks for the size and the second fetches the levels. A blank glyph such as a
    // space has size 0 and draws nothing.
    const DWORD size = GetGlyphOutlineA(dc, code, GGO_GRAY4_BITMAP, &metrics, 0, nullptr, &kIdentity);
    if (size == 0 || size == GDI_ERROR) {
        return;
    }
    std::vector<BYTE> levels(size);
    if (GetGlyphOutlineA(dc, code, GGO_GRAY4_BITMAP, &metrics, size, levels.data(), &kIdentity) == GDI_ERROR) {
        return;
    }
    const int w = static_cast<int>(metrics.gmBlackBoxX);
    // Glyph rows are padded to four bytes, so a glyph 9 pixels wide has rows of 12.
    const int pitch = (w + 3) & ~3;
    const int rows = std::min(static_cast<int>(metrics.gmBlackBoxY), static_cast<int>(size) / std::max(1, pitch));
    const int left = pen_x + metrics.gmptGlyphOrigin.x;
    // The glyph origin is measured upwards from the baseline, whereas y grows downwards here.
    const int top = baseline - metrics.gmptGlyphOrigin.y;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < w; ++x) {
            const int level = levels[static_cast<std::size_t>(y) * pitch + x];
            if (level > 0) {
                canvas.Blend(left + x, top + y, std::min(level, 16), colour);
            }
        }
    }
}

}  // namespace
}  // namespace sorine::platform

using namespace sorine::platform;

int DrawTextA(HDC dc, LPCSTR text, int length, RECT* rect, UINT format) {
    DeviceContext* context = ContextOf(dc);
    TEXTMETRICA tm{};
    if (context == nullptr || text == nullptr || rect == nullptr || GetTextMetricsA(dc, &tm) == FALSE) {
        return 0;
    }
    const std::string all = length < 0 ? std::string(text) : std::string(text, static_cast<std::size_t>(length));
    const bool single = (format & DT_SINGLELINE) != 0;
    const std::vector<std::string> lines = SplitLines(all, single);
    const int line_height = tm.tmHeight;
    const int total_height = line_height * static_cast<int>(lines.size());
    // Measuring returns before a drawing target is looked up, so it works on a context without
    // pixels. The left and top edges stay as given.
    if ((format & DT_CALCRECT) != 0) {
        int widest = 0;
        for (const std::string& line : lines) {
            widest = std::max(widest, LineWidth(dc, CodesOf(line)));
        }
        rect->right = rect->left + widest;
        rect->bottom = rect->top + total_height;
        return total_height;
    }
    std::uint32_t* first_row = nullptr;
    int width = 0;
    int height = 0;
    bool bottom_up = false;
    HWND window = nullptr;
    if (!DrawTargetOf(dc, first_row, width, height, bottom_up, window)) {
        return 0;
    }
    Canvas canvas{first_row, width, height, bottom_up, RECT{0, 0, width, height}};
    // DT_NOCLIP lifts only the caller's rectangle; the clip set above still keeps writes inside
    // the surface.
    if ((format & DT_NOCLIP) == 0) {
        canvas.clip = RECT{std::max<LONG>(0, rect->left), std::max<LONG>(0, rect->top),
                           std::min<LONG>(width, rect->right), std::min<LONG>(height, rect->bottom)};
    }
    int top = rect->top;
    if (single && (format & DT_VCENTER) != 0) {
        top = rect->top + (rect->bottom - rect->top - line_height) / 2;
    } else if (single && (format & DT_BOTTOM) != 0) {
        top = rect->bottom - line_height;
    }
    for (const std::string& line : lines) {
        const std::vector<UINT> codes = CodesOf(line);
        const int line_width = LineWidth(dc, codes);
        int pen_x = rect->left;
        if ((format & DT_CENTER) != 0) {
            pen_x = rect->left + (rect->right - rect->left - line_width) / 2;
        } else if ((format & DT_RIGHT) != 0) {
            pen_x = rect->right - line_width;
        }
        // The background is filled before the glyphs, and only as wide as the line, not the whole
        // rectangle.
        if (context->bk_mode == OPAQUE) {
            // The background colour is the default white.
            for (int y = top; y < top + line_height; ++y) {
                for (int x = pen_x; x < pen_x + line_width; ++x) {
                    canvas.Blend(x, y, 16, 0xFFFFFF);
                }
            }
        }
        for (UINT code : codes) {
            DrawGlyph(dc, canvas, code, pen_x, top + tm.tmAscent, context->text_colour);
            pen_x += Advance(dc, code);
        }
        top += line_height;
    }
    // The change is reported once, after the last line has been drawn.
    if (window != nullptr) {
        if (const ForeignWindows* foreign = ForeignFor(window)) {
            foreign->kept_pixels_changed(window);
        }
    }
    return total_height;
}
