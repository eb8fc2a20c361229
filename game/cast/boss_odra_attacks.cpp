// The twelve attack patterns of the first boss. Per-level tables are read at every call.
#include "game/cast/boss_odra.h"
#include "game/cast/boss_patterns.h"
#include "game/cast/shot_pattern.h"
#include "game/engine/random.h"
#include "game/play/bullet.h"

namespace {

using sorine::cast::ByLevel;
using sorine::cast::FanShot;
using sorine::cast::LevelTable;
using sorine::cast::MaskAngle;
using sorine::cast::PoolShortage;

// Shared by Attack0 and Attack6 through CirclePointShot.
constexpr LevelTable<int> kAttack0Count = {12, 14, 16, 18, 20, 22, 24};
// 256 makes a turn of 16 shots. 224 does not divide 4096, so it takes 19: 18 * 224 = 4032 is still
// short.
constexpr LevelTable<int> kAttack1Step = {256, 224, 192, 160, 128, 96, 64};
constexpr LevelTable<float> kAttack2Speed = {1.0f, 1.1f, 1.2f, 1.3f, 1.4f, 1.5f, 1.6f};
constexpr LevelTable<int> kAttack2Count = {3, 3, 4, 5, 5, 6, 7};
constexpr LevelTable<int> kAttack4Wide = {2, 2, 4, 4, 6, 6, 8};
constexpr LevelTable<int> kAttack4Step = {512, 512, 256, 256, 128, 128, 128};
constexpr LevelTable<int> kAttack4Spread = {256, 256, 640, 640, 704, 704, 704};
constexpr LevelTable<int> kAttack5Total = {16, 24, 32, 40, 48, 56, 64};
// Attack5 counts in fours, so 16 means four calls.
constexpr LevelTable<int> kAttack7Step = {512, 384, 384, 256, 256, 128, 128};
// Attack7 fires a ring at every 16th count, so 32 gives 2 rings and 224 gives 14.
constexpr LevelTable<int> kAttack7Total = {32, 64, 96, 128, 160, 192, 224};
constexpr LevelTable<int> kAttack8Count = {3, 4, 5, 6, 7, 8, 9};
constexpr LevelTable<int> kAttack9Count = {3, 4, 5, 6, 7, 8, 9};
constexpr LevelTable<int> kAttack10Count = {2, 3, 3, 4, 4, 5, 5};
constexpr LevelTable<int> kAttack10Interval = {8, 8, 6, 6, 4, 4, 2};
constexpr LevelTable<int> kAttack11Step = {256, 128, 128, 128, 96, 96, 64};
constexpr LevelTable<float> kAttack11Speed = {2.0f, 2.0f, 1.9f, 1.8f, 1.7f, 1.6f, 1.5f};

constexpr int kHalfTurn = 2048;
constexpr int kFanWidth = 1536;
constexpr float kOrbitRadius = 256.0f;

} // namespace

// Picks a random point on a circle around the boss, on the side facing the player, and fires from
// there. Subtracting 512, half of the 1024 drawn from, centres the choice on the aim. At level 0
// it makes 12 shots with countdown 0 between them, then rests for 180.
bool CBossOdra::CirclePointShot(ActionTimer* timer, float radius, int graphic, float speed) {
    const int aim = sorine::cast::AimFrom(position);
    const int around = static_cast<int>(Random(1024));
    const Vector3 from = sorine::cast::PointAt(position, radius, MaskAngle(aim - 512 + around));
    // Aimed again from the new point, since the boss's own angle would send the shot past the
    // player by the offset. The spread of 256 is centred in the same way.
    const int aimThere = sorine::cast::AimFrom(from);
    const int spread = static_cast<int>(Random(256));
    // The result is not looked at, so a shot lost to a full screen still counts toward the run.
    sorine::cast::FireStraight(*pool, from, aimThere - 128 + spread, graphic, speed);
    timer->first += 1;
    if (timer->first >= ByLevel(kAttack0Count, Level())) {
        timer->first = 0;
        timer->countdown = 180;
    } else {
        timer->countdown = 0;
    }
    return true;
}

bool CBossOdra::Attack0(ActionTimer* timer) {
    return CirclePointShot(timer, 64.0f, 24, 2.0f);
}

