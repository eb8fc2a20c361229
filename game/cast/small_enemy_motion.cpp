/*
 * Computes single frames of enemy movement from plain numbers: two approaches that speed up, then
 * brake, and a sideways weave driven by height. The approaches change the record passed in and
 * return true on arrival; the weave functions keep no state.
 */
#include "game/cast/small_enemy_motion.h"

#include "game/engine/math_tables.h"

#include <cmath>

namespace sorine::cast {

float DistanceTo(float x, float y, float targetX, float targetY) {
    const float dx = targetX - x;
    const float dy = targetY - y;
    return std::sqrt(dx * dx + dy * dy);
}

bool StepEnemy01Approach(Enemy01Approach& m, float targetX, float targetY, float startDistance,
                         float arrivalRadius) {
    const float dx = targetX - m.x;
    const float dy = targetY - m.y;
    const float dist = std::sqrt(dx * dx + dy * dy);
    // With a start distance of 100 the enemy gains speed while more than 50 away. Starting from
    // speed 0 inside that half ends the approach on the first call.
    if (dist > startDistance * 0.5f) {
        m.speed += 0.05f;
    } else {
        m.speed -= 0.05f;
    }
    const int a = AngleOf(dx, dy);
    const float stepX = AngleCos(a) * m.speed;
    m.facing = stepX < 0.0f ? 0 : 1;
    m.x += stepX;
    m.y += AngleSin(a) * m.speed;
    // dist dates from before the move, so a step that lands inside the radius is reported by the
    // next call.
    return dist <= arrivalRadius || m.speed <= 0.0f;
}

bool StepKnight01AApproach(Knight01AApproach& m, int heading, float targetX, float targetY,
                           float halfDistance) {
    const float dist = DistanceTo(m.x, m.y, targetX, targetY);
    if (dist < halfDistance) {
        m.speed -= 0.125f;
    } else {
        m.speed += 0.125f;
    }
    m.x += AngleCos(heading) * m.speed;
    m.y += AngleSin(heading) * m.speed;
    return dist <= 4.0f || m.speed <= 0.0f;
}

int WeavePhase(float y, int lane) {
    // y runs 0..831 while the enemy falls; anything else is clamped before the conversion.
    const float clamped = y < -1.0e6f ? -1.0e6f : (y > 1.0e6f ? 1.0e6f : y);
    // At y = 300 in lane 1 this gives 60 + 120 = 180; WeaveX turns that into angle 3072, the far
    // left at x = 52.
    return static_cast<int>(clamped) % 240 + lane * 120;
}

float WeaveX(int phase) {
    return 289.0f + 237.0f * AngleSin(static_cast<int>(static_cast<float>(phase) * 17.066667f));
}

int WeaveFacing(int phase) { return (phase / 120) & 1; }

int SanitizeLane(int lane) {
    if (lane >= -1000 && lane <= 1000) {
        return lane;
    }
    // Comparing with 0 handles negative odd lanes too, whose remainder is -1: -1001 becomes 1.
    return lane % 2 == 0 ? 0 : 1;
}

}  // namespace sorine::cast
