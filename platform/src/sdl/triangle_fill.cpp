#include "platform/src/sdl/triangle_fill.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <system_error>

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
    Stepper() : q(0), r(0), dq(0), dr(0), d(1) {}
    // From n, with the step's quotient and remainder worked out before.
    Stepper(std::int64_t n, std::int64_t step_q, std::int64_t step_r, std::int64_t divisor)
        : dq(step_q), dr(step_r), d(divisor) {
        q = FloorDiv(n, d);
        r = n - q * d;
    }
    // Without a branch: along a slanted row the carries come in no pattern a predictor learns.
    void Advance() {
        r += dr;
        const std::int64_t carry = r >= d ? 1 : 0;
        q += dq + carry;
        r -= d & -carry;
    }
};

// The texel under a pixel and the next ones along the row, in 32 bits: the offset
// v * pitch + u and the two remainders of the divisions by the area (area < 2^31).
struct Walk {
    std::uint32_t offset;
    std::uint32_t ur, vr;
};

// What stays the same along every row of a triangle.
struct WalkSteps {
    std::uint32_t udr, vdr;  // remainder steps per pixel, below the area
    std::uint32_t step;      // whole texels per pixel, as an offset
    std::uint32_t pitch;
    std::uint32_t area;
#if defined(__SSE2__)
    // Four pixels side by side (area < 2^29, so sums of four remainders stay below 2^31):
    // the first four pixels' remainder and offset steps from the row's first, and the steps
    // of four pixels.
    __m128i udr_lanes, vdr_lanes, step_lanes;
    __m128i udr4, vdr4, step4;
    __m128i area_lanes, area_less_one, pitch_lanes;
    __m128i colour;  // 16-bit lanes in pixel byte order (b, g, r, a), twice
#endif
};

inline void Advance(Walk& w, const WalkSteps& s) {
    w.ur += s.udr;
    w.vr += s.vdr;
    const std::uint32_t cu = w.ur >= s.area ? 1u : 0u;
    const std::uint32_t cv = w.vr >= s.area ? 1u : 0u;
    w.ur -= s.area & (0u - cu);
    w.vr -= s.area & (0u - cv);
    w.offset += s.step + cu + (s.pitch & (0u - cv));
}

// floor(n / d) and the remainder for 0 <= n < 2^47 and 0 < d < 2^31, without a division: the
// quotient through the reciprocal is off by at most one, which the remainder shows.
void DivideNear(std::int64_t n, std::int64_t d, double inverse, std::int64_t& q, std::int64_t& r) {
    q = static_cast<std::int64_t>(static_cast<double>(n) * inverse);
    r = n - q * d;
    if (r < 0) {
        --q;
        r += d;
    } else if (r >= d) {
        ++q;
        r -= d;
    }
}

struct Colour {
    unsigned r, g, b, a;
};

