#include "game/play/game_object.h"

#include <algorithm>

bool CGameObject::HitTest(HitShape*) {
    return false;
}

bool CGameObject::HitsPolygon(const HitShape& shape, float radius) const {
    const int n = ClampedPointCount(shape);
    if (n < 3) {
        return false;
    }
    // Nothing farther than the radius from the points' bounding box can touch an edge or lie
    // inside; the extra pixel keeps rounding in the edge test on the safe side. A negative
    // radius must not shrink the box: a point inside still hits.
    float minX = shape.points[0].x;
    float maxX = minX;
    float minY = shape.points[0].y;
    float maxY = minY;
    for (int i = 1; i < n; ++i) {
        minX = std::min(minX, shape.points[i].x);
        maxX = std::max(maxX, shape.points[i].x);
        minY = std::min(minY, shape.points[i].y);
        maxY = std::max(maxY, shape.points[i].y);
    }
    const float reach = std::max(radius, 0.0f) + 1.0f;
    if (position.x < minX - reach || position.x > maxX + reach || position.y < minY - reach ||
        position.y > maxY + reach) {
        return false;
    }
    if (PointInConvexPolygon(position, shape.points, n)) {
        return true;
    }
    for (int i = 0; i < n; ++i) {
        if (HitsSegment(position, radius, shape.points[i], shape.points[(i + 1) % n])) {
            return true;
        }
    }
    return false;
}

bool CGameObject::HitsSegment(const Vector3& c, float r, const Vector3& p0,
                              const Vector3& p1) const {
    if (PointWithinRadius(p0, c, r) || PointWithinRadius(p1, c, r)) {
        return true;
    }
    Vector3 d;
    d.x = p1.x - p0.x;
    d.y = p1.y - p0.y;
    Vector3 w;
    w.x = c.x - p0.x;
    w.y = c.y - p0.y;
    const float cr = VecCross(d, w);
    // A centre on the line through the segment is its own foot point.
    Vector3 foot = c;
    if (cr != 0.0f) {
        Vector3 n;
        n.x = cr * d.y;
        n.y = -(cr * d.x);
        VecNormalize(&n, n);
        Vector3 toP0;
        toP0.x = p0.x - c.x;
        toP0.y = p0.y - c.y;
        const float distance = VecDot(n, toP0);
        if (distance > r) {
            return false;
        }
        foot.x = c.x + n.x * distance;
        foot.y = c.y + n.y * distance;
    }
    return (p0.x < foot.x && foot.x < p1.x) || (p1.x < foot.x && foot.x < p0.x) ||
           (p0.y < foot.y && foot.y < p1.y) || (p1.y < foot.y && foot.y < p0.y);
}
