/*
 * Device contexts here are heap objects passed around as HDC: GetDC and CreateCompatibleDC
 * allocate one, ReleaseDC and DeleteDC free it, so a selected font or bitmap does not survive from
 * one GetDC to the next. A context only points at what SelectObject put into it, and freeing the
 * context leaves those objects to DeleteObject.
 */
#include "platform/src/gdi/desktop.h"
#include "platform/src/gdi/gdi_objects.h"
#include "platform/win_user.h"

namespace sorine::platform {

DeviceContext* ContextOf(HDC dc) { return reinterpret_cast<DeviceContext*>(dc); }

namespace {
// A fresh memory DC holds a 1 x 1 stock bitmap, which is what the first selection hands back,
// so that putting it back is allowed.
Bitmap* StockBitmap() {
    static Bitmap stock;
    return &stock;
}
}  // namespace

}  // namespace sorine::platform

using namespace sorine::platform;

HDC GetDC(HWND window) {
    auto* dc = new DeviceContext();
    dc->screen = window == nullptr;
    dc->window = window;
    return reinterpret_cast<HDC>(dc);
}

int ReleaseDC(HWND, HDC dc) {
    delete ContextOf(dc);
    return 1;
}

HDC CreateCompatibleDC(HDC) { return reinterpret_cast<HDC>(new DeviceContext()); }

BOOL DeleteDC(HDC dc) {
    if (dc == nullptr) {
        return FALSE;
    }
    delete ContextOf(dc);
    return TRUE;
}

int GetDeviceCaps(HDC, int index) {
    int width = 0;
    int height = 0;
    switch (index) {
    case BITSPIXEL:
        return DesktopBitsPerPixel();
    case HORZRES:
        DesktopSize(width, height);
        return width;
    case VERTRES:
        DesktopSize(width, height);
        return height;
    default:
        return 0;
    }
}

// An empty slot is reported as the default font or the stock bitmap, so a caller can hand the
// result back later to restore the earlier state.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    DeviceContext* context = ContextOf(dc);
    auto* selected = static_cast<GdiObject*>(object);
    if (context == nullptr || selected == nullptr) {
        return nullptr;
    }
    if (selected->kind == GdiObject::Kind::kFont) {
        Font* previous = context->font != nullptr ? context->font : DefaultFont();
        context->font = static_cast<Font*>(selected);
        return previous;
    }
    if (selected->kind == GdiObject::Kind::kBitmap) {
        Bitmap* previous = context->bitmap != nullptr ? context->bitmap : StockBitmap();
        // The stock bitmap is stored as null, which puts the context back in its fresh state
        // instead of pointing it at a bitmap without pixels.
        context->bitmap = selected == StockBitmap() ? nullptr : static_cast<Bitmap*>(selected);
        return previous;
    }
    return object;  // brushes are accepted and change nothing this layer draws
}

BOOL DeleteObject(HGDIOBJ object) {
    auto* gdi = static_cast<GdiObject*>(object);
    // Null has to be ruled out first, since the next test reads the object's kind.
    if (gdi == nullptr || gdi->kind == GdiObject::Kind::kBrush || gdi == DefaultFont() ||
        gdi == StockBitmap()) {
        return gdi != nullptr ? TRUE : FALSE;  // stock objects are never deleted
    }
    // The destructor is virtual, so a Font also gives back its FreeType size here.
    delete gdi;
    return TRUE;
}

HGDIOBJ GetStockObject(int index) {
    static Brush white(0xFFFFFF), light_grey(0xC0C0C0), grey(0x808080), black(0);
    switch (index) {
    case WHITE_BRUSH: return &white;
    case LTGRAY_BRUSH: return &light_grey;
    case GRAY_BRUSH: return &grey;
    case BLACK_BRUSH: return &black;
    default: return nullptr;
    }
}