// One pixel blended as SDL blends: the texel times the colour, alpha premultiplied for blend
// and add, each step divided by 255 with truncation.
template <FillBlend kBlend, bool kModColour, bool kModAlpha>
inline std::uint32_t BlendPixel(std::uint32_t t, std::uint32_t o, const Colour& c) {
    constexpr bool kPremultiply = kBlend == FillBlend::kBlend || kBlend == FillBlend::kAdd;
    unsigned sa = t >> 24;
    if constexpr (kModAlpha) {
        sa = sa * c.a / 255;
    }
    if constexpr (kPremultiply) {
        if (sa == 0) {
            return o;  // adds nothing and keeps the pixel, alpha included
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
    return da << 24 | dr << 16 | dg << 8 | db;
}

// One row's run of covered pixels, a pixel at a time.
template <FillBlend kBlend, bool kModColour, bool kModAlpha>
inline void SpanScalar(std::uint32_t* out, int n, const std::uint32_t* texels, Walk w, const WalkSteps& steps,
                      const Colour& c) {
    for (int k = 0; k < n; ++k, Advance(w, steps)) {
        out[k] = BlendPixel<kBlend, kModColour, kModAlpha>(texels[w.offset], out[k], c);
    }
}

#if defined(__SSE2__)
// Four pixels at once, channel by channel in 16-bit lanes: the same products and the same
// truncating divisions as BlendPixel. A transparent texel needs no skipping here: with
// premultiplied alpha it leaves the pixel as it was.
template <FillBlend kBlend, bool kMod>
inline __m128i Blend4(__m128i t, __m128i d, __m128i colour) {
    const __m128i zero = _mm_setzero_si128();
    __m128i lo = _mm_unpacklo_epi8(t, zero);
    __m128i hi = _mm_unpackhi_epi8(t, zero);
    if constexpr (kMod) {
        lo = DivideBy255(_mm_mullo_epi16(lo, colour));
        hi = DivideBy255(_mm_mullo_epi16(hi, colour));
    }
    if constexpr (kBlend == FillBlend::kNone) {
        return _mm_packus_epi16(lo, hi);
    } else {
        const __m128i alpha_lanes = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
        const __m128i dlo = _mm_unpacklo_epi8(d, zero);
        const __m128i dhi = _mm_unpackhi_epi8(d, zero);
        if constexpr (kBlend == FillBlend::kMod) {
            // The pixel's alpha stays: times 255, over 255.
            lo = _mm_or_si128(lo, alpha_lanes);
            hi = _mm_or_si128(hi, alpha_lanes);
            return _mm_packus_epi16(DivideBy255(_mm_mullo_epi16(lo, dlo)), DivideBy255(_mm_mullo_epi16(hi, dhi)));
        } else {
            const __m128i alo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(lo, 0xFF), 0xFF);
            const __m128i ahi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(hi, 0xFF), 0xFF);
            const __m128i colour_lanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
            // Premultiplied; the alpha lane times 255 keeps the alpha.
            lo = DivideBy255(_mm_mullo_epi16(lo, _mm_or_si128(_mm_and_si128(alo, colour_lanes), alpha_lanes)));
            hi = DivideBy255(_mm_mullo_epi16(hi, _mm_or_si128(_mm_and_si128(ahi, colour_lanes), alpha_lanes)));
            if constexpr (kBlend == FillBlend::kAdd) {
                // The pixel's alpha stays: nothing is added to it. Saturating bytes: min(255, s + d).
                const __m128i s = _mm_and_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32(0x00FFFFFF));
                return _mm_adds_epu8(d, s);
            } else {
                const __m128i full = _mm_set1_epi16(255);
                const __m128i rlo = _mm_add_epi16(lo, DivideBy255(_mm_mullo_epi16(_mm_sub_epi16(full, alo), dlo)));
                const __m128i rhi = _mm_add_epi16(hi, DivideBy255(_mm_mullo_epi16(_mm_sub_epi16(full, ahi), dhi)));
                return _mm_packus_epi16(rlo, rhi);
            }
        }
    }
}

// x - area for each lane at or past the area (below 2^31, so signed comparisons hold), and the
// lanes taken as -1.
inline __m128i Wrap(__m128i& x, __m128i area, __m128i area_less_one) {
    const __m128i past = _mm_cmpgt_epi32(x, area_less_one);
    x = _mm_sub_epi32(x, _mm_and_si128(past, area));
    return past;
}

inline __m128i Gather(const std::uint32_t* texels, __m128i offsets) {
    alignas(16) std::uint32_t at[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(at), offsets);
    return _mm_setr_epi32(static_cast<int>(texels[at[0]]), static_cast<int>(texels[at[1]]),
                          static_cast<int>(texels[at[2]]), static_cast<int>(texels[at[3]]));
}

// Only the first `count` lanes: the others' positions lie past the row, maybe off the texture.
inline __m128i GatherFirst(const std::uint32_t* texels, __m128i offsets, int count) {
    alignas(16) std::uint32_t at[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(at), offsets);
    alignas(16) std::uint32_t t[4] = {0, 0, 0, 0};
    for (int i = 0; i < count; ++i) {
        t[i] = texels[at[i]];
    }
    return _mm_setr_epi32(static_cast<int>(t[0]), static_cast<int>(t[1]), static_cast<int>(t[2]), 0);
}

