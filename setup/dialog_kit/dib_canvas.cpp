/*
 * Keeps one block of 32-bit pixels that is drawn on directly or through GDI and then copied to a
 * window. Both Create functions and Load begin with Destroy, so a canvas can be reused and a
 * failed attempt leaves it without pixels. Fill, SetColourKey and BlitRegion need only pixels_ and
 * work on either kind of canvas; DrawText and the Present functions need memory_dc_ and do nothing
 * on a memory canvas.
 */
#include "setup/dialog_kit/dib_canvas.h"

#include <algorithm>
#include <new>

#include "game/engine/gdi_font.h"
#include "setup/dialog_kit/picture_loader.h"

CDibCanvas::~CDibCanvas() { Destroy(); }

bool CDibCanvas::CreateForWindow(HWND window, int width, int height) {
    Destroy();
    if (width < 1 || height < 1) {
        return false;
    }
    // Rounds up to a multiple of 4: a width of 5 gives (5 + 3) & ~3 = 8 pixels per row, while
    // width_ stays 5. Step between rows with pitch_, not width_.
    const int pitch = (width + 3) & ~3;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = pitch;
    // A negative height makes the DIB top-down, so row 0 comes first in memory, as the row
    // arithmetic below expects.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC window_dc = GetDC(window);
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(window_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(window, window_dc);
    if (dib == nullptr || bits == nullptr) {
        return false;
    }
    memory_dc_ = CreateCompatibleDC(nullptr);
    // Keeps the bitmap the new DC came with; Destroy needs it to take the DIB out again.
    previous_bitmap_ = SelectObject(memory_dc_, dib);
    window_ = window;
    dib_ = dib;
    pixels_ = static_cast<DWORD*>(bits);
    pitch_ = pitch;
    width_ = width;
    height_ = height;
    return true;
}

bool CDibCanvas::CreateInMemory(int width, int height) {
    Destroy();
    if (width < 1 || height < 1) {
        return false;
    }
    // The trailing () zeroes the pixels, so the canvas starts with alpha 0 everywhere; nothrow
    // turns a failed allocation into a false result.
    owned_.reset(new (std::nothrow) DWORD[static_cast<std::size_t>(width) * height]());
    if (!owned_) {
        return false;
    }
    pixels_ = owned_.get();
    pitch_ = width;
    width_ = width;
    height_ = height;
    return true;
}

void CDibCanvas::Destroy() {
    if (memory_dc_ != nullptr) {
        // GDI does not delete a bitmap properly while it is selected into a DC, so the old one
        // goes back before the DIB is deleted.
        SelectObject(memory_dc_, previous_bitmap_);
        DeleteDC(memory_dc_);
    }
    if (dib_ != nullptr) {
        DeleteObject(dib_);
    }
    owned_.reset();
    memory_dc_ = nullptr;
    previous_bitmap_ = nullptr;
    window_ = nullptr;
    dib_ = nullptr;
    // Pointed into the DIB or owned_, both released by now.
    pixels_ = nullptr;
    pitch_ = 0;
    width_ = 0;
    height_ = 0;
}

void CDibCanvas::Fill(const RECT* rect, int red, int green, int blue) {
    if (pixels_ == nullptr) {
        return;
    }
    // Alpha 255 makes filled pixels count as opaque in a blended BlitRegion. Each component keeps
    // its low byte only, so 256 becomes 0 instead of spilling into the next channel.
    const DWORD colour = 0xFF000000u | (static_cast<DWORD>(red & 0xFF) << 16) |
                         (static_cast<DWORD>(green & 0xFF) << 8) | static_cast<DWORD>(blue & 0xFF);
    if (rect == nullptr) {
        std::fill_n(pixels_, static_cast<std::size_t>(pitch_) * height_, colour);
        return;
    }
    RECT r = *rect;
    if (!ClipRect(r)) {
        return;
    }
    for (LONG y = r.top; y < r.bottom; ++y) {
        std::fill(pixels_ + static_cast<std::ptrdiff_t>(y) * pitch_ + r.left,
                  pixels_ + static_cast<std::ptrdiff_t>(y) * pitch_ + r.right, colour);
    }
}

void CDibCanvas::SetColourKey(DWORD key) {
    colour_key_ = key;
    // The key is remembered even when no pixel can change. The comparison below masks pixels to 24
    // bits, so a key with a top byte could not match and the scan is skipped.
    if (pixels_ == nullptr || (key & 0xFF000000u) != 0) {
        return;
    }
    const std::size_t count = static_cast<std::size_t>(pitch_) * height_;
    for (std::size_t i = 0; i < count; ++i) {
        if ((pixels_[i] & 0x00FFFFFFu) == key) {
            // Only alpha is cleared: with key 0x0000FF00, the pixel 0xFF00FF00 becomes 0x0000FF00
            // and BlitRegion with blend skips it.
            pixels_[i] &= 0x00FFFFFFu;
        }
    }
}

bool CDibCanvas::Load(HWND window, const char* path, DWORD colour_key) {
    Destroy();
    IPictureLoader* loader = GetPictureLoader();
    int width = 0;
    int height = 0;
    if (loader == nullptr || path == nullptr || !loader->LoadFile(path) || !loader->GetImageSize(width, height)) {
        return false;
    }
    // The loader must have reported the size by now, because it decides how large the canvas is
    // made.
    const bool made = window != nullptr ? CreateForWindow(window, width, height) : CreateInMemory(width, height);
    if (!made) {
        return false;
    }
    // The decoder gets pitch_ as its output width, which exceeds width_ on a window canvas whose
    // width is not a multiple of 4.
    if (!loader->Decode(pixels_, pitch_, height_, 32)) {
        Destroy();
        return false;
    }
    // Comes after decoding, since it edits the alpha of the decoded pixels.
    SetColourKey(colour_key);
    return true;
}

bool CDibCanvas::LoadPicture(HWND window, const char* path, DWORD colour_key) {
    return Load(window, path, colour_key);
}

bool CDibCanvas::LoadPictureFromPack(HWND window, const char* path, DWORD colour_key) {
    return Load(window, path, colour_key);
}

void CDibCanvas::Blit(int x, int y, int width, int height, int source_x, int source_y) {
    if (memory_dc_ == nullptr || window_ == nullptr) {
        return;
    }
    HDC window_dc = GetDC(window_);
    BitBlt(window_dc, x, y, width, height, memory_dc_, source_x, source_y, SRCCOPY);
    ReleaseDC(window_, window_dc);
}

void CDibCanvas::PresentStretched() {
    if (memory_dc_ == nullptr || window_ == nullptr) {
        return;
    }
    RECT client{};
    GetClientRect(window_, &client);
    HDC window_dc = GetDC(window_);
    // The source width is width_, so the padding columns are not stretched into view.
    StretchBlt(window_dc, 0, 0, client.right - client.left, client.bottom - client.top, memory_dc_, 0, 0, width_,
               height_, SRCCOPY);
    ReleaseDC(window_, window_dc);
}

void CDibCanvas::PresentPart(int x, int y, int right_margin, int bottom_margin) {
    // The same offset applies to canvas and window. With width_ 640, x 10 and right_margin 20, the
    // strip is 610 wide and covers columns 10 to 619.
    Blit(x, y, width_ - x - right_margin, height_ - y - bottom_margin, x, y);
}

void CDibCanvas::PresentAt(int x, int y) { Blit(x, y, width_, height_, 0, 0); }

void CDibCanvas::Present() { Blit(0, 0, width_, height_, 0, 0); }

// The clipped values are written back even when the result is false, which means nothing is left
// to draw.
bool CDibCanvas::ClipRect(RECT& rect) const {
    rect.left = std::max<LONG>(rect.left, 0);
    rect.top = std::max<LONG>(rect.top, 0);
    rect.right = std::min<LONG>(rect.right, width_);
    rect.bottom = std::min<LONG>(rect.bottom, height_);
    return rect.left < rect.right && rect.top < rect.bottom;
}

void CDibCanvas::DrawText(const char* text, RECT rect, UINT format, const CGdiFont& gdi_font, COLORREF colour) {
    if (memory_dc_ == nullptr) {
        return;
    }
    HFONT font = gdi_font.CreateHandle();
    SetTextColor(memory_dc_, colour);
    SetBkMode(memory_dc_, TRANSPARENT);
    HGDIOBJ previous = SelectObject(memory_dc_, font);
    DrawTextA(memory_dc_, text, -1, &rect, format);
    // The font must be out of the DC before it is deleted.
    SelectObject(memory_dc_, previous);
    DeleteObject(font);
}

void CDibCanvas::BlitRegion(CDibCanvas& dest, int x, int y, const RECT* source, bool blend) const {
    if (pixels_ == nullptr || dest.pixels_ == nullptr) {
        return;
    }
    RECT from = source != nullptr ? *source : RECT{0, 0, width_, height_};
    if (!ClipRect(from)) {
        return;
    }
    // A negative destination skips the source columns or rows that fall outside.
    if (x < 0) {
        // With x = -3 and from.left = 0, from.left becomes 3, so source column 3 lands in
        // destination column 0.
        from.left -= x;
        x = 0;
    }
    if (y < 0) {
        from.top -= y;
        y = 0;
    }
    // Must follow the shift above, because the room left is counted from the final from.left. A
    // dest.width_ of 100 with x = 90 allows 10 columns; an x beyond the edge gives a negative room
    // and the test below returns.
    from.right = std::min<LONG>(from.right, from.left + (dest.width_ - x));
    from.bottom = std::min<LONG>(from.bottom, from.top + (dest.height_ - y));
    if (from.left >= from.right || from.top >= from.bottom) {
        return;
    }
    for (LONG row = from.top; row < from.bottom; ++row) {
        const DWORD* in = pixels_ + static_cast<std::ptrdiff_t>(row) * pitch_ + from.left;
        DWORD* out = dest.pixels_ + static_cast<std::ptrdiff_t>(y + row - from.top) * dest.pitch_ + x;
        const LONG count = from.right - from.left;
        if (!blend) {
            std::copy_n(in, count, out);
            continue;
        }
        for (LONG i = 0; i < count; ++i) {
            // Alpha is a yes-or-no test here: any nonzero value copies the whole pixel, with no
            // mixing of colours.
            if ((in[i] & 0xFF000000u) != 0) {
                out[i] = in[i];
            }
        }
    }
}
