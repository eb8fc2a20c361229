/*
 * Lays out Shift-JIS text with a pen and renders each character through GDI into a sprite's
 * texture. Create sets up the sprite and font and clears the texture; Print then walks the bytes,
 * moves the pen and hands each character to RenderGlyph. Pen and extents carry over from one Print
 * to the next until Clear resets them. Draw only shows what has already been rendered.
 */
#include "game/engine/text_sprite.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "game/engine/text_utils.h"

bool CTextSprite::Create(int width, int height, int font_height, int font_weight, int letter_spacing,
                         int line_spacing) {
    created_ = false;
    if (!sprite_.Create(width, height) || !sprite_.AllocatePixelBuffer() || !sprite_.AllocateBatch(128)) {
        sprite_.Release();
        sprite_.AllocateBatch(0);
        return false;
    }
    letter_spacing_ = letter_spacing;
    line_spacing_ = line_spacing;
    font_.SetWeight(font_weight);
    font_.SetHeight(font_height);
    width_ = width;
    height_ = height;
    created_ = true;
    // Comes after the spacings are stored, because the pen starts at them.
    Clear();
    return true;
}

void CTextSprite::Clear() {
    sprite_.Fill(0);
    extent_x_ = 0;
    extent_y_ = 0;
    pen_x_ = letter_spacing_;
    pen_y_ = line_spacing_;
    text_.clear();
}

void CTextSprite::BreakLine() {
    pen_x_ = letter_spacing_;
    // With font height 16 and line spacing 2 the lines start at y = 2, 20, 38.
    pen_y_ += line_spacing_ + font_.Height();
}

void CTextSprite::Print(const std::string& text) {
    if (!created_) {
        return;
    }
    text_ = text;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    HFONT font = font_.CreateHandle();
    HGDIOBJ previous = SelectObject(dc, font);
    // Rendering stops at the first zero byte, although text_ keeps the whole string.
    const std::size_t length = std::strlen(text.c_str());
    const char* bytes = text.c_str();
    std::size_t i = 0;
    while (i < length) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        int size = 1;
        // Tested before the escape: a double-byte character is consumed whole, so a second byte
        // equal to '\' is not taken for the start of "\N".
        if (IsSjisLeadByte(byte)) {
            // A lead byte with nothing after it ends the text.
            if (i + 1 >= length) {
                break;
            }
            size = 2;
        } else if (byte == '\\' && i + 1 < length && bytes[i + 1] == 'N') {
            BreakLine();
            i += 2;
            continue;
        } else if (byte == '\n' || byte == '\r') {
            // CR and LF each break the line, so a CR LF pair moves down two lines.
            BreakLine();
            ++i;
            continue;
        }
        int advance_x = 0;
        int advance_y = 0;
        RenderGlyph(dc, pen_x_, pen_y_, bytes + i, size, advance_x, advance_y);
        pen_x_ += advance_x + letter_spacing_;
        extent_x_ = std::max(extent_x_, pen_x_);
        // Wraps as soon as a full-width character would no longer fit. With width 100, height 16
        // and spacing 2 the pen goes 2, 20, 38, 56, 74, 92; 92 + 16 reaches 100, so a line takes
        // five.
        if (pen_x_ + font_.Height() >= width_) {
            BreakLine();
        }
        i += static_cast<std::size_t>(size);
    }
    // This is the top of the pen's current line, not the lower edge of the text.
    extent_y_ = pen_y_;
    // GDI cannot delete a font that is still selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, previous);
    DeleteObject(font);
    DeleteDC(dc);
}

bool CTextSprite::RenderGlyph(HDC dc, int pen_x, int pen_y, const char* character, int length, int& advance_x,
                              int& advance_y) {
    const int h = font_.Height();
    advance_x = length == 2 ? h : h / 2;
    advance_y = h;
    const auto* bytes = reinterpret_cast<const unsigned char*>(character);
    // The comparison needs the literal compiled as Shift-JIS, where this space is the two bytes
    // 0x81 0x40.
    if ((length == 2 && std::memcmp(character, "　", 2) == 0) || (length == 1 && bytes[0] == ' ')) {
        return false;
    }
    const UINT code = length == 2 ? ReadSjisCode(bytes) : bytes[0];
    if (!font_.GetGlyph(dc, code)) {
        return false;
    }
    const int width = font_.GlyphWidth();
    const int rows = font_.MaxCharWidth();
    if (width < 1 || rows < 1) {
        return false;
    }
    std::vector<DWORD> cell;
    try {
        // Rows beyond the glyph's own height keep this zero and stay transparent.
        cell.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(rows), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    const int glyph_rows = std::min(font_.GlyphHeight(), rows);
    const BYTE* levels = font_.GlyphBuffer();
    for (int y = 0; y < glyph_rows; ++y) {
        for (int x = 0; x < width; ++x) {
            const DWORD g = levels[static_cast<std::size_t>(y) * font_.GlyphPitch() + x];
            // Level 8 gives alpha 128. Level 16 gives 256, which without the cap would be shifted
            // out of the DWORD and leave the pixel transparent.
            cell[static_cast<std::size_t>(y) * width + x] = std::min<DWORD>(16 * g, 255) << 24 | 0x00FFFFFFu;
        }
    }
    sprite_.Set(cell.data(), pen_x + font_.GlyphOriginX(), pen_y + font_.GlyphTop(), width, rows, width * 4);
    return true;
}

void CTextSprite::Draw(int x, int y, DWORD colour) {
    if (!created_) {
        return;
    }
    const RECT source{0, 0, width_, height_};
    sprite_.Draw(x, y, &source, colour);
    sprite_.Flush();
}