// Four pixels' texel positions walked side by side, the texels fetched one by one (their
// positions are not linear in memory), blended four at a time.
template <FillBlend kBlend, bool kModColour, bool kModAlpha>
inline void SpanWide(std::uint32_t* out, int n, const std::uint32_t* texels, Walk w, const WalkSteps& s) {
    constexpr bool kMod = kModColour || kModAlpha;
    const __m128i area = s.area_lanes;
    const __m128i area_less_one = s.area_less_one;
    const __m128i pitch = s.pitch_lanes;
    // The first four pixels from the first: up to three carries each.
    __m128i ur = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(w.ur)), s.udr_lanes);
    __m128i vr = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(w.vr)), s.vdr_lanes);
    __m128i offset = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(w.offset)), s.step_lanes);
    for (int c = 0; c < 3; ++c) {
        offset = _mm_sub_epi32(offset, Wrap(ur, area, area_less_one));
        offset = _mm_add_epi32(offset, _mm_and_si128(Wrap(vr, area, area_less_one), pitch));
    }
    int k = 0;
    for (; k + 4 <= n; k += 4) {
        const __m128i t = Gather(texels, offset);
        auto* at = reinterpret_cast<__m128i*>(out + k);
        _mm_storeu_si128(at, Blend4<kBlend, kMod>(t, _mm_loadu_si128(at), s.colour));
        ur = _mm_add_epi32(ur, s.udr4);
        vr = _mm_add_epi32(vr, s.vdr4);
        offset = _mm_add_epi32(offset, s.step4);
        offset = _mm_sub_epi32(offset, Wrap(ur, area, area_less_one));
        offset = _mm_add_epi32(offset, _mm_and_si128(Wrap(vr, area, area_less_one), pitch));
    }
    // The last one to three pixels: only they are read and written, never their neighbours,
    // which may belong to another thread's row.
    std::uint32_t* const rest = out + k;
    switch (n - k) {
    case 1: {
        const __m128i d = _mm_cvtsi32_si128(static_cast<int>(rest[0]));
        rest[0] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(Blend4<kBlend, kMod>(GatherFirst(texels, offset, 1), d, s.colour)));
        break;
    }
    case 2: {
        const __m128i d = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(rest));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(rest), Blend4<kBlend, kMod>(GatherFirst(texels, offset, 2), d, s.colour));
        break;
    }
    case 3: {
        const __m128i d = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(rest)),
                                             _mm_cvtsi32_si128(static_cast<int>(rest[2])));
        const __m128i r = Blend4<kBlend, kMod>(GatherFirst(texels, offset, 3), d, s.colour);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(rest), r);
        rest[2] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(r, 8)));
        break;
    }
    default: break;
    }
}
#endif

std::atomic<bool> g_wide_spans{true};

