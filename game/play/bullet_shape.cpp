// What a bullet looks like and what it hits with: the 48 cells of "Bullet.bmp" and the hit
// shape of each graphic kind.
#include "game/play/bullet.h"

#include "game/engine/math_tables.h"
#include "game/engine/saturate.h"
#include "game/engine/sprite.h"
#include "game/play/batch_guard.h"

namespace {

constexpr std::array<RECT, BULLET_GRAPHIC_COUNT> MakeBulletRects() {
    // Kinds 0-39: ten rows of four cells, 20 pixels apart.
    constexpr RECT rows[10] = {
        {0, 0, 20, 16},    {0, 16, 20, 38},   {0, 40, 18, 54},   {2, 56, 20, 75},
        {0, 78, 19, 95},   {4, 98, 18, 109},  {2, 112, 17, 127}, {1, 131, 17, 139},
        {4, 146, 15, 158}, {4, 166, 15, 175},
    };
    std::array<RECT, BULLET_GRAPHIC_COUNT> rects = {};
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 4; ++c) {
            const RECT& row = rows[r];
            rects[4 * r + c] = {row.left + 20 * c, row.top, row.right + 20 * c, row.bottom};
        }
    }
    rects[40] = {0, 180, 80, 220};
    rects[41] = {0, 220, 40, 260};
    rects[42] = {7, 264, 39, 286};
    rects[43] = {7, 288, 47, 328};
    rects[44] = {7, 336, 45, 350};
    rects[45] = {7, 368, 58, 416};
    rects[46] = {458, 16, 508, 50};
    rects[47] = {0, 476, 36, 512};
    return rects;
}

// Polygons in the bullet's own frame (x along the heading), in the stored zigzag order.
constexpr float THIN_LONG[4][2] = {{0, 0}, {15, 0}, {0, 3}, {15, 3}};
constexpr float THIN_SHORT[4][2] = {{0, 0}, {13, 0}, {0, 3}, {13, 3}};
constexpr float WIDE_BOX[4][2] = {{10, 5}, {60, 5}, {10, 35}, {60, 35}};
constexpr float FLAT_BOX[4][2] = {{4, 2}, {34, 2}, {4, 10}, {34, 10}};

const RECT LASER_CELL = {0, 0, 64, 64};

} // namespace

const std::array<RECT, BULLET_GRAPHIC_COUNT> BulletSpriteRects = MakeBulletRects();

