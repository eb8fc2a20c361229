// The root of every play-field object: position, registry kind, state and hold flag, the six
// operations the registry and the owners call, and the tests a receiver runs on a HitShape.
#pragma once

#include "game/play/hit_shape.h"

#include <limits>

constexpr int OBJ_DEAD = 0;
constexpr int OBJ_CREATED = 1;
constexpr int OBJ_ACTIVE = 2;

// The play field: x 20..559, y 0..600.
constexpr float FIELD_LEFT = 20.0f;
constexpr float FIELD_RIGHT = 559.0f;
constexpr float FIELD_TOP = 0.0f;
constexpr float FIELD_BOTTOM = 600.0f;
constexpr float FIELD_CENTRE_X = 289.0f;

class CObjectRegistry;

class CGameObject {
public:
    CGameObject() = default;
    virtual ~CGameObject() = default;
    CGameObject(const CGameObject&) = delete;
    CGameObject& operator=(const CGameObject&) = delete;

    virtual void Update() {}
    virtual void Draw() {}
    virtual bool IsActive() const { return state != OBJ_DEAD && state != OBJ_CREATED; }
    virtual void Hold() { holdFlag = 1; }
    virtual void Release() { holdFlag = 0; }
    virtual bool HitTest(HitShape* shape);

    // An object exactly on a limit is inside.
    bool IsOutOfField(int marginX, int marginY) const {
        const float mx = static_cast<float>(marginX);
        const float my = static_cast<float>(marginY);
        return position.x + mx < FIELD_LEFT || position.x - mx > FIELD_RIGHT ||
               position.y + my < FIELD_TOP || position.y - my > FIELD_BOTTOM;
    }
    // Inline: every receiver runs it for every shot offered to it.
    bool HitsCircles(const HitShape& shape, float extraRadius) const {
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
    bool HitsPolygon(const HitShape& shape, float radius) const;
    bool HitsSegment(const Vector3& centre, float radius, const Vector3& p0,
                     const Vector3& p1) const;

    Vector3 position;
    int registryKind = 0;
    int state = OBJ_DEAD;
    int frameCounter = 0;
    int holdFlag = 0;
    // How far on x or y from its position this object's HitTest can react to any part of a
    // shape (a hit, a graze, anything it changes); never negative. The registry does not offer
    // a shape whose parts all lie farther away. Infinite (the default): every shape is offered.
    // A class that overrides HitTest with a larger area must set its own.
    float hitReach = std::numeric_limits<float>::infinity();

private:
    friend class CObjectRegistry;
    // Registry bookkeeping, valid only while epoch matches the registry's: kinds whose list
    // holds this object, and kinds whose removal is queued.
    int listedKinds_ = 0;
    int pendingKinds_ = 0;
    unsigned registryEpoch_ = 0;
};
