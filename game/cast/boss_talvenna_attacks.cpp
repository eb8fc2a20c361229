// The attack patterns of the blinking boss. Per-level tables are read at every call; a pool
// without a free bullet only leaves that bullet out.
#include "game/cast/boss_patterns.h"
#include "game/cast/boss_talvenna.h"
#include "game/cast/shot_pattern.h"
#include "game/engine/random.h"
#include "game/play/bullet.h"

namespace {

using sorine::cast::ByLevel;
using sorine::cast::FanShot;
using sorine::cast::LevelTable;
using sorine::cast::PoolShortage;

// Indexed by level through ByLevel, like the four tables below it.
constexpr LevelTable<int> kRingCount = {16, 20, 24, 32, 36, 40, 44};
constexpr LevelTable<int> kBurstCount = {3, 4, 5, 6, 7, 8, 9};
constexpr LevelTable<int> kBurstSpread = {128, 128, 192, 192, 256, 256, 312};
constexpr LevelTable<int> kHalfRingStep = {512, 448, 384, 320, 256, 192, 128};
constexpr LevelTable<int> kScatterCount = {2, 3, 4, 5, 6, 7, 8};

constexpr int kRingRuns = 8;
constexpr int kBurstRuns = 16;
constexpr int kHalfRingRuns = 4;
constexpr int kScatterRuns = 15;
constexpr int kFanSpin = 128;

float LevelSpeed(int level) {
    return 1.5f + 0.5f * static_cast<float>(level);
}

// A ring of the level's size, turned a quarter step further on each run; true once the run of
// eight rings is over.
bool TurningRing(CBulletPool& pool, const Vector3& origin, ActionTimer* timer, int graphic) {
    // Angles run 4096 to the full circle, so 16 bullets stand 256 apart and each run starts 64
    // further on. The division rounds down: 20 bullets stand 204 apart, which leaves 220 for the
    // gap that closes the ring.
    const int count = ByLevel(kRingCount, CEnemyBase::Level());
    const int step = 4096 / count;
    FanShot shot;
    shot.graphic = graphic;
    shot.speed = 1.25f;
    // Four quarter steps make one whole step and would lay the ring on its first angles again,
    // hence the remainder by 4.
    sorine::cast::FireFanFrom(pool, origin, (timer->second % 4) * (step / 4), step, count, shot,
                              PoolShortage::kSkip);
    // Set on the last run too, so a caller that wants a pause or a stop has to write its own
    // countdown after true comes back.
    timer->countdown = 16;
    if (++timer->second < kRingRuns) {
        return false;
    }
    timer->first = 0;
    timer->second = 0;
    return true;
}

} // namespace

bool CBossTalvenna::Attack0(ActionTimer* timer) {
    if (TurningRing(*pool, position, timer, 20)) {
        timer->countdown = 120;
    }
    return true;
}

bool CBossTalvenna::Attack1(ActionTimer* timer) {
    const int level = Level();
    const int aim = sorine::cast::AimFrom(position);
    const int spread = ByLevel(kBurstSpread, level);
    const int b = timer->second;
    // The run number sets the speed: 1.5 on run 0, up to 5.25 on run 15.
    const float speed = 1.5f + 0.25f * static_cast<float>(b);
    for (int k = 0; k < ByLevel(kBurstCount, level); ++k) {
        // Taking off half the spread centres the random offsets on the player's direction.
        const int offset = static_cast<int>(Random(static_cast<std::uint32_t>(spread)));
        CBullet* bullet =
            sorine::cast::FireStraight(*pool, position, aim - spread / 2 + offset, 27, speed);
        // Run 0 has no ramp, since 8 * b would divide by zero. On run 4 the speed is 2.5, and
        // 0.046875 over 32 frames adds up to 1.5, the part above 1.0.
        if (bullet != nullptr && b > 0) {
            bullet->SetSpeedRamp((speed - 1.0f) / static_cast<float>(8 * b), 8 * b);
        }
    }
    timer->countdown = 4;
    if (++timer->second == kBurstRuns) {
        timer->first = 0;
        timer->second = 0;
        timer->countdown = 120;
    }
    return true;
}

bool CBossTalvenna::Attack2(ActionTimer* timer) {
    const int level = Level();
    const int aim = sorine::cast::AimFrom(position);
    // One bullet more than there are steps, so the fan reaches both edges, 512 either side of the
    // aim: level 0 fires three bullets at -512, 0 and +512.
    const int step = 1024 / (level + 2);
    const float speed = LevelSpeed(level);
    for (int k = 0; k < level + 3; ++k) {
        CBullet* bullet =
            sorine::cast::FireStraight(*pool, position, aim - 512 + k * step, 45, speed);
        if (bullet != nullptr) {
            bullet->spin = kFanSpin;
        }
    }
    timer->countdown = 4;
    // At level 0 one fan ends the run.
    if (++timer->second >= 2 * level) {
        timer->second = 0;
        timer->countdown = TIMER_STOPPED;
    }
    return true;
}

bool CBossTalvenna::Attack3(ActionTimer* timer) {
    const int level = Level();
    FanShot shot;
    shot.graphic = 20;
    shot.speed = LevelSpeed(level);
    // Half the circle, from 0 to 2048; a smaller step at higher levels packs the arc more densely.
    sorine::cast::FireArc(*pool, position, 0, ByLevel(kHalfRingStep, level), 2048, shot,
                          PoolShortage::kSkip);
    timer->countdown = 4;
    if (++timer->second == kHalfRingRuns) {
        timer->second = 0;
        timer->countdown = TIMER_STOPPED;
    }
    return true;
}

bool CBossTalvenna::Attack9(ActionTimer* timer) {
    for (int k = 0; k < ByLevel(kScatterCount, Level()); ++k) {
        // The same half circle widened by 256 at each end.
        const int angle = static_cast<int>(Random(2560)) - 256;
        const float speed = 1.5f + static_cast<float>(Random(100)) * 0.01f;
        sorine::cast::FireStraight(*pool, position, angle, 45, speed);
    }
    timer->countdown = 4;
    // Runs are counted in first here, where the other patterns count in second.
    if (++timer->first == kScatterRuns) {
        timer->first = 0;
        timer->second = 0;
        timer->countdown = TIMER_STOPPED;
    }
    return true;
}

bool CBossTalvenna::CircleRing(ActionTimer* timer, int circleIndex, int graphic) {
    CMagicCircle* circle = Circle(circleIndex);
    // The ring leaves from the circle, not from the boss, and its progress lives in the timer
    // passed in.
    if (TurningRing(*pool, circle->position, timer, graphic)) {
        timer->countdown = TIMER_STOPPED;
        circle->Stop();
    }
    return true;
}

bool CBossTalvenna::Attack10(ActionTimer* timer) {
    return CircleRing(timer, 0, 8);
}

bool CBossTalvenna::Attack11(ActionTimer* timer) {
    return CircleRing(timer, 1, 11);
}