// Sweeps single shots around the circle, with first as the angle and second as the switch between
// graphics 4 and 24.
bool CBossOdra::Attack1(ActionTimer* timer) {
    if (sorine::cast::FireStraight(*pool, position, timer->first, timer->second == 0 ? 4 : 24,
                                   2.0f) == nullptr) {
        // Leaves before the timer fields change, so the next call tries the same angle and
        // graphic.
        return false;
    }
    timer->first += ByLevel(kAttack1Step, Level());
    timer->second ^= 1;
    // Most steps never land on 4096 exactly: the turn is complete once it is reached or passed.
    if (timer->first >= 4096) {
        timer->first = 0;
        // A turn can have an odd number of shots, such as 19, so the switch is reset to start each
        // turn with graphic 4.
        timer->second = 0;
        timer->countdown = 75;
    } else {
        timer->countdown = 2;
    }
    return true;
}

// Fires pairs from two points, 32 away and an eighth of a turn to either side of the aim. Both
// head for the point midway between boss and player and have the same way to go, so they cross in
// front of the player.
bool CBossOdra::Attack2(ActionTimer* timer) {
    const Vector3 player = CEnemyBase::AimPoint();
    // Copied from the boss so that only x and y are averaged.
    Vector3 halfway = position;
    halfway.x = (position.x + player.x) * 0.5f;
    halfway.y = (position.y + player.y) * 0.5f;
    const int aim = sorine::cast::AimFrom(position);
    const float speed = ByLevel(kAttack2Speed, Level());
    for (const int side : {-512, 512}) {
        const Vector3 from = sorine::cast::PointAt(position, 32.0f, MaskAngle(aim + side));
        if (sorine::cast::FireStraight(*pool, from, sorine::cast::AngleTo(from, halfway), 22,
                                       speed) == nullptr) {
            // The run does not advance, so the whole pair is fired again on the next call, even if
            // its first half got away.
            return false;
        }
    }
    timer->first += 1;
    if (timer->first >= ByLevel(kAttack2Count, Level())) {
        timer->first = 0;
        timer->countdown = 240;
    } else {
        timer->countdown = 4;
    }
    return true;
}

// Fires a run of wide fans, then as many narrower ones as the level. At level 2 there are 4 wide
// fans of 1536 / 256 = 6 shots, from aim - 640 to aim + 640, and then 2 narrow ones of 5 shots.
bool CBossOdra::Attack4(ActionTimer* timer) {
    const int level = Level();
    const int wide = ByLevel(kAttack4Wide, level);
    const int step = ByLevel(kAttack4Step, level);
    const int spread = ByLevel(kAttack4Spread, level);
    const int aim = sorine::cast::AimFrom(position);
    const int n = kFanWidth / step;
    FanShot shot;
    shot.graphic = 30;
    shot.startRadius = 16.0f;
    int fired = 0;
    if (timer->first < wide) {
        shot.speed = 1.75f;
        fired = sorine::cast::FireFanFrom(*pool, position, aim - spread, step, n, shot,
                                          PoolShortage::kStop);
    } else {
        shot.speed = 1.5f;
        // Half a step further on and one shot fewer puts these shots in the gaps of the wide fan:
        // at level 2 from aim - 512 to aim + 512.
        fired = sorine::cast::FireFanFrom(*pool, position, aim + step / 2 - spread, step, n - 1,
                                          shot, PoolShortage::kStop);
    }
    // A negative result leaves the counter alone, so the same volley is tried again.
    if (fired < 0) {
        return false;
    }
    timer->first += 1;
    // One chain with the reset first: at level 0 the end of the run and the end of the wide
    // volleys fall together, and the run's long pause must stand.
    if (timer->first >= wide + level) {
        timer->first = 0;
        timer->countdown = 60;
    } else if (timer->first == wide) {
        timer->countdown = 12;
    } else {
        timer->countdown = 4;
    }
    return true;
}

bool CBossOdra::Attack5(ActionTimer* timer) {
    for (int k = 0; k < 4; ++k) {
        CBullet* bullet = pool->Take();
        if (bullet == nullptr) {
            continue;
        }
        bullet->SetGraphic(25);
        // Direction and speed are drawn in separate statements because C++ does not fix the order
        // in which the arguments of one call are evaluated.
        const int direction = static_cast<int>(Random(4096));
        const float fireSpeed = 2.5f + 0.01f * static_cast<float>(Random(700));
        bullet->FireDecelerating(position, direction, fireSpeed, 30, 60, 0);
        bullet->SetSpeed(4.0f);
    }
    // Counts the bullets asked for and not those fired, so the run ends on time even when the pool
    // is empty.
    timer->first += 4;
    if (timer->first < ByLevel(kAttack5Total, Level())) {
        timer->countdown = 4;
    } else {
        timer->first = 0;
        timer->countdown = 200;
    }
    return true;
}

bool CBossOdra::Attack6(ActionTimer* timer) {
    return CirclePointShot(timer, 32.0f, 0, 3.0f);
}

