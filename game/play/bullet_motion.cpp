// The per-frame movement of a bullet: one step per movement state, then the collision test.
#include "game/play/bullet.h"

#include "game/engine/geometry.h"
#include "game/engine/math_tables.h"
#include "game/engine/saturate.h"
#include "game/play/object_registry.h"

#include <algorithm>
#include <cstdint>

void CBullet::Update() {
    if (!CGameObject::IsActive()) {
        return;
    }
    if (startDelay > 0) {
        --startDelay;
        return;
    }
    if (lifetime > 0) {
        --lifetime;
        if (lifetime == 0) {
            End();
            ReleaseChildren();
            return;
        }
    }
    if (spinChangeCount > 0) {
        ApplySpinChanges();
    }

    switch (state) {
    case BULLET_STRAIGHT:
        if (speedRampFrames > 0) {
            speed -= speedRampDelta;
            --speedRampFrames;
            if (speed < 0.0f) {
                speed = 0.0f;
            }
            SetVelocityFromHeading();
        }
        MoveAndCollide();
        break;
    case BULLET_HOMING:
        if (homingFrames >= 0) {
            --homingFrames;
            SteerHoming();
        }
        MoveAndCollide();
        break;
    case BULLET_DECELERATE:
        Decelerate();
        MoveAndCollide();
        break;
    case BULLET_AIM_WAIT:
        --waitFrames;
        if (waitFrames <= 0) {
            AimAtTarget();
        }
        break;
    case BULLET_ORBIT:
        position.x = orbitCentre.x + orbitRadius * AngleCos(orbitAngle);
        position.y = orbitCentre.y + orbitRadius * AngleSin(orbitAngle);
        orbitAngle = (orbitAngle + angularSpeed) & 4095;
        orbitRadius += radiusGrowth;
        heading = OrbitHeading();
        MoveAndCollide();
        break;
    case BULLET_EDGE_TURN:
        MoveAndCollide();
        TurnAtEdge();
        break;
    case BULLET_LASER:
        if (laserDelay > 0) {
            --laserDelay;
        } else if (laserGrowFrames > 0) {
            --laserGrowFrames;
            laserWidthScale += laserGrowth;
        } else if (laserActiveFrames > 0) {
            LaserHitTest();
            --laserActiveFrames;
        } else {
            const int alpha = static_cast<int>(laserColour >> 24) - 8;
            if (alpha <= 0) {
                End();
            }
            laserColour =
                (laserColour & 0x00FFFFFFu) | (static_cast<DWORD>(std::max(alpha, 0)) << 24);
        }
        return;
    default:
        break;
    }

    if (state == BULLET_STRAIGHT) {
        drawnAngle = (drawnAngle + spin) & 4095;
    } else {
        drawnAngle = heading;
    }
}

void CBullet::ApplySpinChanges() {
    int kept = 0;
    for (int i = 0; i < spinChangeCount; ++i) {
        SpinChange& change = spin_->records[spin_->scheduled[i]];
        --change.frames;
        if (change.frames <= 0) {
            angularSpeed -= change.amount;
        } else {
            spin_->scheduled[kept++] = spin_->scheduled[i];
        }
    }
    spinChangeCount = kept;
}

namespace {

// The shape the moving bullets hit with, kept from one bullet to the next instead of cleared
// whole for each: a build puts back only what can differ from a fresh shape, the totals and
// power receivers may write and the parts of the other shape kind. A bullet moved while
// another's test runs (by a receiver) builds a fresh one.
struct ReusedShape {
    HitShape shape;
    std::uint32_t parts = 0; // flags of the last build
    bool inUse = false;
};

ReusedShape& Reused() {
    static ReusedShape reused;
    return reused;
}

void PrepareForBuild(ReusedShape& reused) {
    HitShape& s = reused.shape;
    s.autoCollect = 0;
    s.flags = 0;
    s.power = 0.0f;
    s.box = RECT{0, 0, 0, 0};
    s.pickedScore = 0;
    s.pickedPower = 0;
    s.sparkKind = SPARK_NONE;
    s.pickedLives = 0;
    s.pickedBombs = 0;
    s.keepTesting = 0;
}

// After the build: the parts of the previous kind, unless this build wrote the same ones.
void ClearOldParts(ReusedShape& reused) {
    HitShape& s = reused.shape;
    const std::uint32_t stale = reused.parts & ~s.flags;
    if ((stale & SHAPE_CIRCLES) != 0) {
        s.circleCount = 0;
        s.circleCentres[0] = Vector3();
        s.circleRadii[0] = 0.0f;
    }
    if ((stale & SHAPE_POLYGON) != 0) {
        s.pointCount = 0;
        for (int i = 0; i < 4; ++i) {
            s.points[i] = Vector3();
        }
    }
    reused.parts = s.flags;
}

} // namespace

