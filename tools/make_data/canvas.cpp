/*
 * Rasterises anti-aliased shapes, glows and noise in floating point and packs the result into
 * 32-bit pictures. Pixels are stored with colour already multiplied by alpha, while colours passed
 * in are not; Blend, AddLight and Set convert on the way in, Get and ToPicture on the way out.
 * Most outlines are signed distance functions, negative inside, which Shape samples and turns into
 * coverage. Keyed, GreyMask and LumaMask start from ToPicture and rewrite its pixels. The noise
 * functions stand apart and depend on nothing but their arguments.
 */
#include "tools/make_data/canvas.h"

#include <algorithm>
#include <cmath>

namespace sorine::art {

namespace {

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Rounds to nearest, so a byte that went through Hex comes back unchanged. Truncating could lose a
// level.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    const float len2 = dx * dx + dy * dy;
    // t is the place of the nearest point along the segment. Clamping it makes distances beyond
    // the ends run to the end points, which gives Capsule its round caps. A segment of no length
    // uses t = 0 and acts as a point.
    float t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0.0f;
    t = Clamp01(t);
    const float ex = ax + t * dx - px, ey = ay + t * dy - py;
    return std::sqrt(ex * ex + ey * ey);
}

std::uint32_t HashXY(int x, int y, std::uint32_t seed) {
    // The sums wrap in unsigned arithmetic, so negative coordinates are fine and the same input
    // gives the same noise on every run.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

}  // namespace

// The top byte is alpha, so 0x00FFFFFF is fully transparent white. The colour is not multiplied by
// alpha.
Rgba Hex(std::uint32_t argb) {
    return {((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f,
            ((argb >> 24) & 0xFF) / 255.0f};
}

// Alpha is mixed as well, and t is not clamped: values outside 0 to 1 run past both colours, so
// callers limit it where that matters.
Rgba Mix(const Rgba& x, const Rgba& y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

Rgba WithAlpha(Rgba c, float a) {
    c.a = a;
    return c;
}

// Changes brightness only; alpha is kept, and factors above 1 stop at full channels.
Rgba Scale(Rgba c, float k) {
    c.r = Clamp01(c.r * k);
    c.g = Clamp01(c.g * k);
    c.b = Clamp01(c.b * k);
    return c;
}

// The width is widened before the product, so the pixel count is not computed in int. Sizes must
// not be negative.
Canvas::Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * h) {}

// Lays c over the pixel. Half-transparent white on an empty pixel stores 0.5 in all four channels,
// and Get divides that back to white at alpha 0.5. Points off the canvas are ignored, which lets
// shapes hang over the edges.
void Canvas::Blend(int x, int y, const Rgba& c, float coverage) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) {
        return;
    }
    const float a = Clamp01(c.a * coverage);
    if (a <= 0) {
        return;
    }
    Rgba& d = px_[static_cast<std::size_t>(y) * w_ + x];
    d.r = c.r * a + d.r * (1 - a);
    d.g = c.g * a + d.g * (1 - a);
    d.b = c.b * a + d.b * (1 - a);
    d.a = a + d.a * (1 - a);
}

// Adds light without first dimming what is there, so overlapping glows build up to white. Alpha
// rises too, which makes light visible on an empty canvas.
void Canvas::AddLight(int x, int y, const Rgba& c, float coverage) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) {
        return;
    }
    const float a = Clamp01(c.a * coverage);
    Rgba& d = px_[static_cast<std::size_t>(y) * w_ + x];
    d.r = std::min(1.0f, d.r + c.r * a);
    d.g = std::min(1.0f, d.g + c.g * a);
    d.b = std::min(1.0f, d.b + c.b * a);
    d.a = std::min(1.0f, d.a + a);
    // Keep premultiplied colour within its alpha.
    d.r = std::min(d.r, d.a);
    d.g = std::min(d.g, d.a);
    d.b = std::min(d.b, d.a);
}

