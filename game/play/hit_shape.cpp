/*
 * Sign tests and lengths on x and y that hit tests build on; z is neither read nor written.
 */
#include "game/play/hit_shape.h"

#include <cmath>

bool PointInConvexPolygon(const Vector3& p, const Vector3* q, int n) {
    // With one or two points every edge cross is 0 and the point would count as inside.
    if (n < 3) {
        return false;
    }
    // Counting signs accepts either winding. For the square (0,0) (2,0) (2,2) (0,2), point (1,1)
    // gives no negative cross and is inside; (3,1) gives one and is outside.
    int negative = 0;
    for (int i = 0; i < n; ++i) {
        const Vector3& c = q[i];
        const Vector3& d = q[(i + 1) % n];
        const float cross = (p.y - d.y) * (p.x - c.x) - (p.x - d.x) * (p.y - c.y);
        if (cross < 0.0f) {
            ++negative;
        }
    }
    return negative == 0 || negative == n;
}

bool PointWithinRadius(const Vector3& a, const Vector3& b, float r) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy) <= r;
}

double VecLengthSquared(const Vector3& v) {
    return static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y;
}

double VecLength(const Vector3& v) {
    return std::sqrt(VecLengthSquared(v));
}

// A zero vector makes the inverse infinite, so callers must rule it out first.
void VecNormalize(Vector3* out, const Vector3& v) {
    const float inv = static_cast<float>(1.0 / VecLength(v));
    out->x = v.x * inv;
    out->y = v.y * inv;
}
