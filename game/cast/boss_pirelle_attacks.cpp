// The attack patterns of the second stage's boss. The record's `second` int counts volleys;
// `first` counts the calls of the patterns that fire in calls. Per-level tables are read at
// every call.
#include "game/cast/boss_patterns.h"
#include "game/cast/boss_pirelle.h"
#include "game/cast/shot_pattern.h"
#include "game/engine/math_tables.h"
#include "game/engine/system_settings.h"
#include "game/play/bullet.h"

#include <array>

namespace {

using sorine::cast::ByLevel;
using sorine::cast::FanShot;
using sorine::cast::LevelTable;
using sorine::cast::MaskAngle;
using sorine::cast::PoolShortage;

constexpr int kTurn = 4096;
constexpr int kUp = 3072;
constexpr int kRingVolleys = 8;
// Far longer than the 60 or 45 frames a parent lives, so the child's own delay does not run out
// before the parent ends.
constexpr int kChildDelay = 999;

// Satellite fans.
constexpr LevelTable<int> kFanCount = {3, 3, 3, 5, 5, 5, 7};
// Satellites 0 and 3 mirror each other left to right, as do 1 and 2: 3242 becomes 2048 - 3242,
// which is 2902 after wrapping. The turning direction is mirrored to match in FireSatelliteFan.
constexpr std::array<int, 4> kFanFirst = {3242, 3926, 2218, 2902};
constexpr int kFanTurn = 1708;

// Stopping stars.
constexpr LevelTable<int> kStarChildren = {2, 2, 3, 3, 3, 3, 4};
// Offsets from the star's heading. At level 2 the three children lie at 1362, 2048 and 2734,
// centred on the direction straight back.
constexpr LevelTable<int> kStarChildBase = {2048, 2048, 1362, 1362, 1362, 1362, 1792};
constexpr LevelTable<int> kStarChildStep = {0, 0, 686, 686, 686, 686, 448};
constexpr std::array<int, 4> kStarGraphic = {12, 15, 14, 13};
constexpr std::array<int, 4> kStarChildGraphic = {28, 31, 30, 29};

int Parity(const ActionTimer* timer) {
    return timer->second % 2;
}

// Each colour lasts two volleys, one even and one odd, so eight volleys run 0, 0, 1, 1, 2, 2, 3,
// 3.
int Colour(const ActionTimer* timer) {
    return (timer->second / 2) % 4;
}

// Counts a volley and sets the pause after it, or stops the timer once `volleys` are done.
void EndVolley(ActionTimer* timer, int volleys, int afterEven, int afterOdd) {
    // Read before the count goes up, so the pause depends on the volley just fired. With pauses 40
    // and 90, volley 0 is followed by 40 frames and volley 1 by 90.
    const int parity = Parity(timer);
    timer->second += 1;
    if (timer->second >= volleys) {
        timer->second = 0;
        timer->countdown = TIMER_STOPPED;
    } else {
        timer->countdown = parity == 0 ? afterEven : afterOdd;
    }
}

// Frames over which a stopping bullet of this parity slows down, which are also its lifetime.
int StopFrames(int parity) {
    return parity == 0 ? 60 : 45;
}

// A child that waits on its parent until the parent's lifetime ends.
CBullet* FireWaitingChild(CBulletPool& pool, CBullet& parent, int angle, int graphic,
                          float speed, float rampDelta, int rampFrames, bool ownHeading) {
    CBullet* child = pool.Take();
    if (child == nullptr) {
        return nullptr;
    }
    child->SetGraphic(graphic);
    child->Fire(parent.position, MaskAngle(angle), kChildDelay);
    child->SetSpeed(speed);
    if (rampFrames > 0) {
        child->SetSpeedRamp(rampDelta, rampFrames);
    }
    child->keepOwnHeading = ownHeading ? 1 : 0;
    // Attached only after it has been fully set up. The parent must already have been fired, since
    // its position is used above.
    parent.AddChild(child);
    return child;
}

// One bullet that slows from `speed` to a stop over its lifetime.
CBullet* FireStopping(CBulletPool& pool, const Vector3& from, int angle, int graphic,
                      float speed, int parity) {
    CBullet* bullet = sorine::cast::FireStraight(pool, from, angle, graphic, speed);
    if (bullet == nullptr) {
        return nullptr;
    }
    const int frames = StopFrames(parity);
    // The ramp takes an equal share off each frame: 2.5 over 60 frames is about 0.042. Ramp and
    // lifetime share one length, so the bullet ends just as it comes to rest.
    bullet->SetSpeedRamp(speed / static_cast<float>(frames), frames);
    bullet->SetLifetime(frames);
    return bullet;
}

} // namespace