// Has no bounds check, so the caller must stay on the canvas. An empty pixel returns zeros rather
// than dividing by zero.
Rgba Canvas::Get(int x, int y) const {
    const Rgba& p = px_[static_cast<std::size_t>(y) * w_ + x];
    if (p.a <= 0) {
        return {0, 0, 0, 0};
    }
    return {p.r / p.a, p.g / p.a, p.b / p.a, p.a};
}

// Replaces the pixel, alpha included, where Blend would mix with it. The coordinates must be on
// the canvas.
void Canvas::Set(int x, int y, const Rgba& c) {
    px_[static_cast<std::size_t>(y) * w_ + x] = {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
}

void Canvas::Clear(const Rgba& c) {
    for (int y = 0; y < h_; ++y) {
        for (int x = 0; x < w_; ++x) {
            Set(x, y, c);
        }
    }
}

void Canvas::Shape(float x0, float y0, float x1, float y1, const std::function<float(float, float)>& sdf,
                   const Paint& paint, float soft, bool additive) {
    // The box is widened by the soft edge and one pixel, then clipped, so sdf is not run over the
    // whole canvas and edge pixels are not cut off. The caller's box must enclose the shape.
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0 - soft - 1)));
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0 - soft - 1)));
    const int ix1 = std::min(w_ - 1, static_cast<int>(std::ceil(x1 + soft + 1)));
    const int iy1 = std::min(h_ - 1, static_cast<int>(std::ceil(y1 + soft + 1)));
    for (int y = iy0; y <= iy1; ++y) {
        for (int x = ix0; x <= ix1; ++x) {
            const float fx = x + 0.5f, fy = y + 0.5f;
            const float d = sdf(fx, fy);
            // With soft = 1, a distance of -0.5 gives full coverage, 0 gives half and 0.5 gives
            // none. soft is a divisor and must be above zero; larger values blur the edge evenly
            // to both sides.
            const float cov = Clamp01(0.5f - d / soft);
            if (cov <= 0) {
                continue;
            }
            const Rgba c = paint(fx, fy);
            if (additive) {
                AddLight(x, y, c, cov);
            } else {
                Blend(x, y, c, cov);
            }
        }
    }
}

void Canvas::Disc(float cx, float cy, float r, const Rgba& c) {
    Shape(cx - r, cy - r, cx + r, cy + r, [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; }, Solid(c));
}

void Canvas::Ring(float cx, float cy, float r, float width, const Rgba& c) {
    // The width is split across the radius: r 120 and width 3 cover 118.5 to 121.5, so the box
    // needs the outer value.
    const float o = r + width / 2;
    Shape(cx - o, cy - o, cx + o, cy + o,
          [=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - width / 2; }, Solid(c));
}

void Canvas::EllipsePaint(float cx, float cy, float rx, float ry, const Paint& p) {
    const float m = std::min(rx, ry);
    Shape(cx - rx, cy - ry, cx + rx, cy + ry,
          [=](float x, float y) {
              // This is an estimate of the distance, exact for a circle. With rx 20 and ry 10, a
              // point 1 pixel beyond the long end gives 0.05 * 10 = 0.5, so the edge is softer
              // there. Neither radius may be zero.
              const float u = (x - cx) / rx, v = (y - cy) / ry;
              return (std::sqrt(u * u + v * v) - 1.0f) * m;
          },
          p);
}

void Canvas::Ellipse(float cx, float cy, float rx, float ry, const Rgba& c) { EllipsePaint(cx, cy, rx, ry, Solid(c)); }

void Canvas::Capsule(float x0, float y0, float x1, float y1, float r, const Rgba& c) {
    Shape(std::min(x0, x1) - r, std::min(y0, y1) - r, std::max(x0, x1) + r, std::max(y0, y1) + r,
          [=](float x, float y) { return SegmentDistance(x, y, x0, y0, x1, y1) - r; }, Solid(c));
}

void Canvas::Line(float x0, float y0, float x1, float y1, float width, const Rgba& c) {
    // The round caps extend the line by half its width beyond both end points.
    Capsule(x0, y0, x1, y1, width / 2, c);
}