void CBullet::MoveAndCollide() {
    // The shape is built from where the bullet was at the start of the frame.
    const Vector3 from = position;
    position.x += velocity.x;
    position.z += velocity.z;
    position.y += velocity.y;
    if (IsOutOfField(8, 8) && homingFrames <= 0) {
        VanishChildren();
        homingFrames = 0;
        End();
        return;
    }
    // With no object of the target kinds in reach of any part the shape can have, the
    // registry would offer it to none: neither the shape nor the test is needed.
    if (CObjectRegistry::MayReach(targetKinds, from, ShapeExtent())) {
        TestFrom(from);
    }
}

void CBullet::TestFrom(const Vector3& from) {
    ReusedShape& reused = Reused();
    if (reused.inUse) {
        HitShape fresh;
        BuildHitShapeAt(&fresh, from);
        if (CObjectRegistry::HitTest(targetKinds, &fresh, HIT_STOP_AT_FIRST) && pierce == 0) {
            VanishChildren();
            End();
        }
        return;
    }
    reused.inUse = true;
    PrepareForBuild(reused);
    BuildHitShapeAt(&reused.shape, from);
    ClearOldParts(reused);
    if (CObjectRegistry::HitTest(targetKinds, &reused.shape, HIT_STOP_AT_FIRST) && pierce == 0) {
        VanishChildren();
        End();
    }
    reused.inUse = false;
}

void CBullet::SteerHoming() {
    const CGameObject* target =
        CObjectRegistry::FindNearest(static_cast<std::uint8_t>(targetKinds), position);
    if (target != nullptr) {
        targetPoint = target->position;
    } else if (homeToSpawnPoint != 0) {
        targetPoint = spawnPoint;
    } else if (IsOutOfField(8, 8)) {
        homingFrames = 0;
    }
    int turn = (AngleOf(targetPoint.x - position.x, targetPoint.y - position.y) - heading) & 4095;
    if (turn > 2048) {
        turn -= 4096;
    }
    turn = std::clamp(turn, -turnLimit, turnLimit);
    speed += acceleration;
    heading = (heading + turn) & 4095;
    if (speed > maximumSpeed) {
        speed = maximumSpeed;
    }
    SetVelocityFromHeading();
}

void CBullet::Decelerate() {
    // Zero or negative stop frames would divide by zero: such a bullet stops at once.
    const float n = static_cast<float>(std::max(stopFrames, 1));
    --stopFrames;
    velocity.x -= velocity.x / n;
    velocity.y -= velocity.y / n;
    if (stopFrames <= 0) {
        state = BULLET_AIM_WAIT;
    }
}

void CBullet::AimAtTarget() {
    Vector3 target;
    target.x = DEFAULT_AIM_X;
    target.y = DEFAULT_AIM_Y;
    if (const CGameObject* nearest =
            CObjectRegistry::FindNearest(static_cast<std::uint8_t>(targetKinds), position)) {
        target = nearest->position;
    }
    heading = AngleOf(target.x - position.x, target.y - position.y) & 4095;
    SetVelocityFromHeading();
    state = BULLET_STRAIGHT;
}

void CBullet::TurnAtEdge() {
    const RECT& cell = BulletSpriteRects[graphic];
    const float w = static_cast<float>(cell.right - cell.left);
    const float h = static_cast<float>(cell.bottom - cell.top);
    if (position.x < FIELD_LEFT || position.y < FIELD_TOP || position.x + w > FIELD_RIGHT ||
        position.y + h > FIELD_BOTTOM) {
        heading = (heading + edgeTurn) & 4095;
        SetVelocityFromHeading();
        state = BULLET_STRAIGHT;
    }
}

int CBullet::OrbitHeading() const {
    const int nextAngle = (orbitAngle + angularSpeed) & 4095;
    const float nextRadius = orbitRadius + radiusGrowth;
    const float nx = orbitCentre.x + nextRadius * AngleCos(nextAngle);
    const float ny = orbitCentre.y + nextRadius * AngleSin(nextAngle);
    return AngleOf(nx - position.x, ny - position.y);
}

void CBullet::LaserHitTest() {
    const int half = SaturatingInt(laserWidthScale * 64.0f) / 2;
    const float h = static_cast<float>(half);
    Quad quad = {{0.0f, 800.0f, 800.0f, 0.0f}, {-h, -h, h, h}};
    RotateQuad(quad, heading);
    HitShape shape;
    shape.flags = SHAPE_POLYGON;
    shape.pointCount = 4;
    for (int i = 0; i < 4; ++i) {
        shape.points[i].x = quad.x[i] + position.x;
        shape.points[i].y = quad.y[i] + position.y;
    }
    CObjectRegistry::HitTest(targetKinds, &shape, HIT_STOP_AT_FIRST);
}
