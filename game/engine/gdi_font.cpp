/*
 * Creates a GDI font from face, height and weight, and fetches single glyphs as gray bitmaps. Each
 * setter measures again with a temporary font, so the metrics follow the settings. GetGlyph
 * replaces the buffer's contents and places the glyph by the ascent that Measure stored.
 */
#include "game/engine/gdi_font.h"

#include <algorithm>

CGdiFont::CGdiFont() {
    SetHeight(24);
    SetWeight(600);
    SetFace("ＭＳ ゴシック");
}

HFONT CGdiFont::CreateHandle() const {
    return CreateFontA(height_, 0, 0, 0, weight_, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_TT_PRECIS,
                       CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FF_MODERN | DEFAULT_PITCH, face_.c_str());
}

void CGdiFont::SetHeight(int height) {
    height_ = height;
    Measure();
}

void CGdiFont::SetWeight(int weight) {
    weight_ = weight;
    Measure();
}

void CGdiFont::SetFace(const std::string& face) {
    face_ = face;
    Measure();
}

void CGdiFont::Measure() {
    HDC dc = GetDC(nullptr);
    HFONT font = CreateHandle();
    HGDIOBJ previous = SelectObject(dc, font);
    TEXTMETRICA metrics{};
    if (GetTextMetricsA(dc, &metrics) != FALSE) {
        metrics_ = metrics;
    }
    // The font has to leave the device context first, as GDI does not delete a selected font.
    SelectObject(dc, previous);
    DeleteObject(font);
    ReleaseDC(nullptr, dc);
    text_height_ = metrics_.tmHeight;
    max_char_width_ = metrics_.tmMaxCharWidth;
    glyph_buffer_.assign(static_cast<std::size_t>(std::max(0, max_char_width_)) *
                             static_cast<std::size_t>(std::max(0, text_height_)) * 4,
                         0);
}

bool CGdiFont::GetGlyph(HDC dc, UINT code) {
    // Each FIXED pair is fraction, then whole part, so {0, 1} means 1.0.
    static const MAT2 kIdentity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    GLYPHMETRICS metrics{};
    // With no buffer the call returns the bytes needed; a space needs 0 and ends here.
    const DWORD size = GetGlyphOutlineA(dc, code, GGO_GRAY4_BITMAP, &metrics, 0, nullptr, &kIdentity);
    if (size == 0 || size == GDI_ERROR) {
        return false;
    }
    glyph_buffer_.assign(size, 0);
    if (GetGlyphOutlineA(dc, code, GGO_GRAY4_BITMAP, &metrics, size, glyph_buffer_.data(), &kIdentity) ==
        GDI_ERROR) {
        return false;
    }
    glyph_width_ = static_cast<int>(metrics.gmBlackBoxX);
    // Rounds the width up to a multiple of 4: 13 pixels give a 16-byte row.
    glyph_pitch_ = (glyph_width_ + 3) & ~3;
    // Never more rows than the buffer holds.
    glyph_height_ = std::min(static_cast<int>(metrics.gmBlackBoxY), static_cast<int>(size) / std::max(1, glyph_pitch_));
    glyph_origin_x_ = metrics.gmptGlyphOrigin.x;
    // The origin is measured upward from the baseline: ascent 20 and origin 15 put the first row 5
    // pixels below the line's top.
    glyph_top_ = metrics_.tmAscent - metrics.gmptGlyphOrigin.y;
    return true;
}