void Canvas::RoundRect(float x0, float y0, float x1, float y1, float radius, const Paint& p) {
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    // Half sizes of the inner box that is left once the radius is taken off. The radius should not
    // exceed half the shorter side, or these turn negative.
    const float hx = (x1 - x0) / 2 - radius, hy = (y1 - y0) / 2 - radius;
    Shape(x0, y0, x1, y1,
          [=](float x, float y) {
              const float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
              const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
              // The first term measures outside the inner box, the second inside it. At the centre
              // of a 20 by 10 box with radius 2, q is (-8, -3), so the result is 0 - 3 - 2 = -5,
              // the depth to the nearest side.
              return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0f) - radius;
          },
          p);
}

void Canvas::Rect(float x0, float y0, float x1, float y1, const Rgba& c) { RoundRect(x0, y0, x1, y1, 0.0f, Solid(c)); }

void Canvas::Polygon(const std::vector<Point>& pts, const Paint& p) {
    // Fewer than three points enclose no area, and the code below reads pts[0].
    if (pts.size() < 3) {
        return;
    }
    float x0 = pts[0].x, x1 = x0, y0 = pts[0].y, y1 = y0;
    for (const Point& q : pts) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    Shape(x0, y0, x1, y1,
          [&pts](float x, float y) {
              float d = 1e9f;
              bool inside = false;
              // j trails i and starts at the last point, so the closing edge is included without
              // repeating the first point.
              for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                  const Point& a = pts[i];
                  const Point& b = pts[j];
                  d = std::min(d, SegmentDistance(x, y, a.x, a.y, b.x, b.y));
                  // Counts the edges crossed to the right of the point; an odd count means inside,
                  // whatever the direction of the points. The first test drops horizontal edges,
                  // so the division by b.y - a.y cannot hit zero.
                  if (((a.y > y) != (b.y > y)) && (x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)) {
                      inside = !inside;
                  }
              }
              return inside ? -d : d;
          },
          p);
}

void Canvas::Polygon(const std::vector<Point>& pts, const Rgba& c) { Polygon(pts, Solid(c)); }

void Canvas::Glow(float cx, float cy, float r, const Rgba& c, float power, bool additive) {
    const int ix0 = std::max(0, static_cast<int>(cx - r)), ix1 = std::min(w_ - 1, static_cast<int>(cx + r) + 1);
    const int iy0 = std::max(0, static_cast<int>(cy - r)), iy1 = std::min(h_ - 1, static_cast<int>(cy + r) + 1);
    for (int y = iy0; y <= iy1; ++y) {
        for (int x = ix0; x <= ix1; ++x) {
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / r;
            if (d >= 1) {
                continue;
            }
            // Fades from the centre to nothing at r, which must be above zero. With power 2,
            // halfway out gives 0.5 * 0.5 = 0.25; a higher power gathers the light in the middle.
            const float k = std::pow(1 - d, power);
            if (additive) {
                AddLight(x, y, c, k);
            } else {
                Blend(x, y, c, k);
            }
        }
    }
}

// Blends rather than replaces, so a translucent paint tints what is already drawn. Clear is the
// one that overwrites.
void Canvas::Fill(const Paint& p) {
    for (int y = 0; y < h_; ++y) {
        for (int x = 0; x < w_; ++x) {
            Blend(x, y, p(x + 0.5f, y + 0.5f), 1.0f);
        }
    }
}

