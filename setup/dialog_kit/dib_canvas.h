// A 32-bit pixel canvas (0xAARRGGBB rows top-down): pictures are loaded into it, it is filled
// and written on, and copied to its window. A window canvas is a DIB section in a memory DC
// whose rows are padded to a multiple of 4 pixels; a memory canvas is a plain buffer.
#pragma once

#include <memory>
#include <string>

#include "platform/win32.h"

class CGdiFont;

class CDibCanvas {
public:
    CDibCanvas() = default;
    ~CDibCanvas();
    CDibCanvas(const CDibCanvas&) = delete;
    CDibCanvas& operator=(const CDibCanvas&) = delete;

    bool CreateForWindow(HWND window, int width, int height);
    bool CreateInMemory(int width, int height);
    void Destroy();

    // Null rectangle: every row completely (row pitch x height).
    void Fill(const RECT* rect, int red, int green, int blue);
    // Pixels whose colour is the key's low 24 bits get alpha 0; a key with a top byte set
    // (the 0xFF000000 every caller passes) matches nothing.
    void SetColourKey(DWORD key);
    // Through the program's picture loader; a window canvas when `window` is given.
    bool LoadPicture(HWND window, const char* path, DWORD colour_key);
    // The configuration tool's name for the same load (its loader reads cg.pak).
    bool LoadPictureFromPack(HWND window, const char* path, DWORD colour_key);

    void PresentStretched();
    void PresentPart(int x, int y, int right_margin, int bottom_margin);
    void PresentAt(int x, int y);
    void Present();
    bool ClipRect(RECT& rect) const;
    // On the memory DC, transparent, in a font made from `font` for this call.
    void DrawText(const char* text, RECT rect, UINT format, const CGdiFont& font, COLORREF colour);
    // Copies `source` (null: the whole canvas) to (x, y) of `dest`, clipped to both canvases.
    // With `blend`, pixels of alpha 0 (the colour key) are left out.
    void BlitRegion(CDibCanvas& dest, int x, int y, const RECT* source, bool blend) const;

    HDC MemoryDc() const { return memory_dc_; }
    HWND Window() const { return window_; }
    DWORD* Pixels() const { return pixels_; }
    int Pitch() const { return pitch_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    DWORD ColourKey() const { return colour_key_; }

private:
    bool Load(HWND window, const char* path, DWORD colour_key);
    void Blit(int x, int y, int width, int height, int source_x, int source_y);

    HDC memory_dc_ = nullptr;
    HWND window_ = nullptr;
    HBITMAP dib_ = nullptr;
    DWORD* pixels_ = nullptr;
    int pitch_ = 0;
    int width_ = 0;
    int height_ = 0;
    DWORD colour_key_ = 0;
    HGDIOBJ previous_bitmap_ = nullptr;
    std::unique_ptr<DWORD[]> owned_;
};
