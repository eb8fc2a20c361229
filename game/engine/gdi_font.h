// A GDI font by face, height and weight, its text metrics, and the gray-level bitmap of the
// glyph last fetched (17 levels, rows padded to 4 bytes), for the text sprites.
#pragma once

#include <string>
#include <vector>

#include "platform/win32.h"

class CGdiFont {
public:
    CGdiFont();

    // The caller deletes the font.
    HFONT CreateHandle() const;
    void SetHeight(int height);
    void SetWeight(int weight);
    void SetFace(const std::string& face);
    void Measure();
    // `dc` has this font selected. False for a glyph without pixels or a failure.
    bool GetGlyph(HDC dc, UINT code);

    int Height() const { return height_; }
    int Weight() const { return weight_; }
    const std::string& Face() const { return face_; }
    int TextHeight() const { return text_height_; }
    int MaxCharWidth() const { return max_char_width_; }
    const TEXTMETRICA& Metrics() const { return metrics_; }
    const BYTE* GlyphBuffer() const { return glyph_buffer_.data(); }
    int GlyphPitch() const { return glyph_pitch_; }
    int GlyphOriginX() const { return glyph_origin_x_; }
    int GlyphTop() const { return glyph_top_; }
    int GlyphWidth() const { return glyph_width_; }
    int GlyphHeight() const { return glyph_height_; }

private:
    std::string face_;
    int weight_ = 600;
    int height_ = 24;
    int text_height_ = 0;
    int max_char_width_ = 0;
    std::vector<BYTE> glyph_buffer_;
    int glyph_pitch_ = 0;
    int glyph_origin_x_ = 0;
    int glyph_top_ = 0;
    TEXTMETRICA metrics_{};
    int glyph_width_ = 0;
    int glyph_height_ = 0;
};
