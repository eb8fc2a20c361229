/*
 * Turns angles, at 4096 units to the turn, into bullets taken from a pool. FireStraight is the one
 * place here that takes a bullet; FireFanFrom repeats it over evenly stepped angles, and FireArc
 * converts an end angle into the count that FireFanFrom needs. Nothing is remembered between
 * calls, so a caller learns of a shortage only from the return value.
 */
#include "game/cast/boss_patterns.h"

#include "game/cast/shot_pattern.h"
#include "game/engine/math_tables.h"
#include "game/play/bullet.h"
#include "game/play/bullet_pool.h"
#include "game/play/enemy_base.h"

namespace sorine::cast {

Vector3 PointAt(const Vector3& centre, float radius, int angle) {
    Vector3 point = centre;
    point.x = centre.x + radius * AngleCos(angle);
    point.y = centre.y + radius * AngleSin(angle);
    return point;
}

int AngleTo(const Vector3& from, const Vector3& to) {
    return MaskAngle(AngleOf(to.x - from.x, to.y - from.y));
}

int AimFrom(const Vector3& from) {
    return AngleTo(from, CEnemyBase::AimPoint());
}

CBullet* FireStraight(CBulletPool& pool, const Vector3& from, int angle, int graphic, float speed) {
    CBullet* bullet = pool.Take();
    if (bullet == nullptr) {
        return nullptr;
    }
    bullet->SetGraphic(graphic);
    bullet->Fire(from, MaskAngle(angle), 0);
    bullet->SetSpeed(speed);
    return bullet;
}

int FireFanFrom(CBulletPool& pool, const Vector3& origin, int firstAngle, int step, int count,
                const FanShot& shot, PoolShortage shortage) {
    int fired = 0;
    for (int k = 0; k < count; ++k) {
        // Unsigned so that long fans wrap instead of overflowing.
        const int angle =
            static_cast<int>((static_cast<unsigned>(firstAngle) +
                              static_cast<unsigned>(k) * static_cast<unsigned>(step)) &
                             0xFFFu);
        // The offset uses the shot's own angle, so with radius 32 and step 1024 four shots start
        // on a 32 pixel circle and fly outward.
        const Vector3 from =
            shot.startRadius != 0.0f ? PointAt(origin, shot.startRadius, angle) : origin;
        CBullet* bullet = FireStraight(pool, from, angle, shot.graphic, shot.speed);
        if (bullet == nullptr) {
            if (shortage == PoolShortage::kStop) {
                return -1;
            }
            // The angle comes from k, not from fired, so a skipped shot leaves a gap and the later
            // ones keep their places.
            continue;
        }
        if (shot.rampFrames > 0) {
            bullet->SetSpeedRamp(shot.rampDelta, shot.rampFrames);
        }
        ++fired;
    }
    return fired;
}

int FireArc(CBulletPool& pool, const Vector3& origin, int first, int step, int last,
            const FanShot& shot, PoolShortage shortage) {
    // First 512, step 256 and last 1024 give ArcCount(256, 512) = 3 shots: 512, 768 and 1024. A
    // step of 0 or less, or a last below first, fires nothing.
    return FireFanFrom(pool, origin, first, step, ArcCount(step, last - first), shot, shortage);
}

} // namespace sorine::cast