// The rows of one triangle, the span loop inlined for each blend and modulation.
template <FillBlend kBlend, bool kModColour, bool kModAlpha, bool kWide>
void FillRowsOf(const FillSurface& target, const FillTexture& texture, const FillSetup& s, int top, int bottom) {
    const std::int64_t skipped = top - s.y0;
    std::int64_t row[3];
    // Each edge bounds a row's run from one side: the first column where it holds (x step > 0)
    // or the last (x step < 0), stepped from row to row without dividing again.
    Stepper limit[3];
    for (int e = 0; e < 3; ++e) {
        row[e] = s.row[e] + skipped * s.step_y[e];
        if (s.step_x[e] != 0) {
            limit[e] = Stepper(row[e] + s.bias[e], s.limit_dq[e], s.limit_dr[e], std::abs(s.step_x[e]));
        }
    }
    const unsigned argb = s.argb;
    const Colour colour{(argb >> 16) & 255, (argb >> 8) & 255, argb & 255, argb >> 24};
    WalkSteps steps;
    steps.udr = s.udr;
    steps.vdr = s.vdr;
    steps.step = s.step;
    steps.pitch = static_cast<std::uint32_t>(texture.pitch);
    steps.area = static_cast<std::uint32_t>(s.area);
#if defined(__SSE2__)
    if constexpr (kWide) {
        const auto lanes = [](std::uint32_t x) {
            return _mm_setr_epi32(0, static_cast<int>(x), static_cast<int>(2 * x), static_cast<int>(3 * x));
        };
        steps.udr_lanes = lanes(s.udr);
        steps.vdr_lanes = lanes(s.vdr);
        steps.step_lanes = lanes(s.step);
        steps.udr4 = _mm_set1_epi32(static_cast<int>(s.udr4));
        steps.vdr4 = _mm_set1_epi32(static_cast<int>(s.vdr4));
        steps.step4 = _mm_set1_epi32(static_cast<int>(s.step4));
        steps.area_lanes = _mm_set1_epi32(s.area);
        steps.area_less_one = _mm_set1_epi32(s.area - 1);
        steps.pitch_lanes = _mm_set1_epi32(texture.pitch);
        steps.colour = _mm_set_epi16(static_cast<short>(colour.a), static_cast<short>(colour.r),
                                     static_cast<short>(colour.g), static_cast<short>(colour.b),
                                     static_cast<short>(colour.a), static_cast<short>(colour.r),
                                     static_cast<short>(colour.g), static_cast<short>(colour.b));
    }
#endif
    const double inverse = 1.0 / static_cast<double>(s.area);
    const std::int64_t width = s.x1 - s.x0;
    std::uint32_t* out = target.pixels + static_cast<std::ptrdiff_t>(top) * target.pitch + s.x0;
    for (int y = top; y < bottom; ++y, out += target.pitch) {
        std::int64_t first = 0;
        std::int64_t last = width - 1;
        for (int e = 0; e < 3; ++e) {
            if (s.step_x[e] > 0) {
                first = std::max(first, -limit[e].q);
            } else if (s.step_x[e] < 0) {
                last = std::min(last, limit[e].q);
            } else if (row[e] + s.bias[e] < 0) {
                last = first - 1;
            }
            limit[e].Advance();
        }
        const std::int64_t w0 = row[0] + first * s.step_x[0];
        const std::int64_t w1 = row[1] + first * s.step_x[1];
        row[0] += s.step_y[0];
        row[1] += s.step_y[1];
        row[2] += s.step_y[2];
        if (first > last) {
            continue;
        }
        // Covered: every edge value is at least 0 here, so both numerators are too.
        const std::int64_t nu = w0 * s.su0 + w1 * s.su1 + s.s2u_area;
        const std::int64_t nv = w0 * s.sv0 + w1 * s.sv1 + s.s2v_area;
        std::int64_t uq = 0;
        std::int64_t ur = 0;
        std::int64_t vq = 0;
        std::int64_t vr = 0;
        DivideNear(nu, s.area, inverse, uq, ur);
        DivideNear(nv, s.area, inverse, vq, vr);
        const Walk w{static_cast<std::uint32_t>(vq * texture.pitch + uq), static_cast<std::uint32_t>(ur),
                     static_cast<std::uint32_t>(vr)};
        const int n = static_cast<int>(last - first + 1);
#if defined(__SSE2__)
        // Two rows on, the run is about here: asked for early, it is in the cache by then.
        const std::uintptr_t ahead = reinterpret_cast<std::uintptr_t>(out) + 8 * static_cast<std::uintptr_t>(target.pitch);
        _mm_prefetch(reinterpret_cast<const char*>(ahead + 4 * static_cast<std::uintptr_t>(first)), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(ahead + 4 * static_cast<std::uintptr_t>(last)), _MM_HINT_T0);
        if constexpr (kWide) {
            SpanWide<kBlend, kModColour, kModAlpha>(out + first, n, texture.pixels, w, steps);
        } else
#endif
        {
            SpanScalar<kBlend, kModColour, kModAlpha>(out + first, n, texture.pixels, w, steps, colour);
        }
    }
}

