// The collision shape a hitter offers to a receiver's HitTest, and the small vector geometry
// the receivers test it with. Only x and y take part in any test; z is carried along.
#pragma once

#include "platform/win_types.h"

#include <cstdint>

// A play-field position. The middle component is not the vertical one.
struct Vector3 {
    float x = 0.0f;
    float z = 0.0f;
    float y = 0.0f;
};

constexpr std::uint32_t SHAPE_CIRCLES = 1;
constexpr std::uint32_t SHAPE_POLYGON = 2;
constexpr std::uint32_t SHAPE_BOX = 4;

constexpr int SPARK_NONE = 65535;

constexpr int HIT_SHAPE_MAX_CIRCLES = 4;
constexpr int HIT_SHAPE_MAX_POINTS = 8;

// Default members are the state every builder starts from, so a shape never carries stack
// garbage into a receiver.
struct HitShape {
    std::uint8_t autoCollect = 0;
    std::uint32_t flags = 0;
    int circleCount = 0;
    Vector3 circleCentres[HIT_SHAPE_MAX_CIRCLES] = {};
    float circleRadii[HIT_SHAPE_MAX_CIRCLES] = {};
    float power = 0.0f;
    RECT box = {0, 0, 0, 0};
    int pointCount = 0;
    Vector3 points[HIT_SHAPE_MAX_POINTS] = {};
    int pickedScore = 0;
    int pickedPower = 0;
    int sparkKind = SPARK_NONE;
    int pickedLives = 0;
    int pickedBombs = 0;
    std::uint8_t keepTesting = 0;
};

// Counts in a shape may come from anywhere; the tests never read past the arrays.
inline int ClampedCircleCount(const HitShape& shape) {
    return shape.circleCount < 0                       ? 0
           : shape.circleCount > HIT_SHAPE_MAX_CIRCLES ? HIT_SHAPE_MAX_CIRCLES
                                                       : shape.circleCount;
}
inline int ClampedPointCount(const HitShape& shape) {
    return shape.pointCount < 0                      ? 0
           : shape.pointCount > HIT_SHAPE_MAX_POINTS ? HIT_SHAPE_MAX_POINTS
                                                     : shape.pointCount;
}

// Fewer than three points enclose nothing.
bool PointInConvexPolygon(const Vector3& point, const Vector3* points, int n);
bool PointWithinRadius(const Vector3& a, const Vector3& b, float r);
double VecLengthSquared(const Vector3& v);
double VecLength(const Vector3& v);
void VecNormalize(Vector3* out, const Vector3& v);
inline float VecDot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y;
}
inline float VecCross(const Vector3& a, const Vector3& b) {
    return b.y * a.x - a.y * b.x;
}
