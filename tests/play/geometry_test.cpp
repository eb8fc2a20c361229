/*
 * Checks the contact geometry of game objects: field limits, circles, convex polygons, segments
 * and the vector helpers. A Probe is placed at a point and asked whether it hits a HitShape filled
 * in by hand or by Polygon. Many values sit on or just beside a limit, so a change between an
 * inclusive and an exclusive comparison shows up. Each test builds its own shapes and probes.
 */
#include "game/play/game_object.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

Vector3 At(float x, float y) {
    Vector3 v;
    v.x = x;
    v.y = y;
    return v;
}

class Probe : public CGameObject {
public:
    Probe(float x, float y) { position = At(x, y); }
};

// Keeps the points in the order given, which decides where the edges run. Counting up from
// pointCount relies on a fresh shape starting at 0, and the list must fit in shape.points.
HitShape Polygon(std::initializer_list<Vector3> points) {
    HitShape shape;
    shape.flags = SHAPE_POLYGON;
    for (const Vector3& p : points) {
        shape.points[shape.pointCount++] = p;
    }
    return shape;
}

} // namespace

TEST(Geometry, FreshShapeStartsFromTheBuilderDefaults) {
    HitShape shape;
    EXPECT_EQ(shape.flags, 0u);
    EXPECT_EQ(shape.circleCount, 0);
    EXPECT_EQ(shape.pointCount, 0);
    EXPECT_EQ(shape.sparkKind, SPARK_NONE);
    EXPECT_EQ(shape.pickedScore + shape.pickedPower + shape.pickedLives + shape.pickedBombs, 0);
    EXPECT_EQ(shape.autoCollect, 0);
    EXPECT_EQ(shape.keepTesting, 0);
}

TEST(Geometry, FieldLimitsWithMargins) {
    struct Case {
        float x, y;
        bool out;
    };
    // The margin of 8 widens the field, and a position exactly on the widened limit is still
    // inside: x from 12 to 567 and y from -8 to 608.
    const Case cases[] = {
        {12.0f, 300.0f, false}, {11.9f, 300.0f, true},   {567.0f, 300.0f, false},
        {567.1f, 300.0f, true}, {289.0f, 608.0f, false}, {289.0f, 608.5f, true},
        {289.0f, -8.0f, false}, {289.0f, -8.5f, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Probe(c.x, c.y).IsOutOfField(8, 8), c.out) << c.x << "," << c.y;
    }
}

TEST(Geometry, CircleContactIsInclusiveAndTestsEveryCircle) {
    HitShape shape;
    shape.flags = SHAPE_CIRCLES;
    shape.circleCount = 1;
    shape.circleCentres[0] = At(100.0f, 100.0f);
    shape.circleRadii[0] = 12.0f;
    // The two radii add up to 12 + 12 = 24 and the probe is 24 from the centre, so touching counts
    // as a hit.
    EXPECT_TRUE(Probe(124.0f, 100.0f).HitsCircles(shape, 12.0f));
    EXPECT_FALSE(Probe(124.01f, 100.0f).HitsCircles(shape, 12.0f));

    // Only the second circle covers the object.
    shape.circleCount = 2;
    shape.circleCentres[1] = At(300.0f, 300.0f);
    shape.circleRadii[1] = 5.0f;
    // The distance is the root of 3 x 3 + 4 x 4, which is 5, exactly the circle's radius.
    EXPECT_TRUE(Probe(303.0f, 304.0f).HitsCircles(shape, 0.0f));

    shape.circleCount = 0;
    EXPECT_FALSE(Probe(100.0f, 100.0f).HitsCircles(shape, 12.0f));
    shape.circleCount = -2;
    EXPECT_FALSE(Probe(100.0f, 100.0f).HitsCircles(shape, 12.0f));
}

TEST(Geometry, CountsOutsideTheArraysAreClamped) {
    HitShape shape;
    shape.flags = SHAPE_CIRCLES | SHAPE_POLYGON;
    shape.circleCount = 9;
    for (int i = 0; i < HIT_SHAPE_MAX_CIRCLES; ++i) {
        shape.circleCentres[i] = At(500.0f, 500.0f);
    }
    EXPECT_FALSE(Probe(100.0f, 100.0f).HitsCircles(shape, 1.0f));
    // Index 3 is still tested under a count of 9, so too large a count is cut down and not treated
    // as empty.
    shape.circleCentres[3] = At(100.0f, 100.0f);
    EXPECT_TRUE(Probe(100.0f, 100.0f).HitsCircles(shape, 1.0f));

    // A square at 8 points (the corners twice), with a count far beyond the array.
    const Vector3 square[4] = {At(0, 0), At(10, 0), At(10, 10), At(0, 10)};
    for (int i = 0; i < HIT_SHAPE_MAX_POINTS; ++i) {
        shape.points[i] = square[i % 4];
    }
    // The points go round the square twice, so the edge from the last point back to the first is
    // still a real side.
    shape.pointCount = 40;
    EXPECT_TRUE(Probe(5.0f, 5.0f).HitsPolygon(shape, 0.0f));
    EXPECT_FALSE(Probe(50.0f, 5.0f).HitsPolygon(shape, 0.0f));
}