namespace {

// What each graphic kind hits with: one circle (radius, moved 2 pixels along the heading for
// the arrow kinds) or a polygon, and how far on x or y any part can lie from the bullet.
struct GraphicShape {
    std::uint32_t flags = 0;
    float radius = 0.0f;
    bool ahead = false;
    const float (*polygon)[2] = nullptr;
    float extent = 0.0f;
};

// A part's float rounding at field coordinates is far below the pixel added here.
constexpr float kExtentSlack = 1.0f;

constexpr float PolygonExtent(const float (*local)[2]) {
    float extent = 0.0f;
    for (int i = 0; i < 4; ++i) {
        const float x = local[i][0] < 0 ? -local[i][0] : local[i][0];
        const float y = local[i][1] < 0 ? -local[i][1] : local[i][1];
        // |c x - s y| and |s x + c y| are at most |x| + |y|.
        extent = extent > x + y ? extent : x + y;
    }
    return extent + kExtentSlack;
}

constexpr std::array<GraphicShape, BULLET_GRAPHIC_COUNT> MakeGraphicShapes() {
    std::array<GraphicShape, BULLET_GRAPHIC_COUNT> shapes = {};
    auto circle = [&](int g, float radius, bool ahead) {
        shapes[g].flags = SHAPE_CIRCLES;
        shapes[g].radius = radius;
        shapes[g].ahead = ahead;
        shapes[g].extent = radius + (ahead ? 2.0f : 0.0f) + kExtentSlack;
    };
    auto polygon = [&](int g, const float (*local)[2]) {
        shapes[g].flags = SHAPE_POLYGON;
        shapes[g].polygon = local;
        shapes[g].extent = PolygonExtent(local);
    };
    for (int g = 0; g < BULLET_GRAPHIC_COUNT; ++g) {
        if ((g >= 0 && g <= 3) || (g >= 36 && g <= 39)) {
            circle(g, 2.0f, false);
        } else if (g >= 4 && g <= 7) {
            circle(g, 8.0f, false);
        } else if (g >= 8 && g <= 11) {
            circle(g, 4.0f, true);
        } else if ((g >= 12 && g <= 19) || g == 42) {
            circle(g, 4.0f, false);
        } else if (g >= 24 && g <= 27) {
            circle(g, 6.0f, false);
        } else if (g == 41) {
            circle(g, 10.0f, false);
        } else if (g == 43) {
            circle(g, 9.0f, false);
        } else if (g == 45) {
            circle(g, 18.0f, false);
        } else if (g == 46 || g == 47) {
            circle(g, 12.0f, false);
        } else if (g >= 20 && g <= 23) {
            polygon(g, THIN_LONG);
        } else if (g >= 28 && g <= 31) {
            polygon(g, THIN_SHORT);
        } else if (g == 40) {
            polygon(g, WIDE_BOX);
        } else if (g == 44) {
            polygon(g, FLAT_BOX);
        }
        // 32-35 have no shape: flags stay 0 and nothing can be hit by them.
    }
    return shapes;
}

constexpr std::array<GraphicShape, BULLET_GRAPHIC_COUNT> kGraphicShapes = MakeGraphicShapes();

// The graphic is a public field: a kind outside the table has no shape.
const GraphicShape& ShapeOfGraphic(int g) {
    static const GraphicShape none;
    return g >= 0 && g < BULLET_GRAPHIC_COUNT ? kGraphicShapes[static_cast<std::size_t>(g)]
                                              : none;
}

} // namespace

void CBullet::PlaceShapePoints(HitShape* shape, const Vector3& at, const float (*local)[2],
                               int count) const {
    const float c = AngleCos(heading);
    const float s = AngleSin(heading);
    for (int i = 0; i < count; ++i) {
        const float x = local[i][0];
        const float y = local[i][1];
        shape->points[i].x = c * x - s * y + at.x;
        shape->points[i].z = 0.0f;
        shape->points[i].y = s * x + c * y + at.y;
    }
}

void CBullet::BuildHitShape(HitShape* shape) const {
    BuildHitShapeAt(shape, position);
}

void CBullet::BuildHitShapeAt(HitShape* shape, const Vector3& at) const {
    shape->power = power;
    const GraphicShape& kind = ShapeOfGraphic(graphic);
    if (kind.flags == SHAPE_CIRCLES) {
        shape->flags = SHAPE_CIRCLES;
        shape->circleCount = 1;
        shape->circleCentres[0] = at;
        shape->circleRadii[0] = kind.radius;
        if (kind.ahead) {
            shape->circleCentres[0].x = at.x + 2.0f * AngleCos(heading);
            shape->circleCentres[0].y = at.y + 2.0f * AngleSin(heading);
        }
    } else if (kind.flags == SHAPE_POLYGON) {
        shape->flags = SHAPE_POLYGON;
        shape->pointCount = 4;
        PlaceShapePoints(shape, at, kind.polygon, 4);
    }
}

float CBullet::ShapeExtent() const {
    return ShapeOfGraphic(graphic).extent;
}

void CBullet::Draw() {
    if (!IsActive() || startDelay > 0) {
        return;
    }
    const int x = SaturatingInt(position.x);
    const int y = SaturatingInt(position.y);
    if (state == BULLET_LASER) {
        if (laserSprite == nullptr) {
            return;
        }
        FlushIfFull(laserSprite);
        laserSprite->DrawRotatedFromEdge(x, y, &LASER_CELL, laserLengthScale, laserWidthScale,
                                         drawnAngle, laserColour);
        return;
    }
    if (bulletSprite == nullptr) {
        return;
    }
    FlushIfFull(bulletSprite);
    bulletSprite->DrawRotated(x, y, &BulletSpriteRects[graphic], drawnAngle, 0xFFFFFFFFu);
}