// Lays src over this canvas with its corner at (dx, dy), skipping what falls outside. src should
// be another canvas, since with an offset this loop would read pixels it has already changed.
void Canvas::Draw(const Canvas& src, int dx, int dy, float opacity) {
    for (int y = 0; y < src.h_; ++y) {
        for (int x = 0; x < src.w_; ++x) {
            const Rgba& s = src.px_[static_cast<std::size_t>(y) * src.w_ + x];
            const int tx = x + dx, ty = y + dy;
            if (s.a <= 0 || tx < 0 || ty < 0 || tx >= w_ || ty >= h_) {
                continue;
            }
            Rgba& d = px_[static_cast<std::size_t>(ty) * w_ + tx];
            const float a = s.a * opacity;
            // The source colour already contains its alpha, so it is scaled by opacity alone.
            // Multiplying by a would darken soft edges.
            d.r = s.r * opacity + d.r * (1 - a);
            d.g = s.g * opacity + d.g * (1 - a);
            d.b = s.b * opacity + d.b * (1 - a);
            d.a = a + d.a * (1 - a);
        }
    }
}

void Canvas::Outline(float width, const Rgba& c) {
    const int r = static_cast<int>(std::ceil(width));
    // The grown alpha is collected in a separate buffer before any pixel changes; writing in place
    // would let the outline grow from itself.
    std::vector<float> grown(px_.size(), 0.0f);
    for (int y = 0; y < h_; ++y) {
        for (int x = 0; x < w_; ++x) {
            float best = 0;
            for (int oy = -r; oy <= r; ++oy) {
                for (int ox = -r; ox <= r; ++ox) {
                    const int sx = x + ox, sy = y + oy;
                    if (sx < 0 || sy < 0 || sx >= w_ || sy >= h_) {
                        continue;
                    }
                    const float dist = std::sqrt(static_cast<float>(ox * ox + oy * oy));
                    // Full strength up to width - 0.5, then a fade over one pixel: with width 2, a
                    // neighbour at distance 1 counts fully and one at distance 2 by half.
                    const float fall = Clamp01(width + 0.5f - dist);
                    best = std::max(best, px_[static_cast<std::size_t>(sy) * w_ + sx].a * fall);
                }
            }
            grown[static_cast<std::size_t>(y) * w_ + x] = best;
        }
    }
    for (std::size_t i = 0; i < px_.size(); ++i) {
        Rgba& d = px_[i];
        // The outline goes under the drawing: it fills only the share of the pixel that is still
        // open, so opaque pixels do not change.
        const float under = grown[i] * c.a * (1 - d.a);
        d.r += c.r * under;
        d.g += c.g * under;
        d.b += c.b * under;
        d.a += under;
    }
}

tools::Picture Canvas::ToPicture() const {
    tools::Picture p(w_, h_);
    for (std::size_t i = 0; i < px_.size(); ++i) {
        const Rgba& s = px_[i];
        const float a = Clamp01(s.a);
        // Divides the alpha back out, because the packed ARGB pixel holds plain colour. Empty
        // pixels become all zero.
        const float k = a > 0 ? 1.0f / a : 0.0f;
        p.pixels[i] = static_cast<std::uint32_t>(ToByte(a)) << 24 | static_cast<std::uint32_t>(ToByte(s.r * k)) << 16 |
                      static_cast<std::uint32_t>(ToByte(s.g * k)) << 8 | ToByte(s.b * k);
    }
    return p;
}

float Noise(float x, float y, std::uint32_t seed) {
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    const float fx = x - ix, fy = y - iy;
    // Takes the low 16 bits as a value from 0 to 1 for a lattice corner. Neighbouring cells ask
    // for the same corners, so they meet without a seam.
    auto v = [&](int a, int b) { return (HashXY(a, b, seed) & 0xFFFF) / 65535.0f; };
    // This easing is flat at 0 and 1, so the slope does not jump at cell borders as it would with
    // straight interpolation.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float top = v(ix, iy) + (v(ix + 1, iy) - v(ix, iy)) * sx;
    const float bottom = v(ix, iy + 1) + (v(ix + 1, iy + 1) - v(ix, iy + 1)) * sx;
    return top + (bottom - top) * sy;
}

