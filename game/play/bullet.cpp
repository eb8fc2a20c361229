/*
 * Starts bullets of several movement kinds, ends them, and keeps the links between a parent bullet
 * and its children. Each Fire method calls Reset, which clears the previous life and registers the
 * bullet, and then sets its own fields and finally the state that names the movement. Settings
 * such as speed, speed ramp and spin changes must therefore be made after firing. A link to a
 * child stores the child's serial number, so a bullet object fired again is no longer taken for
 * the old child.
 */
#include "game/play/bullet.h"

#include "game/engine/math_tables.h"
#include "game/engine/module_path.h"
#include "game/engine/resource_cache.h"
#include "game/play/object_registry.h"

#include <algorithm>

bool CBullet::Load(int kind) {
    bulletSprite = CResourceCache::GetTexture(CModulePath().Join("Bullet.bmp"), 0, false, false);
    if (bulletSprite == nullptr) {
        return false;
    }
    laserSprite = CResourceCache::GetTexture(CModulePath().Join("laser.bmp"), 0, false, true);
    if (laserSprite == nullptr) {
        return false;
    }
    if (!item.Load()) {
        return false;
    }
    // Stored only once everything has loaded. Reset and End use it to add and remove the bullet,
    // so Load has to succeed before the first shot.
    registryKind = kind;
    return true;
}

void CBullet::Reset() {
    position = Vector3();
    heading = 0;
    velocity = Vector3();
    startDelay = 0;
    state = OBJ_DEAD;
    speed = 0.0f;
    homingFrames = 0;
    pierce = 0;
    homeToSpawnPoint = 0;
    speedRampFrames = 0;
    radiusGrowth = 0.0f;
    lifetime = 0;
    releaseOffset = 0;
    edgeTurn = 0;
    laserColour = 0;
    laserActiveFrames = 0;
    laserGrowFrames = 0;
    laserWidth = 0;
    drawnAngle = 0;
    spin = 0;
    keepOwnHeading = 0;
    spinChangeCount = 0;
    spinRecordsUsed = 0;
    // Makes links that parents took in an earlier life stale: VanishChildren and ReleaseChildren
    // skip a child whose serial differs.
    ++fireSerial;
    CObjectRegistry::Add(registryKind, this);
}

void CBullet::SetVelocityFromHeading() {
    velocity.x = speed * AngleCos(heading);
    velocity.z = 0.0f;
    velocity.y = speed * AngleSin(heading);
}

// Reset has set the speed to 0, so the bullet stands still until SetSpeed gives it a velocity
// along the heading.
void CBullet::Fire(const Vector3& from, int angle, int delay) {
    Reset();
    position = from;
    heading = angle;
    drawnAngle = angle;
    startDelay = delay;
    SetVelocityFromHeading();
    state = BULLET_STRAIGHT;
}

void CBullet::FireHoming(const Vector3& from, int angle, float accel, float maxSpeed, int limit,
                         int homing, int delay) {
    Reset();
    position = from;
    heading = angle;
    acceleration = accel;
    maximumSpeed = maxSpeed;
    turnLimit = limit;
    homingFrames = homing;
    startDelay = delay;
    // Starts from rest: velocity is zero after Reset, and only the acceleration and the top speed
    // are stored here.
    speed = 0.0f;
    targetPoint.x = FIELD_CENTRE_X;
    // The aim point lies on the field's centre line, at y 600 for target kinds 1 to 3 and at y 0
    // for 16, 32 and 48.
    if (targetKinds >= 1 && targetKinds <= 3) {
        targetPoint.y = 600.0f;
    } else if (targetKinds == 16 || targetKinds == 32 || targetKinds == 48) {
        targetPoint.y = 0.0f;
    }
    spawnPoint = from;
    state = BULLET_HOMING;
}

void CBullet::FireDecelerating(const Vector3& from, int angle, float initialSpeed, int stop,
                               int wait, int delay) {
    Reset();
    position = from;
    heading = angle;
    // The velocity comes straight from `initialSpeed` while `speed` stays 0, so a later
    // SetVelocityFromHeading would wipe it out.
    velocity.x = initialSpeed * AngleCos(angle);
    velocity.z = 0.0f;
    velocity.y = initialSpeed * AngleSin(angle);
    stopFrames = stop;
    waitFrames = wait;
    startDelay = delay;
    state = BULLET_DECELERATE;
}

void CBullet::FireOrbit(const Vector3& centre, float radius, int startAngle, int angular,
                        int delay) {
    Reset();
    orbitCentre = centre;
    orbitRadius = radius;
    angularSpeed = angular;
    orbitAngle = startAngle;
    position = centre;
    position.x = centre.x + radius;
    startDelay = delay;
    heading = OrbitHeading();
    state = BULLET_ORBIT;
}