using RowsFill = void (*)(const FillSurface&, const FillTexture&, const FillSetup&, int, int);

template <FillBlend kBlend, bool kModColour, bool kModAlpha> RowsFill PickWidth(bool wide) {
#if defined(__SSE2__)
    if (wide) {
        return FillRowsOf<kBlend, kModColour, kModAlpha, true>;
    }
#else
    (void)wide;
#endif
    return FillRowsOf<kBlend, kModColour, kModAlpha, false>;
}

template <FillBlend kBlend> RowsFill PickModulation(bool colour, bool alpha, bool wide) {
    if (colour) {
        return alpha ? PickWidth<kBlend, true, true>(wide) : PickWidth<kBlend, true, false>(wide);
    }
    return alpha ? PickWidth<kBlend, false, true>(wide) : PickWidth<kBlend, false, false>(wide);
}

RowsFill PickRows(FillBlend blend, bool colour, bool alpha, bool wide) {
    switch (blend) {
    case FillBlend::kNone: return PickModulation<FillBlend::kNone>(colour, alpha, wide);
    case FillBlend::kBlend: return PickModulation<FillBlend::kBlend>(colour, alpha, wide);
    case FillBlend::kAdd: return PickModulation<FillBlend::kAdd>(colour, alpha, wide);
    case FillBlend::kMod: break;
    }
    return PickModulation<FillBlend::kMod>(colour, alpha, wide);
}

constexpr float kLimit = 1 << 24;
constexpr std::int64_t kWideWalkArea = std::int64_t{1} << 29;

}  // namespace

void UseWideSpans(bool on) { g_wide_spans.store(on, std::memory_order_relaxed); }

bool PrepareTriangle(const FillSurface& target, const FillTexture& texture, const FillVertex (&corners)[3],
                     std::uint32_t argb, FillBlend blend, FillSetup& setup) {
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
    setup.x0 = setup.y0 = setup.x1 = setup.y1 = 0;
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
    // Beyond 31 bits SDL's pixels are not what its arithmetic would give in 64 (seen from an
    // area of about 2^32 on); the walk below keeps remainders below the area and texel
    // offsets in 32 bits.
    if (area > INT32_MAX || texture.width > 65535 || texture.height > 65535 ||
        static_cast<std::int64_t>(texture.pitch) * texture.height > INT32_MAX) {
        return false;
    }
    const int sign = clockwise ? 1 : -1;
    // Edge functions at the centre of the first pixel and their steps along x and y.
    const std::int64_t px = static_cast<std::int64_t>(x0) * 2 + 1;
    const std::int64_t py = static_cast<std::int64_t>(y0) * 2 + 1;
    setup.row[0] = sign * Cross(d[1], d[2], px, py);
    setup.row[1] = sign * Cross(d[2], d[0], px, py);
    setup.row[2] = sign * Cross(d[0], d[1], px, py);
    setup.step_x[0] = sign * (d[1].y - d[2].y) * 2;
    setup.step_x[1] = sign * (d[2].y - d[0].y) * 2;
    setup.step_x[2] = sign * (d[0].y - d[1].y) * 2;
    setup.step_y[0] = sign * (d[2].x - d[1].x) * 2;
    setup.step_y[1] = sign * (d[0].x - d[2].x) * 2;
    setup.step_y[2] = sign * (d[1].x - d[0].x) * 2;
    setup.bias[0] = TopLeft(d[1], d[2], clockwise) ? 0 : -1;
    setup.bias[1] = TopLeft(d[2], d[0], clockwise) ? 0 : -1;
    setup.bias[2] = TopLeft(d[0], d[1], clockwise) ? 0 : -1;
    for (int e = 0; e < 3; ++e) {
        // The edge's limit moves by step_y / |step_x| columns a row.
        const std::int32_t divisor = std::max(std::abs(setup.step_x[e]), 1);
        const std::int64_t q = FloorDiv(setup.step_y[e], divisor);
        setup.limit_dq[e] = static_cast<std::int32_t>(q);
        setup.limit_dr[e] = static_cast<std::int32_t>(setup.step_y[e] - q * divisor);
    }
    setup.su0 = s[0].x - s[2].x;
    setup.su1 = s[1].x - s[2].x;
    setup.sv0 = s[0].y - s[2].y;
    setup.sv1 = s[1].y - s[2].y;
    setup.s2u_area = static_cast<std::int32_t>(s[2].x * area);
    setup.s2v_area = static_cast<std::int32_t>(s[2].y * area);
    setup.area = static_cast<std::int32_t>(area);
    // The texel steps of one pixel and of four: whole texels (as an offset, modulo 2^32) and
    // remainders of the division by the area.
    const std::int64_t u_step = static_cast<std::int64_t>(setup.step_x[0]) * setup.su0 +
                                static_cast<std::int64_t>(setup.step_x[1]) * setup.su1;
    const std::int64_t v_step = static_cast<std::int64_t>(setup.step_x[0]) * setup.sv0 +
                                static_cast<std::int64_t>(setup.step_x[1]) * setup.sv1;
    const std::int64_t udq = FloorDiv(u_step, area);
    const std::int64_t vdq = FloorDiv(v_step, area);
    const std::int64_t udr = u_step - udq * area;
    const std::int64_t vdr = v_step - vdq * area;
    const auto pitch = static_cast<std::uint32_t>(texture.pitch);
    setup.udr = static_cast<std::uint32_t>(udr);
    setup.vdr = static_cast<std::uint32_t>(vdr);
    setup.step = static_cast<std::uint32_t>(udq) + static_cast<std::uint32_t>(vdq) * pitch;
    setup.udr4 = static_cast<std::uint32_t>(4 * udr % area);
    setup.vdr4 = static_cast<std::uint32_t>(4 * vdr % area);
    setup.step4 = 4 * setup.step + static_cast<std::uint32_t>(4 * udr / area) +
                  static_cast<std::uint32_t>(4 * vdr / area) * pitch;
    setup.argb = argb;
    setup.blend = blend;
    setup.x0 = x0;
    setup.y0 = y0;
    setup.x1 = x1;
    setup.y1 = y1;
    return true;
}