TEST(Geometry, PolygonsOfFewerThanThreePointsHitNothing) {
    for (int n = 0; n < 3; ++n) {
        HitShape shape = Polygon({At(5, 5), At(6, 5), At(7, 9)});
        // Replaces the 3 set by Polygon. The probe at (5, 5) lies right on the first point, so a
        // lone point or edge would hit if it were tested at all.
        shape.pointCount = n;
        EXPECT_FALSE(Probe(5.0f, 5.0f).HitsPolygon(shape, 0.0f)) << n;
        EXPECT_FALSE(Probe(400.0f, 400.0f).HitsPolygon(shape, 0.0f)) << n;
        EXPECT_FALSE(PointInConvexPolygon(At(5, 5), shape.points, n)) << n;
    }
}

TEST(Geometry, ConvexPolygonInsideInEitherRotation) {
    const HitShape clockwise = Polygon({At(0, 0), At(10, 0), At(10, 10), At(0, 10)});
    const HitShape counter = Polygon({At(0, 0), At(0, 10), At(10, 10), At(10, 0)});
    for (const HitShape* shape : {&clockwise, &counter}) {
        EXPECT_TRUE(PointInConvexPolygon(At(5, 5), shape->points, 4));
        EXPECT_TRUE(PointInConvexPolygon(At(0.5f, 9.5f), shape->points, 4));
        EXPECT_FALSE(PointInConvexPolygon(At(11, 5), shape->points, 4));
        // Inside hits whatever the radius, right beside an edge too.
        for (const float radius : {0.0f, -5.0f}) {
            // The point is 0.5 from two edges, so neither radius reaches them and the hit has to
            // come from the inside test.
            EXPECT_TRUE(Probe(0.5f, 9.5f).HitsPolygon(*shape, radius)) << radius;
        }
    }
}

TEST(Geometry, ZigzagThinBoxIsCoveredByItsEdgesAlone) {
    // Corners in the stored zigzag order: never "inside" by the convex test.
    const HitShape box = Polygon({At(0, 0), At(15, 0), At(0, 3), At(15, 3)});
    EXPECT_FALSE(PointInConvexPolygon(At(7.5f, 1.5f), box.points, 4));
    struct Case {
        float x, y;
        bool hit;
    };
    // Two of the edges are the long sides, the other two are diagonals crossing at (7.5, 1.5). The
    // sides are 3 apart, so radius 2 reaches every inner point from one of them. Outside, y -1.9
    // hits and y -2.1 misses.
    const Case cases[] = {
        {7.5f, 1.5f, true},  {1.0f, 0.5f, true},   {14.0f, 2.5f, true},
        {7.5f, -1.9f, true}, {7.5f, 4.9f, true},   {7.5f, -2.1f, false},
        {7.5f, 5.1f, false}, {18.0f, 1.5f, false}, {-2.5f, 1.5f, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Probe(c.x, c.y).HitsPolygon(box, 2.0f), c.hit) << c.x << "," << c.y;
    }
}

TEST(Geometry, SegmentContact) {
    // HitsSegment works on the centre passed to it, not on the probe's position, so one probe at
    // the origin serves all cases.
    const Probe probe(0.0f, 0.0f);
    struct Case {
        Vector3 centre;
        float radius;
        Vector3 p0, p1;
        bool hit;
        const char* what;
    };
    // For the foot outside the ends, (22, 2) projects to x 22, past the end at 20. It is about
    // 2.83 from that end, so radius 2.5 misses although the line is only 2 away.
    const Case cases[] = {
        {At(10, 0), 0.0f, At(10, 0), At(20, 0), true, "centre on an end"},
        {At(15, 0), 0.0f, At(10, 0), At(20, 0), true, "centre on a horizontal segment"},
        {At(0, 15), 0.0f, At(0, 10), At(0, 20), true, "centre on a vertical segment"},
        {At(14, 14), 0.0f, At(10, 10), At(20, 20), true, "centre on a diagonal segment"},
        {At(25, 0), 1.0f, At(10, 0), At(20, 0), false, "on the line beyond the end"},
        {At(15, 3), 3.0f, At(10, 0), At(20, 0), true, "distance equal to the radius"},
        {At(15, 3), 2.9f, At(10, 0), At(20, 0), false, "distance above the radius"},
        {At(22, 2), 2.5f, At(10, 0), At(20, 0), false, "foot outside the ends"},
        {At(15, -2), 2.5f, At(20, 0), At(10, 0), true, "reversed segment"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(probe.HitsSegment(c.centre, c.radius, c.p0, c.p1), c.hit) << c.what;
    }
}

TEST(Geometry, VectorHelpers) {
    EXPECT_DOUBLE_EQ(VecLengthSquared(At(3, 4)), 25.0);
    EXPECT_DOUBLE_EQ(VecLength(At(3, 4)), 5.0);
    Vector3 n;
    VecNormalize(&n, At(3, 4));
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_FLOAT_EQ(n.y, 0.8f);
    EXPECT_FLOAT_EQ(VecDot(At(1, 2), At(3, 4)), 11.0f);
    EXPECT_FLOAT_EQ(VecCross(At(1, 0), At(0, 1)), 1.0f);
    EXPECT_TRUE(PointWithinRadius(At(0, 0), At(3, 4), 5.0f));
    EXPECT_FALSE(PointWithinRadius(At(0, 0), At(3, 4), 4.99f));
}
