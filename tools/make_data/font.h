// Text for the generated pictures (menu words, digits, glyph sheets), rendered with FreeType
// from the Japanese Gothic font the build installs.
#pragma once

#include <memory>
#include <string>

#include "tools/make_data/canvas.h"

namespace sorine::art {

class Font {
public:
    // False from ok() when the font file cannot be opened.
    explicit Font(const std::string& path);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool ok() const;

    // Draws `text` with its baseline at y, starting at x; `bold` widens the strokes by that
    // many pixels. Returns the advance in pixels.
    float Draw(Canvas& canvas, float x, float y, const std::u32string& text, float size, const Paint& paint,
               float bold = 0.0f) const;
    float Measure(const std::u32string& text, float size, float bold = 0.0f) const;
    // Draws the text centred on (cx, baseline y).
    void DrawCentred(Canvas& canvas, float cx, float y, const std::u32string& text, float size, const Paint& paint,
                     float bold = 0.0f) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The font of the generated pictures (IPA Gothic from fonts-ipafont-gothic).
const Font& ArtFont();

}  // namespace sorine::art