void FillRows(const FillSurface& target, const FillTexture& texture, const FillSetup& s, int top, int bottom) {
    top = std::max(top, s.y0);
    bottom = std::min(bottom, s.y1);
    if (top >= bottom) {
        return;
    }
    const bool wide = g_wide_spans.load(std::memory_order_relaxed) && s.area < kWideWalkArea;
    PickRows(s.blend, (s.argb & 0xFFFFFFu) != 0xFFFFFFu, (s.argb >> 24) != 255, wide)(target, texture, s, top, bottom);
}

bool FillTriangle(const FillSurface& target, const FillTexture& texture, const FillVertex (&corners)[3],
                  std::uint32_t argb, FillBlend blend) {
    FillSetup setup;
    if (!PrepareTriangle(target, texture, corners, argb, blend, setup)) {
        return false;
    }
    FillRows(target, texture, setup, setup.y0, setup.y1);
    return true;
}

namespace {

// Whether `ready` came true within about 50 microseconds of asking again and again.
template <typename Ready> bool SpinUntil(const Ready& ready) {
    for (int i = 0; i < 4096; ++i) {
        if (ready()) {
            return true;
        }
#if defined(__SSE2__)
        _mm_pause();
#endif
    }
    return ready();
}

}  // namespace

FillBands::FillBands(int threads) {
    for (int i = 1; i < threads; ++i) {
        try {
            workers_.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            break;  // fewer threads, or only the caller's: the same pixels
        }
    }
}

FillBands::~FillBands() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_.store(true);
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) {
        worker.join();
    }
}

