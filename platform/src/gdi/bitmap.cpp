/*
 * Creates 32-bit bitmaps and copies pixels between device contexts, whether they draw on a bitmap
 * or on a window. TargetOf reduces a context to a PixelTarget, and BitBlt and StretchBlt hand two
 * of these to Transfer, which clips, scales and writes. DrawTargetOf gives the text drawing the
 * same view of a context. SetTextColor and SetBkMode just store values in the context.
 */
#include <algorithm>
#include <new>

#include "platform/src/gdi/gdi_objects.h"
#include "platform/src/window_host.h"

namespace sorine::platform {
namespace {

// Where a blit reads or writes: a bitmap's rows, or the pixels a window keeps.
struct PixelTarget {
    std::uint32_t* first_row = nullptr;
    int width = 0;
    int height = 0;
    bool bottom_up = false;
    HWND window = nullptr;

    // Callers count y from the top; a bottom-up bitmap stores its last row first, so with height 4
    // row 0 lies at index 3. The width is also the stride.
    std::uint32_t* Row(int y) const {
        return first_row + static_cast<std::ptrdiff_t>(bottom_up ? height - 1 - y : y) * width;
    }
};

bool TargetOf(HDC dc, PixelTarget& target) {
    DeviceContext* context = ContextOf(dc);
    if (context == nullptr) {
        return false;
    }
    if (context->bitmap != nullptr) {
        // A bitmap in the context takes precedence over a window. The target points into the
        // bitmap's own storage and must not outlive it.
        Bitmap& bitmap = *context->bitmap;
        target = PixelTarget{bitmap.pixels.data(), bitmap.width, bitmap.height, bitmap.bottom_up, nullptr};
        return bitmap.width > 0 && bitmap.height > 0;
    }
    if (context->window != nullptr) {
        const ForeignWindows* foreign = ForeignFor(context->window);
        if (foreign == nullptr) {
            return false;
        }
        int w = 0;
        int h = 0;
        std::uint32_t* pixels = foreign->kept_pixels(context->window, w, h);
        if (pixels == nullptr || w < 1 || h < 1) {
            return false;
        }
        target = PixelTarget{pixels, w, h, false, context->window};
        return true;
    }
    return false;
}

// Copies (or scales, nearest pixel) a source rectangle onto a destination rectangle, both
// clipped to their pixels. A window target keeps opaque pixels: the alpha a canvas carries
// for its colour key is not shown by a window.
void Transfer(const PixelTarget& dest, int dx, int dy, int dw, int dh, const PixelTarget& source,
              int sx, int sy, int sw, int sh) {
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) {
        return;
    }
    const std::uint32_t force = dest.window != nullptr ? 0xFF000000u : 0u;
    // Only the loop bounds are clipped; the offsets below are still taken from dx and dy, so the
    // image does not shift. With dx = -3 and dw = 10, x runs from 0 to 6 and starts at the fourth
    // source pixel of an unscaled copy.
    const int x0 = std::max(0, dx);
    const int y0 = std::max(0, dy);
    const int x1 = std::min(dest.width, dx + dw);
    const int y1 = std::min(dest.height, dy + dh);
    for (int y = y0; y < y1; ++y) {
        // The product is taken in 64 bits so that large sizes do not overflow it. Scaling sh = 2
        // to dh = 4 gives source offsets 0, 0, 1, 1.
        const long long src_y = sy + static_cast<long long>(y - dy) * sh / dh;
        // Destination rows that fall outside the source keep their old pixels.
        if (src_y < 0 || src_y >= source.height) {
            continue;
        }
        const std::uint32_t* src_row = source.Row(static_cast<int>(src_y));
        std::uint32_t* dst_row = dest.Row(y);
        for (int x = x0; x < x1; ++x) {
            const long long src_x = sx + static_cast<long long>(x - dx) * sw / dw;
            if (src_x >= 0 && src_x < source.width) {
                dst_row[x] = src_row[src_x] | force;
            }
        }
    }
    if (dest.window != nullptr) {
        // Told once, after the last pixel. ForeignFor gets no null test here, since TargetOf sets
        // a window only after finding its entry.
        ForeignFor(dest.window)->kept_pixels_changed(dest.window);
    }
}

}  // namespace
}  // namespace sorine::platform