void CBullet::FireEdgeTurn(const Vector3& from, int angle, int turn, int delay) {
    Reset();
    position = from;
    heading = angle;
    SetVelocityFromHeading();
    edgeTurn = turn;
    startDelay = delay;
    state = BULLET_EDGE_TURN;
}

// The delay goes into `laserDelay`; `startDelay` stays at the 0 set by Reset.
void CBullet::FireLaser(const Vector3& from, int angle, int width, int grow, int active,
                        int delay) {
    Reset();
    position = from;
    heading = angle;
    drawnAngle = angle;
    laserWidth = width;
    // Negative grow frames mean no widening; -1 would otherwise divide by zero below.
    laserGrowFrames = std::max(grow, 0);
    laserActiveFrames = active;
    laserDelay = delay;
    laserLengthScale = 14.0f;
    laserWidthScale = 0.046875f;
    // The width divided by 64 is spread over one step more than the grow frames, so the divisor is
    // at least 1. Width 64 with 15 grow frames gives 1.0 / 16 = 0.0625 per step.
    laserGrowth = static_cast<float>(width) * 0.015625f / static_cast<float>(laserGrowFrames + 1);
    state = BULLET_LASER;
}

void CBullet::SetGraphic(int kind) {
    // Keeps the number within the existing graphics: -1 becomes 0, and too large a number becomes
    // the last one.
    graphic = std::clamp(kind, 0, BULLET_GRAPHIC_COUNT - 1);
}

void CBullet::SetSpeed(float value) {
    speed = value;
    SetVelocityFromHeading();
}

void CBullet::SetSpeedRamp(float delta, int frames) {
    speedRampDelta = delta;
    speedRampFrames = frames;
}

// Call this after the child has been fired. Firing it afterwards changes its serial, and the link
// no longer counts.
void CBullet::AddChild(CBullet* child) {
    if (child != nullptr) {
        children.push_back({child, child->fireSerial});
    }
}

void CBullet::AddSpinChange(const SpinChange& change) {
    // Once the records are full, further changes are dropped without notice.
    if (spinRecordsUsed >= SPIN_CHANGE_RECORDS) {
        return;
    }
    spin_->records[spinRecordsUsed] = change;
    // The schedule holds record indices instead of the changes themselves.
    spin_->scheduled[spinChangeCount++] = static_cast<std::uint8_t>(spinRecordsUsed);
    ++spinRecordsUsed;
}

// Ends this bullet alone and leaves its children untouched; Vanish takes them along.
void CBullet::End() {
    state = OBJ_DEAD;
    CObjectRegistry::Remove(registryKind, this);
}

void CBullet::Vanish(bool dropItem, bool autoCollect) {
    if (!IsActive()) {
        return;
    }
    // Comes before the children are visited, so a link leading back to this bullet finds it
    // inactive and the recursion stops.
    End();
    if (dropItem) {
        item.Spawn(position, velocity, ITEM_SCORE);
        if (autoCollect) {
            item.SetAutoCollect();
        }
    }
    VanishChildren();
}

void CBullet::VanishChildren() {
    for (const ChildLink& link : children) {
        if (link.bullet->fireSerial == link.serial) {
            // Children leave no items, whatever was asked for the parent.
            link.bullet->Vanish(false, false);
        }
    }
    children.clear();
}

// Sets the children free from the parent's present place and heading. Their remaining start delay
// is dropped whatever their state, but what else changes depends on the movement: straight and
// homing children move to the parent, orbiting ones only get a new centre.
void CBullet::ReleaseChildren() {
    for (const ChildLink& link : children) {
        CBullet& child = *link.bullet;
        if (child.fireSerial != link.serial) {
            continue;
        }
        child.startDelay = 0;
        switch (child.state) {
        case BULLET_STRAIGHT:
            child.position = position;
            if (child.keepOwnHeading == 0) {
                // The offset is relative to the parent and the sum wraps at 4096: heading 4000
                // with offset 200 gives 104.
                child.heading = (heading + child.releaseOffset) & 4095;
            }
            break;
        case BULLET_HOMING:
            child.position = position;
            child.heading = (heading + child.releaseOffset) & 4095;
            break;
        case BULLET_ORBIT:
            child.orbitCentre = position;
            break;
        default:
            break;
        }
    }
    // With the links gone, a later Vanish of the parent no longer takes these bullets with it.
    children.clear();
}
