// Private to platform/src: the objects behind HDC, HFONT and the stock brushes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win_gdi.h"

namespace sorine::platform {

struct GdiObject {
    enum class Kind { kFont, kBrush, kBitmap };
    explicit GdiObject(Kind k) : kind(k) {}
    virtual ~GdiObject() = default;
    Kind kind;
};

struct FontFace;  // font.cpp

struct Font final : GdiObject {
    Font() : GdiObject(Kind::kFont) {}
    ~Font() override;
    FontFace* face = nullptr;
    void* size = nullptr;  // the face's FT_Size for this font
    int height = 0;
    int weight = FW_NORMAL;
    bool bold = false;
    TEXTMETRICA metrics{};
    // The glyph last rendered, kept because callers ask for the size first, then the bits.
    UINT cached_code = 0xFFFFFFFFu;
    GLYPHMETRICS cached_metrics{};
    int cached_width = 0;
    int cached_rows = 0;
    std::vector<std::uint8_t> cached_levels;  // rows padded to 4 bytes, levels 0..16
};

struct Brush final : GdiObject {
    explicit Brush(DWORD c) : GdiObject(Kind::kBrush), colour(c) {}
    DWORD colour;
};

// A DIB section: 32-bit pixels, kept top-down here whatever the caller asked for.
struct Bitmap final : GdiObject {
    Bitmap() : GdiObject(Kind::kBitmap) {}
    int width = 0;
    int height = 0;
    bool bottom_up = false;  // the caller's rows run bottom-up
    std::vector<std::uint32_t> pixels;
    // Row `y` as the caller numbers it.
    std::uint32_t* Row(int y) {
        return pixels.data() + static_cast<std::size_t>(bottom_up ? height - 1 - y : y) * width;
    }
};

struct DeviceContext {
    Font* font = nullptr;
    bool screen = false;
    HWND window = nullptr;      // a window's DC (GetDC, BeginPaint)
    Bitmap* bitmap = nullptr;   // selected into a memory DC
    DWORD text_colour = 0;      // COLORREF
    int bk_mode = 2;            // OPAQUE
};

DeviceContext* ContextOf(HDC dc);
// The font a DC without a selected font uses.
Font* DefaultFont();

}  // namespace sorine::platform