using namespace sorine::platform;

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE, DWORD) {
    if (bits != nullptr) {
        *bits = nullptr;
    }
    if (info == nullptr || usage != DIB_RGB_COLORS) {
        return nullptr;
    }
    const BITMAPINFOHEADER& header = info->bmiHeader;
    // The lower bound on biHeight also keeps its negation below from overflowing. At the limits,
    // 16384 x 16384 pixels take 1 GiB.
    if (header.biBitCount != 32 || header.biCompression != BI_RGB || header.biWidth <= 0 ||
        header.biHeight == 0 || header.biWidth > 16384 || header.biHeight > 16384 ||
        header.biHeight < -16384) {
        return nullptr;
    }
    auto* bitmap = new (std::nothrow) Bitmap();
    if (bitmap == nullptr) {
        return nullptr;
    }
    bitmap->width = header.biWidth;
    bitmap->height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    // A positive height means rows stored from the bottom up, a negative one from the top down.
    bitmap->bottom_up = header.biHeight > 0;
    // Running out of memory has to reach the caller as a null handle, not as an exception, and the
    // half-made bitmap must be freed on the way.
    try {
        bitmap->pixels.assign(static_cast<std::size_t>(bitmap->width) * bitmap->height, 0);
    } catch (const std::bad_alloc&) {
        delete bitmap;
        return nullptr;
    }
    if (bits != nullptr) {
        *bits = bitmap->pixels.data();
    }
    // Cast to the base first so that the handle carries the GdiObject address, which may differ
    // from the Bitmap address.
    return reinterpret_cast<HBITMAP>(static_cast<GdiObject*>(bitmap));
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int source_x, int source_y,
            DWORD rop) {
    PixelTarget to;
    PixelTarget from;
    if (rop != SRCCOPY || !TargetOf(dest, to) || !TargetOf(source, from)) {
        return FALSE;
    }
    // Passing the same size twice makes the scaling in Transfer cancel out. The result is TRUE
    // even if clipping leaves nothing to copy.
    Transfer(to, x, y, width, height, from, source_x, source_y, width, height);
    return TRUE;
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int source_x,
                int source_y, int source_width, int source_height, DWORD rop) {
    PixelTarget to;
    PixelTarget from;
    if (rop != SRCCOPY || !TargetOf(dest, to) || !TargetOf(source, from)) {
        return FALSE;
    }
    Transfer(to, x, y, width, height, from, source_x, source_y, source_width, source_height);
    return TRUE;
}

COLORREF SetTextColor(HDC dc, COLORREF colour) {
    DeviceContext* context = ContextOf(dc);
    if (context == nullptr) {
        return 0xFFFFFFFFu;  // CLR_INVALID
    }
    const COLORREF previous = context->text_colour;
    context->text_colour = colour & 0x00FFFFFFu;
    return previous;
}

int SetBkMode(HDC dc, int mode) {
    DeviceContext* context = ContextOf(dc);
    // An unknown mode returns 0 and leaves the stored one alone.
    if (context == nullptr || (mode != TRANSPARENT && mode != OPAQUE)) {
        return 0;
    }
    const int previous = context->bk_mode;
    context->bk_mode = mode;
    return previous;
}

namespace sorine::platform {

// For DrawTextA: the pixels a DC draws on.
bool DrawTargetOf(HDC dc, std::uint32_t*& first_row, int& width, int& height, bool& bottom_up,
                  HWND& window) {
    PixelTarget target;
    if (!TargetOf(dc, target)) {
        return false;
    }
    // Reached only on success; on failure the caller's variables keep their values.
    first_row = target.first_row;
    width = target.width;
    height = target.height;
    bottom_up = target.bottom_up;
    window = target.window;
    return true;
}

}  // namespace sorine::platform
