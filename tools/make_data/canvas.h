// Anti-aliased drawing for the generated pictures: shapes are signed-distance functions
// painted with straight colours or per-pixel paints onto a premultiplied float canvas.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "tools/picture.h"

namespace sorine::art {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;  // straight (not premultiplied), 0..1
};

Rgba Hex(std::uint32_t argb);
Rgba Mix(const Rgba& x, const Rgba& y, float t);
Rgba WithAlpha(Rgba c, float a);
Rgba Scale(Rgba c, float k);  // brightens or darkens rgb

using Paint = std::function<Rgba(float x, float y)>;

struct Point {
    float x, y;
};

class Canvas {
public:
    Canvas(int w, int h);
    int width() const { return w_; }
    int height() const { return h_; }

    // Source-over, or additive light, of colour c at pixel (x, y) with the given coverage.
    void Blend(int x, int y, const Rgba& c, float coverage);
    void AddLight(int x, int y, const Rgba& c, float coverage);
    Rgba Get(int x, int y) const;  // straight colour
    void Set(int x, int y, const Rgba& c);
    void Clear(const Rgba& c);

    // Shapes: `sdf` is negative inside, in pixels; the edge is smoothed over `soft` pixels.
    void Shape(float x0, float y0, float x1, float y1, const std::function<float(float, float)>& sdf,
               const Paint& paint, float soft = 1.0f, bool additive = false);

    void Disc(float cx, float cy, float r, const Rgba& c);
    void Ring(float cx, float cy, float r, float width, const Rgba& c);
    void Ellipse(float cx, float cy, float rx, float ry, const Rgba& c);
    void EllipsePaint(float cx, float cy, float rx, float ry, const Paint& p);
    void Capsule(float x0, float y0, float x1, float y1, float r, const Rgba& c);
    void RoundRect(float x0, float y0, float x1, float y1, float radius, const Paint& p);
    void Rect(float x0, float y0, float x1, float y1, const Rgba& c);
    void Polygon(const std::vector<Point>& pts, const Paint& p);
    void Polygon(const std::vector<Point>& pts, const Rgba& c);
    void Line(float x0, float y0, float x1, float y1, float width, const Rgba& c);
    // A radial glow: colour fading from the centre to nothing at r (additive or over).
    void Glow(float cx, float cy, float r, const Rgba& c, float power = 2.0f, bool additive = false);
    void Fill(const Paint& p);

    // Copies `src` onto this canvas at (dx, dy), source-over.
    void Draw(const Canvas& src, int dx, int dy, float opacity = 1.0f);
    // A dark outline of the given width around everything drawn so far (behind it).
    void Outline(float width, const Rgba& c);

    tools::Picture ToPicture() const;

private:
    int w_, h_;
    std::vector<Rgba> px_;  // premultiplied
};

// Deterministic value noise in 0..1 with smooth interpolation; `seed` picks the field.
float Noise(float x, float y, std::uint32_t seed);
float Fbm(float x, float y, std::uint32_t seed, int octaves = 4);
// Noise that repeats every `period` lattice cells in both directions (for scroll tiles).
float TileFbm(float x, float y, std::uint32_t seed, int period, int octaves = 4);

// Vertical gradient paint between two colours over [y0, y1].
Paint VGradient(float y0, float y1, const Rgba& top, const Rgba& bottom);
Paint Solid(const Rgba& c);

// Pictures for the three load options.
// Colour key: pixels with alpha >= 0.5 become opaque (a little darker where partly covered),
// the rest pure green 0xFF00FF00.
tools::Picture Keyed(const Canvas& c);
// Alpha from red: a grey mask whose level is the canvas alpha (optionally times brightness).
tools::Picture GreyMask(const Canvas& c);
// The same, from a canvas whose luminance is the mask (for pictures drawn in grey).
tools::Picture LumaMask(const Canvas& c);

}  // namespace sorine::art
