// A texture of fixed size into which Shift-JIS text is rendered glyph by glyph (white, the
// glyph's gray levels as alpha) and which is drawn as one quad in the colour given to Draw.
// Text is rendered when it changes (Print) and drawn every frame.
#pragma once

#include <string>

#include "game/engine/gdi_font.h"
#include "game/engine/sprite.h"

class CTextSprite {
public:
    // False, with nothing kept, when any part cannot be made; such a sprite prints and draws
    // nothing.
    bool Create(int width, int height, int font_height, int font_weight, int letter_spacing, int line_spacing);
    void Clear();
    // Continues from the pen; "\N", LF and CR break lines; the texture is not cleared first.
    void Print(const std::string& text);
    void Draw(int x, int y, DWORD colour);
    // One character of one or two bytes at the pen; the advance is set even when nothing is drawn.
    bool RenderGlyph(HDC dc, int pen_x, int pen_y, const char* character, int length, int& advance_x,
                     int& advance_y);

    bool Created() const { return created_; }
    int PenX() const { return pen_x_; }
    int PenY() const { return pen_y_; }
    int ExtentX() const { return extent_x_; }
    int ExtentY() const { return extent_y_; }
    const std::string& Text() const { return text_; }
    CSprite& Sprite() { return sprite_; }
    const CGdiFont& Font() const { return font_; }

private:
    void BreakLine();

    int width_ = 0;
    int height_ = 0;
    int extent_x_ = 0;
    int extent_y_ = 0;
    int letter_spacing_ = 0;
    int line_spacing_ = 0;
    CGdiFont font_;
    int pen_x_ = 0;
    int pen_y_ = 0;
    CSprite sprite_;
    std::string text_;
    bool created_ = false;
};