// Called with countdown 0 between counts, it fires a ring whenever first is a multiple of 16, the
// very first call included, and reports true just for those calls.
bool CBossOdra::Attack7(ActionTimer* timer) {
    const int level = Level();
    bool fired = false;
    if (timer->first % 16 == 0) {
        const int step = ByLevel(kAttack7Step, level);
        FanShot shot;
        shot.graphic = 30;
        shot.speed = 2.0f;
        shot.rampDelta = 0.01f;
        shot.rampFrames = 100;
        // The offset is 0 or half a step, as second flips between 0 and 1. With step 512 the rings
        // start at 0 and 256 in turn, so each fills the gaps of the one before.
        sorine::cast::FireFanFrom(*pool, position, step / 2 * timer->second, step,
                                  sorine::cast::RingCount(step), shot, PoolShortage::kSkip);
        timer->second ^= 1;
        fired = true;
    }
    timer->first += 1;
    if (timer->first >= ByLevel(kAttack7Total, level)) {
        timer->first = 0;
        timer->second = 0;
        timer->countdown = 300;
    } else {
        timer->countdown = 0;
    }
    return fired;
}

// Fires on calls 1, 17, 33 and so on, since first is raised before the test. At level 0 the third
// volley falls on call 33, and the pause of 150 follows.
bool CBossOdra::Attack8(ActionTimer* timer) {
    timer->first += 1;
    if (timer->first % 16 != 1) {
        return false;
    }
    for (const int spin : {4, -4}) {
        // Each spin gets eight orbits 512 apart, and the second set is shifted by 256 to lie
        // between those of the first.
        const int firstT = spin > 0 ? 0 : 256;
        for (int t = firstT; t < 4096; t += 512) {
            CBullet* bullet = pool->Take();
            if (bullet == nullptr) {
                continue;
            }
            const Vector3 centre = sorine::cast::PointAt(position, kOrbitRadius, t);
            bullet->SetGraphic(spin > 0 ? 5 : 4);
            // The centre lies one radius from the boss and the start angle points back at it, so
            // all bullets set out from the boss and curve away on their own circles.
            bullet->FireOrbit(centre, kOrbitRadius, sorine::cast::AngleTo(centre, position), spin,
                              0);
        }
    }
    timer->second += 1;
    if (timer->second >= ByLevel(kAttack8Count, Level())) {
        timer->first = 0;
        timer->second = 0;
        timer->countdown = 150;
    }
    return true;
}

// The same counting as Attack8 with a gap of 8: volleys fall on calls 1, 9 and 17 at level 0. Each
// asks for eight bullets in random directions.
bool CBossOdra::Attack9(ActionTimer* timer) {
    timer->first += 1;
    if (timer->first % 8 != 1) {
        return false;
    }
    for (int k = 0; k < 8; ++k) {
        CBullet* bullet = pool->Take();
        if (bullet == nullptr) {
            continue;
        }
        bullet->SetGraphic(8);
        const int direction = static_cast<int>(Random(4096));
        bullet->Fire(position, direction, 0);
        bullet->SetSpeed(1.5f);
    }
    timer->second += 1;
    if (timer->second >= ByLevel(kAttack9Count, Level())) {
        timer->first = 0;
        timer->second = 0;
        timer->countdown = 120;
    }
    return true;
}

// Think calls this directly on each frame of the dive and clears first beforehand, so no countdown
// is set here. At level 0 it fires on every 8th call, which over 80 frames makes 10 volleys of 2.
bool CBossOdra::Attack10(ActionTimer* timer) {
    const int level = Level();
    timer->first += 1;
    if (timer->first < ByLevel(kAttack10Interval, level)) {
        return false;
    }
    timer->first = 0;
    const int count = ByLevel(kAttack10Count, level);
    for (int k = 0; k < count; ++k) {
        CBullet* bullet = pool->Take();
        if (bullet == nullptr) {
            continue;
        }
        bullet->SetGraphic(5);
        const int upward = static_cast<int>(Random(2048));
        // Uses the half circle from 2048 upward, the one opposite to the arc of Attack11.
        bullet->Fire(position, kHalfTurn + upward, 0);
        bullet->SetSpeed(1.0f);
    }
    return true;
}

// A single burst at the end of the dive, with no state between calls, so the timer is ignored.
bool CBossOdra::Attack11(ActionTimer*) {
    const int level = Level();
    FanShot shot;
    shot.graphic = 8;
    shot.speed = ByLevel(kAttack11Speed, level);
    sorine::cast::FireArc(*pool, position, 0, ByLevel(kAttack11Step, level), kHalfTurn, shot,
                          PoolShortage::kSkip);
    return true;
}
