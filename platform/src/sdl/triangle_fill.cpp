#include "platform/src/sdl/triangle_fill.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace sorine::platform {
namespace {

// SDL's triangles work in fixed point with one fraction bit, from vertices cut to whole
// pixels; the edge functions are cross products of those points.
struct Point {
    int x;
    int y;
};

std::int64_t Cross(Point a, Point b, std::int64_t cx, std::int64_t cy) {
    return static_cast<std::int64_t>(b.x - a.x) * (cy - a.y) - static_cast<std::int64_t>(b.y - a.y) * (cx - a.x);
}

// The top-left rule: pixels exactly on an edge belong to the triangle only for top and left
// edges.
bool TopLeft(Point a, Point b, bool clockwise) {
    if (clockwise) {
        return (a.y == b.y && a.x < b.x) || b.y < a.y;
    }
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

std::int64_t FloorDiv(std::int64_t n, std::int64_t d) {  // d > 0
    const std::int64_t q = n / d;
    return (n % d != 0 && n < 0) ? q - 1 : q;
}

// Steps floor(n / d) along a row: n grows by a fixed amount per pixel, d > 0, n >= 0 where used.
struct Stepper {
    std::int64_t q, r, dq, dr, d;
    Stepper(std::int64_t n, std::int64_t step, std::int64_t divisor) : d(divisor) {
        q = FloorDiv(n, d);
        r = n - q * d;
        dq = FloorDiv(step, d);
        dr = step - dq * d;
    }
    // Without a branch: along a slanted row the carries come in no pattern a predictor learns.
    void Advance() {
        r += dr;
        const std::int64_t carry = r >= d ? 1 : 0;
        q += dq + carry;
        r -= d & -carry;
    }
};

struct Colour {
    unsigned r, g, b, a;
};

// One row's run of covered pixels, blended as SDL blends: the texel times the colour, alpha
// premultiplied for blend and add, each step divided by 255 with truncation.
template <FillBlend kBlend, bool kModColour, bool kModAlpha>
void FillSpan(std::uint32_t* out, std::int64_t first, std::int64_t last, Stepper u, Stepper v,
              const FillTexture& texture, const Colour& c) {
    constexpr bool kPremultiply = kBlend == FillBlend::kBlend || kBlend == FillBlend::kAdd;
    for (std::int64_t k = first; k <= last; ++k, u.Advance(), v.Advance()) {
        const std::uint32_t t = texture.pixels[v.q * texture.pitch + u.q];
        unsigned sa = t >> 24;
        if constexpr (kModAlpha) {
            sa = sa * c.a / 255;
        }
        if constexpr (kPremultiply) {
            if (sa == 0) {
                continue;  // adds nothing and keeps the pixel, alpha included
            }
        }
        unsigned sr = (t >> 16) & 255;
        unsigned sg = (t >> 8) & 255;
        unsigned sb = t & 255;
        if constexpr (kModColour) {
            sr = sr * c.r / 255;
            sg = sg * c.g / 255;
            sb = sb * c.b / 255;
        }
        if constexpr (kPremultiply) {
            // SDL premultiplies only below 255; at 255 the product gives the same bytes.
            sr = sr * sa / 255;
            sg = sg * sa / 255;
            sb = sb * sa / 255;
        }
        std::uint32_t& o = out[k];
        unsigned dr = (o >> 16) & 255;
        unsigned dg = (o >> 8) & 255;
        unsigned db = o & 255;
        unsigned da = o >> 24;
        if constexpr (kBlend == FillBlend::kNone) {
            dr = sr;
            dg = sg;
            db = sb;
            da = sa;
        } else if constexpr (kBlend == FillBlend::kBlend) {
            dr = sr + (255 - sa) * dr / 255;
            dg = sg + (255 - sa) * dg / 255;
            db = sb + (255 - sa) * db / 255;
            da = sa + (255 - sa) * da / 255;
        } else if constexpr (kBlend == FillBlend::kAdd) {
            dr = std::min(255u, sr + dr);
            dg = std::min(255u, sg + dg);
            db = std::min(255u, sb + db);
        } else {
            dr = sr * dr / 255;
            dg = sg * dg / 255;
            db = sb * db / 255;
        }
        o = da << 24 | dr << 16 | dg << 8 | db;
    }
}

using SpanFill = void (*)(std::uint32_t*, std::int64_t, std::int64_t, Stepper, Stepper, const FillTexture&,
                          const Colour&);

template <FillBlend kBlend> SpanFill PickModulation(bool colour, bool alpha) {
    if (colour) {
        return alpha ? FillSpan<kBlend, true, true> : FillSpan<kBlend, true, false>;
    }
    return alpha ? FillSpan<kBlend, false, true> : FillSpan<kBlend, false, false>;
}

SpanFill PickSpan(FillBlend blend, bool colour, bool alpha) {
    switch (blend) {
    case FillBlend::kNone: return PickModulation<FillBlend::kNone>(colour, alpha);
    case FillBlend::kBlend: return PickModulation<FillBlend::kBlend>(colour, alpha);
    case FillBlend::kAdd: return PickModulation<FillBlend::kAdd>(colour, alpha);
    case FillBlend::kMod: break;
    }
    return PickModulation<FillBlend::kMod>(colour, alpha);
}

constexpr float kLimit = 1 << 24;

}  // namespace

bool FillTriangle(const FillSurface& target, const FillTexture& texture, const FillVertex (&corners)[3],
                  std::uint32_t argb, FillBlend blend) {
    Point d[3];
    Point s[3];
    for (int i = 0; i < 3; ++i) {
        const FillVertex& c = corners[i];
        if (!(std::fabs(c.x) < kLimit && std::fabs(c.y) < kLimit && c.u >= 0.0f && c.v >= 0.0f &&
              c.u <= 1.0f && c.v <= 1.0f)) {
            return false;
        }
        d[i] = Point{static_cast<int>(c.x) * 2, static_cast<int>(c.y) * 2};
        s[i] = Point{static_cast<int>(c.u * static_cast<float>(texture.width)),
                     static_cast<int>(c.v * static_cast<float>(texture.height))};
    }
    std::int64_t area = Cross(d[0], d[1], d[2].x, d[2].y);
    if (area == 0) {
        return true;  // nothing to cover, as with SDL
    }
    // Texel coordinates reach the largest one only up to it, not past it.
    const int max_u = std::max({s[0].x, s[1].x, s[2].x});
    const int max_v = std::max({s[0].y, s[1].y, s[2].y});
    if (max_u > std::min({s[0].x, s[1].x, s[2].x})) {
        for (Point& p : s) {
            p.x -= p.x == max_u ? 1 : 0;
        }
    }
    if (max_v > std::min({s[0].y, s[1].y, s[2].y})) {
        for (Point& p : s) {
            p.y -= p.y == max_v ? 1 : 0;
        }
    }
    for (const Point& p : s) {
        if (p.x < 0 || p.y < 0 || p.x >= texture.width || p.y >= texture.height) {
            return false;
        }
    }
    // The bounding box in whole pixels, clipped to the target.
    const int min_x = std::min({d[0].x, d[1].x, d[2].x});
    const int min_y = std::min({d[0].y, d[1].y, d[2].y});
    const int box_x = min_x >> 1;
    const int box_y = min_y >> 1;
    const int box_w = (std::max({d[0].x, d[1].x, d[2].x}) - min_x) >> 1;
    const int box_h = (std::max({d[0].y, d[1].y, d[2].y}) - min_y) >> 1;
    const int x0 = std::max(box_x, 0);
    const int y0 = std::max(box_y, 0);
    const int x1 = std::min(box_x + box_w, target.width);
    const int y1 = std::min(box_y + box_h, target.height);
    if (x1 <= x0 || y1 <= y0) {
        return true;
    }
    const bool clockwise = area > 0;
    area = std::llabs(area);
    // SDL keeps the last corner's texel position times the area in 32 bits; where that
    // would not fit, its arithmetic is its own and it draws the triangle itself.
    if (static_cast<std::int64_t>(std::max(s[2].x, s[2].y)) * area > INT32_MAX) {
        return false;
    }
    const int sign = clockwise ? 1 : -1;
    // Edge functions at the centre of the first pixel and their steps along x and y.
    const std::int64_t px = static_cast<std::int64_t>(x0) * 2 + 1;
    const std::int64_t py = static_cast<std::int64_t>(y0) * 2 + 1;
    std::int64_t row[3] = {sign * Cross(d[1], d[2], px, py), sign * Cross(d[2], d[0], px, py),
                           sign * Cross(d[0], d[1], px, py)};
    const std::int64_t step_x[3] = {sign * static_cast<std::int64_t>(d[1].y - d[2].y) * 2,
                                    sign * static_cast<std::int64_t>(d[2].y - d[0].y) * 2,
                                    sign * static_cast<std::int64_t>(d[0].y - d[1].y) * 2};
    const std::int64_t step_y[3] = {sign * static_cast<std::int64_t>(d[2].x - d[1].x) * 2,
                                    sign * static_cast<std::int64_t>(d[0].x - d[2].x) * 2,
                                    sign * static_cast<std::int64_t>(d[1].x - d[0].x) * 2};
    const int bias[3] = {TopLeft(d[1], d[2], clockwise) ? 0 : -1, TopLeft(d[2], d[0], clockwise) ? 0 : -1,
                         TopLeft(d[0], d[1], clockwise) ? 0 : -1};
    const std::int64_t su0 = s[0].x - s[2].x;
    const std::int64_t su1 = s[1].x - s[2].x;
    const std::int64_t sv0 = s[0].y - s[2].y;
    const std::int64_t sv1 = s[1].y - s[2].y;
    const std::int64_t u_step = step_x[0] * su0 + step_x[1] * su1;
    const std::int64_t v_step = step_x[0] * sv0 + step_x[1] * sv1;

    const Colour colour{(argb >> 16) & 255, (argb >> 8) & 255, argb & 255, argb >> 24};
    const SpanFill span = PickSpan(blend, (argb & 0xFFFFFFu) != 0xFFFFFFu, (argb >> 24) != 255);

    // Each edge bounds a row's run from one side: the first column where it holds (x step > 0)
    // or the last (x step < 0), stepped from row to row without dividing again.
    Stepper limit[3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    for (int e = 0; e < 3; ++e) {
        if (step_x[e] != 0) {
            limit[e] = Stepper(row[e] + bias[e], step_y[e], std::llabs(step_x[e]));
        }
    }
    for (int y = y0; y < y1; ++y, row[0] += step_y[0], row[1] += step_y[1], row[2] += step_y[2]) {
        std::int64_t first = 0;
        std::int64_t last = x1 - x0 - 1;
        for (int e = 0; e < 3; ++e) {
            if (step_x[e] > 0) {
                first = std::max(first, -limit[e].q);
            } else if (step_x[e] < 0) {
                last = std::min(last, limit[e].q);
            } else if (row[e] + bias[e] < 0) {
                last = first - 1;
            }
            limit[e].Advance();
        }
        if (first > last) {
            continue;
        }
        const std::int64_t w0 = row[0] + first * step_x[0];
        const std::int64_t w1 = row[1] + first * step_x[1];
        Stepper u(w0 * su0 + w1 * su1 + s[2].x * area, u_step, area);
        Stepper v(w0 * sv0 + w1 * sv1 + s[2].y * area, v_step, area);
        std::uint32_t* out = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch + x0;
        span(out, first, last, u, v, texture, colour);
    }
    return true;
}

}  // namespace sorine::platform
