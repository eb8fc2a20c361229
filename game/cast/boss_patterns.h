// Building blocks of the boss attack patterns, fired straight into the boss's own bullet pool:
// single shots, fans and rings from a point, points on a circle, and aiming. Every shot is
// taken, given its graphic, fired and given its speed in that order; a pool without a free
// bullet yields null and the caller decides whether the volley goes on.
#pragma once

#include "game/cast/pattern_level.h"
#include "game/play/hit_shape.h"

class CBullet;
class CBulletPool;

namespace sorine::cast {

enum class PoolShortage {
    kSkip, // the missing bullet is left out, the volley goes on
    kStop, // the volley ends at the first missing bullet
};

// The point `radius` pixels from `centre` in direction `angle`.
Vector3 PointAt(const Vector3& centre, float radius, int angle);

// Direction from `from` to `to`, masked to 0..4095.
int AngleTo(const Vector3& from, const Vector3& to);

// Direction from `from` to the player, or to the default aim point without one.
int AimFrom(const Vector3& from);

// One straight shot (delay 0); null when the pool had no free bullet.
CBullet* FireStraight(CBulletPool& pool, const Vector3& from, int angle, int graphic, float speed);

struct FanShot {
    int graphic = 0;
    float speed = 0.0f;
    // Each shot starts this far from the origin along its own direction.
    float startRadius = 0.0f;
    // No ramp while rampFrames is 0.
    float rampDelta = 0.0f;
    int rampFrames = 0;
};

// count shots at first, first + step, ...; returns the shots fired, or -1 when a shortage
// with kStop ended the volley (the shots already fired stay).
int FireFanFrom(CBulletPool& pool, const Vector3& origin, int firstAngle, int step, int count,
                const FanShot& shot, PoolShortage shortage);

// Shots at first, first + step, ... up to and including `last` (when the step reaches it).
int FireArc(CBulletPool& pool, const Vector3& origin, int first, int step, int last,
            const FanShot& shot, PoolShortage shortage);

// Bullets of a closed ring with this step: whole steps only, so 4096 / 384 is 10.
constexpr int RingCount(int step) {
    return step > 0 ? 4096 / step : 0;
}

// Bullets of an arc from 0 to `last` inclusive.
constexpr int ArcCount(int step, int last) {
    return step > 0 && last >= 0 ? last / step + 1 : 0;
}

} // namespace sorine::cast
