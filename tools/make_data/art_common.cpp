/*
 * Draws the shared magic circle and outlined labels. The circle is layered from glow, rings, rune
 * strokes and star edges, with sizes taken from its radius; a label is drawn and outlined on its
 * own small canvas, then placed on the target.
 */
#include <cmath>

#include "tools/make_data/art.h"

namespace sorine::art {

namespace {
constexpr float kPi = 3.14159265f;
}

void DrawMagicCircle(Canvas& c, float cx, float cy, float r, const Rgba& colour, int points, std::uint32_t seed) {
    const Rgba bright = Mix(colour, Hex(0xFFFFFFFF), 0.45f);
    c.Glow(cx, cy, r, WithAlpha(colour, 0.35f), 1.2f, true);
    c.Ring(cx, cy, r * 0.96f, r * 0.025f + 0.8f, bright);
    c.Ring(cx, cy, r * 0.86f, r * 0.015f + 0.6f, colour);
    c.Ring(cx, cy, r * 0.52f, r * 0.02f + 0.6f, bright);
    // Rune marks between the two outer rings.
    const int runes = 24;
    // The seed turns the ring of runes by 0 to 0.6 radians and picks their tilts in steps of 0.6,
    // so one seed gives the same circle each time.
    for (int i = 0; i < runes; ++i) {
        const float a = i * 2 * kPi / runes + (seed % 7) * 0.1f;
        const float rr = r * 0.91f;
        const float len = r * 0.035f + 1;
        const float tilt = ((seed + i * 13) % 5) * 0.6f;
        c.Line(cx + std::cos(a) * rr - std::cos(a + tilt) * len, cy + std::sin(a) * rr - std::sin(a + tilt) * len,
               cx + std::cos(a) * rr + std::cos(a + tilt) * len, cy + std::sin(a) * rr + std::sin(a + tilt) * len,
               r * 0.012f + 0.7f, bright);
    }
    // A star polygon inside.
    for (int i = 0; i < points; ++i) {
        // Five points step by 2 and give a pentagram; six also step by 2 and give two triangles.
        // With 0 points the loop never runs, so the modulo cannot divide by zero.
        const int j = (i + (points - 1) / 2) % points;
        const float a0 = -kPi / 2 + i * 2 * kPi / points, a1 = -kPi / 2 + j * 2 * kPi / points;
        c.Line(cx + std::cos(a0) * r * 0.86f, cy + std::sin(a0) * r * 0.86f, cx + std::cos(a1) * r * 0.86f,
               cy + std::sin(a1) * r * 0.86f, r * 0.018f + 0.7f, colour);
    }
    for (int i = 0; i < points; ++i) {
        const float a = -kPi / 2 + i * 2 * kPi / points;
        c.Disc(cx + std::cos(a) * r * 0.86f, cy + std::sin(a) * r * 0.86f, r * 0.045f + 1, bright);
    }
    c.Glow(cx, cy, r * 0.3f, WithAlpha(bright, 0.6f), 2.0f, true);
}

tools::Picture Silhouette(const Canvas& c) { return GreyMask(c); }

}  // namespace sorine::art

#include "tools/make_data/font.h"

namespace sorine::art {

void Label(Canvas& c, float x, float baseline, const std::u32string& text, float size, const Paint& paint, float bold,
           float outline, const Rgba& outline_colour, bool centred) {
    const Font& font = ArtFont();
    const float width = font.Measure(text, size, bold);
    const float left = centred ? x - width / 2 : x;
    // Leaves room on each side for the outline and for rounding.
    const int pad = static_cast<int>(outline) + 2;
    const int lw = static_cast<int>(width) + 2 * pad + 2;
    const int lh = static_cast<int>(size * 1.4f) + 2 * pad;
    const int lx = static_cast<int>(std::floor(left)) - pad;
    const int ly = static_cast<int>(std::floor(baseline - size)) - pad;
    Canvas layer(lw, lh);
    // lx is whole, so the text keeps its fraction: left 10.25 with pad 3 gives lx 7 and x 3.25.
    // Paint gets target coordinates back, so gradients line up with the target canvas.
    font.Draw(layer, left - lx, baseline - ly, text, size,
              [&](float px, float py) { return paint(px + lx, py + ly); }, bold);
    if (outline > 0) {
        layer.Outline(outline, outline_colour);
    }
    c.Draw(layer, lx, ly);
}

}  // namespace sorine::art