void CBossPirelle::AttachHalfRing(CBullet* parent, int k) {
    // Gives 2 children at levels 0 to 2, 3 at levels 3 to 5 and 4 at level 6. It is at least 2,
    // which keeps the division below valid.
    const int m = Level() / 3 + 2;
    const int step = 2048 / (m - 1);
    for (int j = 0; j < m; ++j) {
        // The children spread from a quarter turn on one side of the heading to a quarter turn on
        // the other; three of them lie at -1024, 0 and +1024. The negative ramp speeds them up
        // from 0 to 1.0 over 40 frames.
        if (FireWaitingChild(*pool, *parent, parent->heading - 1024 + j * step, 28 + k, 0.0f,
                             -0.025f, 40, true) == nullptr) {
            return;
        }
    }
}

bool CBossPirelle::FireStoppingRing(const Vector3& from, int p, int k) {
    const int n = Level() + 1;
    const int step = kTurn / n;
    // Odd volleys are turned by half a step to fill the gaps of the even ones. At level 3 the four
    // bullets start at 0 on even volleys and at 512 on odd ones.
    const int first = (p * step) / 2;
    const float speed = 2.5f - static_cast<float>(p);
    for (int i = 0; i < n; ++i) {
        CBullet* bullet = FireStopping(*pool, from, first + i * step, 12 + k, speed, p);
        if (bullet == nullptr) {
            // Only a missing ring bullet is reported; a half ring cut short by the pool does not
            // end the ring.
            return false;
        }
        AttachHalfRing(bullet, k);
    }
    return true;
}

bool CBossPirelle::Attack0(ActionTimer* timer) {
    const int p = Parity(timer);
    const int k = Colour(timer);
    for (int i = 0; i < 8; ++i) {
        CMagicCircle* satellite = Circle(i);
        // Circles that were not started are passed over, so the number of rings follows the
        // satellites in play, plus the boss's own ring below.
        if (satellite->IsActive()) {
            FireStoppingRing(satellite->position, p, k);
        }
    }
    FireStoppingRing(position, p, k);
    // The volley counts even if rings were cut short, so an empty pool cannot hold up the phase
    // that waits for this timer.
    EndVolley(timer, kRingVolleys, 40, 90);
    return true;
}

bool CBossPirelle::Attack1(ActionTimer* timer) {
    const int level = Level();
    const int s = 1024 / (4 * level + 4);
    const int c = timer->first;
    const float maxSpeed = level == LEVEL_NIGHTMARE ? 3.0f : 2.0f;
    // The pair opens outward from straight up as the calls go on. At level 1 s is 128, so call 0
    // fires at 3072 and 3200, and call 3, the last, at 2688 and 3584.
    for (const int angle : {MaskAngle(kUp - c * s), MaskAngle(kUp + (c + 1) * s)}) {
        CBullet* bullet = pool->Take();
        if (bullet == nullptr) {
            // The call is made again on the next frame, without counting.
            timer->countdown = 0;
            return false;
        }
        Vector3 from = position;
        // The start points lie on an ellipse around the boss, twice as wide as it is high.
        from.x += 64.0f * AngleCos(angle);
        from.y += 32.0f * AngleSin(angle);
        bullet->SetGraphic(18);
        bullet->FireHoming(from, angle, 0.5f, maxSpeed, 64, 100, 0);
    }
    timer->first += 1;
    // Harder levels make more calls at a finer step: 2 calls of 256 units at level 0, 4 calls of
    // 128 at level 1.
    if (timer->first >= 2 * level + 2) {
        timer->first = 0;
        timer->countdown = TIMER_STOPPED;
    } else {
        timer->countdown = 4;
    }
    return true;
}

