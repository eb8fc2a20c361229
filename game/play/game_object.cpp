#include "game/play/game_object.h"

bool CGameObject::HitTest(HitShape*) { return false; }

bool CGameObject::IsOutOfField(int marginX, int marginY) const {
    const float mx = static_cast<float>(marginX);
    const float my = static_cast<float>(marginY);
    return position.x + mx < FIELD_LEFT || position.x - mx > FIELD_RIGHT ||
           position.y + my < FIELD_TOP || position.y - my > FIELD_BOTTOM;
}

bool CGameObject::HitsCircles(const HitShape& shape, float extraRadius) const {
    const int count = ClampedCircleCount(shape);
    for (int i = 0; i < count; ++i) {
        const float r = shape.circleRadii[i] + extraRadius;
        const float dx = position.x - shape.circleCentres[i].x;
        const float dy = position.y - shape.circleCentres[i].y;
        if (r * r >= dx * dx + dy * dy) {
            return true;
        }
    }
    return false;
}

bool CGameObject::HitsPolygon(const HitShape& shape, float radius) const {
    const int n = ClampedPointCount(shape);
    if (n < 3) {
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