float Fbm(float x, float y, std::uint32_t seed, int octaves) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += Noise(x, y, seed + static_cast<std::uint32_t>(o) * 31u) * amp;
        norm += amp;
        x *= 2.03f;
        y *= 2.03f;
        amp *= 0.5f;
    }
    // Dividing by the summed weights keeps the result within 0 to 1: three octaves weigh 0.5 +
    // 0.25 + 0.125 = 0.875. At least one octave is needed, or this divides zero by zero.
    return sum / norm;
}

float TileFbm(float x, float y, std::uint32_t seed, int period, int octaves) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
        const float fx = x - ix, fy = y - iy;
        auto v = [&](int a, int b) {
            // The second modulo handles negative cells: with period 4, -1 % 4 is -1, and adding 4
            // gives cell 3. period must be above zero.
            a = ((a % period) + period) % period;
            b = ((b % period) + period) % period;
            return (HashXY(a, b, seed + static_cast<std::uint32_t>(o) * 31u) & 0xFFFF) / 65535.0f;
        };
        const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
        const float top = v(ix, iy) + (v(ix + 1, iy) - v(ix, iy)) * sx;
        const float bottom = v(ix, iy + 1) + (v(ix + 1, iy + 1) - v(ix, iy + 1)) * sx;
        sum += (top + (bottom - top) * sy) * amp;
        norm += amp;
        // The scale is exactly 2, not 2.03 as in Fbm, and period doubles with it. Otherwise the
        // finer octaves would no longer repeat where the first one does.
        x *= 2;
        y *= 2;
        period *= 2;
        amp *= 0.5f;
    }
    return sum / norm;
}

Paint VGradient(float y0, float y1, const Rgba& top, const Rgba& bottom) {
    // Beyond y0 and y1 the end colours continue flat. The two must differ, as their difference is
    // the divisor.
    return [=](float, float y) { return Mix(top, bottom, Clamp01((y - y0) / (y1 - y0))); };
}

Paint Solid(const Rgba& c) {
    return [c](float, float) { return c; };
}

// Gives pictures with no alpha channel a cut-out ground: pixels under half coverage become the
// key, pure green, and the rest become opaque.
tools::Picture Keyed(const Canvas& c) {
    tools::Picture p = c.ToPicture();
    for (std::uint32_t& px : p.pixels) {
        const std::uint32_t a = px >> 24;
        if (a < 128) {
            px = 0xFF00FF00u;
            continue;
        }
        // Partly covered pixels darken a little (toward the outlines), never toward the key.
        const std::uint32_t k = 102 + a * 153 / 255;
        // Alpha 255 gives k = 255 and leaves the colour alone; alpha 128 gives 102 + 76 = 178, so
        // a full channel drops to 178.
        auto ch = [&](int shift) { return ((px >> shift) & 0xFF) * k / 255; };
        std::uint32_t r = ch(16), g = ch(8), b = ch(0);
        if (r == 0 && g == 255 && b == 0) {
            // Artwork that is exactly the key colour would vanish with the ground, so it moves one
            // level away.
            g = 254;
        }
        px = 0xFF000000u | r << 16 | g << 8 | b;
    }
    return p;
}

// Copies alpha into all three channels and drops the colour, so an ink outline comes out as bright
// as the white letters.
tools::Picture GreyMask(const Canvas& c) {
    tools::Picture p = c.ToPicture();
    for (std::uint32_t& px : p.pixels) {
        const std::uint32_t a = px >> 24;
        px = 0xFF000000u | a << 16 | a << 8 | a;
    }
    return p;
}

tools::Picture LumaMask(const Canvas& c) {
    tools::Picture p = c.ToPicture();
    for (std::uint32_t& px : p.pixels) {
        const std::uint32_t a = px >> 24;
        const std::uint32_t r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
        // The weights add up to 10, so opaque white stays 255 while opaque red gives 765 / 10 =
        // 76. Multiplying by alpha makes transparent areas black.
        const std::uint32_t l = (r * 3 + g * 6 + b) / 10 * a / 255;
        px = 0xFF000000u | l << 16 | l << 8 | l;
    }
    return p;
}

}  // namespace sorine::art