void CBossPirelle::FireSatelliteFan(int satellite) {
    const int n = ByLevel(kFanCount, Level());
    // Dividing by n and not n - 1 leaves the last shot one step short of the full turn: 3 shots
    // use steps of 569 and cover 1138 of the 1708 units.
    const int turn = kFanTurn / n;
    const int step = satellite < 2 ? turn : -turn;
    FanShot shot;
    shot.graphic = 38;
    shot.speed = 4.0f;
    // The circle's position is used without asking whether it is active, so the satellites must
    // have been placed beforehand. A shortage ends this fan only; the next satellite still tries
    // its own.
    sorine::cast::FireFanFrom(*pool, Circle(satellite)->position,
                              kFanFirst[static_cast<std::size_t>(satellite)], step, n, shot,
                              PoolShortage::kStop);
}

bool CBossPirelle::Attack2(ActionTimer* timer) {
    for (int satellite = 0; satellite < 4; ++satellite) {
        FireSatelliteFan(satellite);
    }
    timer->first += 1;
    // Counted in calls, from 8 at level 0 to 56 at level 6. The angles do not change between
    // calls, so the fans build up into steady streams.
    if (timer->first >= 8 * Level() + 8) {
        timer->first = 0;
        timer->countdown = TIMER_STOPPED;
    } else {
        timer->countdown = 1;
    }
    return true;
}

bool CBossPirelle::Attack3(ActionTimer* timer) {
    const int level = Level();
    const int p = Parity(timer);
    const std::size_t k = static_cast<std::size_t>(Colour(timer));
    const int n = level + 3;
    const int step = kTurn / n;
    const int first = (p * step) / 2;
    const float speed = 4.5f - static_cast<float>(p);
    const int children = ByLevel(kStarChildren, level);
    const int childBase = ByLevel(kStarChildBase, level);
    const int childStep = ByLevel(kStarChildStep, level);
    for (int i = 0; i < n; ++i) {
        CBullet* star = FireStopping(*pool, position, first + i * step, kStarGraphic[k], speed, p);
        if (star == nullptr) {
            // Ends the star ring early but still reaches EndVolley, so the volley is counted.
            break;
        }
        // The children take the star's heading when it ends and keep the angle they were
        // fired at for drawing only.
        for (int j = 0; j < children; ++j) {
            if (FireWaitingChild(*pool, *star, star->heading + childBase + j * childStep,
                                 kStarChildGraphic[k], 0.0f, -0.05f, 40, false) == nullptr) {
                // Leaves this star with fewer children and goes on to the next star.
                break;
            }
        }
    }
    EndVolley(timer, kRingVolleys, 20, 40);
    return true;
}

bool CBossPirelle::Attack5(ActionTimer* timer) {
    // Aimed once per volley from the boss's centre. Both streams use this angle, so they fly
    // parallel, while the next volley aims afresh.
    const int aim = sorine::cast::AimFrom(position);
    const int pairs = Level() + 4;
    const Vector3 left = sorine::cast::PointAt(position, 64.0f, MaskAngle(aim + 64));
    const Vector3 right = sorine::cast::PointAt(position, 64.0f, MaskAngle(aim - 64));
    for (int j = 0; j < pairs; ++j) {
        // All pairs leave from the same two points and draw apart by speed alone: at level 0 the
        // four pairs fly at 3.0, 2.85, 2.7 and 2.55.
        const float speed = 3.0f - 0.15f * static_cast<float>(j);
        if (sorine::cast::FireStraight(*pool, left, aim, 5, speed) == nullptr) {
            // Without a left shot the right one is not tried either, and the slower pairs still
            // get their turn.
            continue;
        }
        sorine::cast::FireStraight(*pool, right, aim, 5, speed);
    }
    timer->second += 1;
    if (timer->second >= 5) {
        timer->second = 0;
        timer->countdown = TIMER_STOPPED;
    } else {
        timer->countdown = 30;
    }
    return true;
}
