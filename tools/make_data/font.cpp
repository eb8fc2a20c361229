/*
 * Rasterises text with FreeType and blends it onto a Canvas pixel by pixel, coloured by a Paint.
 * Draw and Measure add up glyph advances in the same way, which lets DrawCentred find its left
 * edge before drawing. A font that failed to open can still be called: both then return 0 and
 * nothing is drawn.
 */
#include "tools/make_data/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>

namespace sorine::art {

struct Font::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

Font::Font(const std::string& path) : impl_(std::make_unique<Impl>()) {
    if (FT_Init_FreeType(&impl_->library) != 0) {
        impl_->library = nullptr;
        return;
    }
    if (FT_New_Face(impl_->library, path.c_str(), 0, &impl_->face) != 0) {
        impl_->face = nullptr;
    }
}

Font::~Font() {
    // The face belongs to the library, so it is released first; either may be null after a failed
    // open.
    if (impl_->face != nullptr) {
        FT_Done_Face(impl_->face);
    }
    if (impl_->library != nullptr) {
        FT_Done_FreeType(impl_->library);
    }
}

bool Font::ok() const { return impl_->face != nullptr; }

float Font::Draw(Canvas& canvas, float x, float y, const std::u32string& text, float size, const Paint& paint,
                 float bold) const {
    if (!ok()) {
        return 0;
    }
    FT_Face face = impl_->face;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::lround(size)));
    float pen = x;
    for (char32_t ch : text) {
        if (FT_Load_Char(face, ch, FT_LOAD_NO_BITMAP) != 0) {
            continue;
        }
        if (bold > 0 && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
            // FreeType outlines use 26.6 fixed point, so bold 0.5 becomes 32 units, half a pixel.
            // This must precede rendering, while the glyph is still an outline.
            FT_Outline_Embolden(&face->glyph->outline, static_cast<FT_Pos>(bold * 64));
        }
        if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
            continue;
        }
        const FT_Bitmap& bm = face->glyph->bitmap;
        const int ox = static_cast<int>(std::lround(pen)) + face->glyph->bitmap_left;
        // `y` is the baseline and bitmap_top counts upward from it: with y 100 and top 12 the
        // first row lands on 88.
        const int oy = static_cast<int>(std::lround(y)) - face->glyph->bitmap_top;
        for (unsigned row = 0; row < bm.rows; ++row) {
            for (unsigned col = 0; col < bm.width; ++col) {
                const unsigned char v = bm.buffer[row * bm.pitch + col];
                if (v == 0) {
                    continue;
                }
                const int px = ox + static_cast<int>(col), py = oy + static_cast<int>(row);
                // The paint is sampled in canvas coordinates at the pixel centre, so a gradient
                // runs across the whole text and does not restart at each glyph.
                canvas.Blend(px, py, paint(px + 0.5f, py + 0.5f), v / 255.0f);
            }
        }
        // The pen keeps its fraction and is rounded only when a glyph is placed, so rounding
        // errors do not add up along the line.
        pen += face->glyph->advance.x / 64.0f + bold;
    }
    return pen - x;
}

float Font::Measure(const std::u32string& text, float size, float bold) const {
    if (!ok()) {
        return 0;
    }
    FT_Face face = impl_->face;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::lround(size)));
    float pen = 0;
    for (char32_t ch : text) {
        if (FT_Load_Char(face, ch, FT_LOAD_NO_BITMAP) == 0) {
            pen += face->glyph->advance.x / 64.0f + bold;
        }
    }
    return pen;
}

void Font::DrawCentred(Canvas& canvas, float cx, float y, const std::u32string& text, float size, const Paint& paint,
                       float bold) const {
    Draw(canvas, cx - Measure(text, size, bold) / 2, y, text, size, paint, bold);
}

const Font& ArtFont() {
    // A FreeType face serves one thread at a time, so every thread opens its own.
    thread_local const Font font("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf");
    return font;
}

}  // namespace sorine::art
