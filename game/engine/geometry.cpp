#include "game/engine/geometry.h"

#include "game/engine/math_tables.h"

namespace {

// The sign of the 32-bit difference, taken in unsigned arithmetic so that it wraps instead of
// overflowing; that wrap is what the comparison always meant for far-apart values.
bool Below(LONG a, LONG b) {
    auto diff = static_cast<std::uint32_t>(b) - static_cast<std::uint32_t>(a);
    return static_cast<std::int32_t>(diff) > 0;
}

}  // namespace

int RectsOverlap(const RECT& a, const RECT& b) {
    return (Below(b.top, a.bottom) && Below(a.top, b.bottom) && Below(a.left, b.right) &&
            Below(b.left, a.right))
               ? 1
               : 0;
}

bool SegmentsIntersect(const Segment& a, const Segment& b) {
    float f1 = (b.x2 - a.x1) * (b.y2 - a.y2) - (b.x2 - a.x2) * (b.y2 - a.y1);
    float f2 = (b.x1 - a.x1) * (b.y1 - a.y2) - (b.x1 - a.x2) * (b.y1 - a.y1);
    if (f1 * f2 > 0.0f) {
        return false;
    }
    float g = (a.x2 - b.x1) * (a.y2 - b.y2) - (a.x2 - b.x2) * (a.y2 - b.y1);
    float h = (a.x1 - b.x1) * (a.y1 - b.y2) - (a.x1 - b.x2) * (a.y1 - b.y1);
    return g * h <= 0.0f;
}

void RotateQuad(Quad& quad, std::int32_t angle) {
    const float s = AngleSin(angle);
    const float c = AngleCos(angle);
    for (int i = 0; i < 4; ++i) {
        const float x = quad.x[i];
        const float y = quad.y[i];
        quad.x[i] = c * x - s * y;
        quad.y[i] = s * x + c * y;
    }
}