void FillBands::ForEach(std::size_t count, std::size_t chunk, const Job& work) {
    if (count == 0) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        work_ = &work;
        count_ = count;
        chunk_ = std::max<std::size_t>(chunk, 1);
        next_.store(0);
        finished_.store(0);
        open_.store(true);
        job_.fetch_add(1);
    }
    if (!workers_.empty()) {
        wake_.notify_all();
    }
    Drain();
    // Done when every piece is: a worker still asleep (or not given the processor) is not
    // waited for, it finds nothing left when it comes.
    const auto done = [this] { return finished_.load() == count_; };
    if (!SpinUntil(done)) {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, done);
    }
    // No worker may still be looking at this job when the next one is set.
    open_.store(false);
    while (active_.load() != 0) {
        if (!SpinUntil([this] { return active_.load() == 0; })) {
            std::this_thread::yield();
        }
    }
    work_ = nullptr;
}

void FillBands::Fill(const FillSurface& target, const FillTexture& texture, const FillSetup* setups,
                     const FillRowRange* rows, std::size_t count) {
    int top = INT_MAX;
    int bottom = INT_MIN;
    for (std::size_t i = 0; i < count; ++i) {
        if (rows[i].bottom > rows[i].top) {
            top = std::min(top, rows[i].top);
            bottom = std::max(bottom, rows[i].bottom);
        }
    }
    if (top >= bottom) {
        return;
    }
    // Each band's triangles, in order: counted, then placed.
    const int bands = (bottom - top + kBandRows - 1) / kBandRows;
    band_start_.assign(static_cast<std::size_t>(bands) + 1, 0);
    for (std::size_t i = 0; i < count; ++i) {
        if (rows[i].bottom > rows[i].top) {
            const int last = (rows[i].bottom - 1 - top) / kBandRows;
            for (int b = (rows[i].top - top) / kBandRows; b <= last; ++b) {
                ++band_start_[static_cast<std::size_t>(b) + 1];
            }
        }
    }
    for (int b = 0; b < bands; ++b) {
        band_start_[static_cast<std::size_t>(b) + 1] += band_start_[static_cast<std::size_t>(b)];
    }
    band_members_.resize(band_start_.back());
    band_fill_.assign(band_start_.begin(), band_start_.end() - 1);
    for (std::size_t i = 0; i < count; ++i) {
        if (rows[i].bottom > rows[i].top) {
            const int last = (rows[i].bottom - 1 - top) / kBandRows;
            for (int b = (rows[i].top - top) / kBandRows; b <= last; ++b) {
                band_members_[band_fill_[static_cast<std::size_t>(b)]++] = static_cast<std::uint32_t>(i);
            }
        }
    }
    // A band's pixels are all filled by whoever takes it.
    ForEach(static_cast<std::size_t>(bands), 1, [&](std::size_t begin, std::size_t end) {
        for (std::size_t band = begin; band < end; ++band) {
            const int from = top + static_cast<int>(band) * kBandRows;
            const int to = from + kBandRows;
            const std::uint32_t* member = band_members_.data() + band_start_[band];
            const std::uint32_t* last = band_members_.data() + band_start_[band + 1];
            for (; member != last; ++member) {
                FillRows(target, texture, setups[*member], from, to);
            }
        }
    });
}

void FillBands::Work() {
    std::uint64_t seen = 0;
    for (;;) {
        // Jobs come in pairs (the setups, then the fill), so a worker keeps watching a moment
        // before it sleeps.
        const auto posted = [&] { return stop_.load() || job_.load() != seen; };
        if (!SpinUntil(posted)) {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, posted);
        }
        if (stop_.load()) {
            return;
        }
        seen = job_.load();
        // Counted in before looking: the caller closes the job, then waits for those counted.
        active_.fetch_add(1);
        if (open_.load() && job_.load() == seen) {
            Drain();
        }
        active_.fetch_sub(1);
    }
}

// Takes pieces until none is left.
void FillBands::Drain() {
    for (;;) {
        const std::size_t begin = next_.fetch_add(chunk_);
        if (begin >= count_) {
            return;
        }
        const std::size_t end = std::min(begin + chunk_, count_);
        (*work_)(begin, end);
        if (finished_.fetch_add(end - begin) + (end - begin) == count_) {
            std::lock_guard<std::mutex> lock(mutex_);
            done_.notify_one();
        }
    }
}

}  // namespace sorine::platform
