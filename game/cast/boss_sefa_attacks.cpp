// The attack patterns of the drifting boss. Per-level tables are read at every call; a pool
// without a free bullet leaves that bullet out, except where a pattern says otherwise.
#include "game/cast/boss_patterns.h"
#include "game/cast/boss_sefa.h"
#include "game/cast/shot_pattern.h"
#include "game/engine/random.h"
#include "game/play/bullet.h"

#include <algorithm>
#include <array>

namespace {

using sorine::cast::ByLevel;
using sorine::cast::FanShot;
using sorine::cast::LevelTable;
using sorine::cast::PoolShortage;

// Smaller steps make denser fans: an unshifted one has 2048 / 256 = 8 shots at level 0 and 32 at
// level 6.
constexpr LevelTable<int> kFanStep = {256, 224, 192, 160, 128, 96, 64};
constexpr LevelTable<int> kRingStep = {128, 128, 112, 112, 96, 96, 80};
// The ring step holds for two levels while the speed alternates, so an odd level makes the rings
// faster and the next even one makes them denser but slower again.
constexpr LevelTable<float> kRingSpeed = {1.0f, 1.25f, 1.0f, 1.25f, 1.0f, 1.25f, 1.0f};
constexpr LevelTable<int> kCarrierCount = {2, 2, 4, 4, 6, 6, 8};
constexpr LevelTable<int> kChildStep = {1024, 512, 512, 256, 256, 128, 64};
constexpr LevelTable<int> kBurstSpread = {128, 128, 192, 192, 256, 256, 312};

constexpr int kFanEvery = 16;
constexpr int kFans = 12;
constexpr int kRingEvery = 32;

// Per orbit lane k = child index mod 4.
constexpr std::array<float, 4> kChildRadius = {0.0f, 2.0f, 4.0f, 6.0f};
constexpr std::array<int, 4> kChildSpin = {16, 12, 8, 4};
constexpr std::array<float, 4> kChildGrowth = {1.0f, 1.25f, 1.5f, 1.75f};
constexpr int kChildDelay = 125;
constexpr int kCarrierFrames = 90;
// Children spin down to this many steps a frame, one step every ten frames.
constexpr int kLowestSpin = 2;
constexpr int kSpinDownEvery = 10;

// A shot given speed and a ramp that brings it from `speed` to 1.0 over 8 b frames.
void SlowToOne(CBullet* bullet, float speed, int b) {
    // The test of b also keeps the division away from zero. With b = 4 and speed 2.5 the ramp is
    // 1.5 / 32 for 32 frames; a positive ramp lowers the speed.
    if (bullet != nullptr && b > 0) {
        bullet->SetSpeedRamp((speed - 1.0f) / static_cast<float>(8 * b), 8 * b);
    }
}

} // namespace

bool CBossSefa::Attack0(ActionTimer* timer) {
    // Fires when the counter reaches 1, 17, 33 and so on, the twelfth fan at 177. The false in
    // between keeps the caller from switching to the cast pose when nothing was fired.
    if (++timer->first % kFanEvery != 1) {
        return false;
    }
    const int step = ByLevel(kFanStep, Level());
    // Every second fan is shifted by half a step into the gaps of the one before. At level 0 the
    // unshifted fans have 8 shots from 0 to 1792, the shifted ones 7 from 128 to 1664.
    const int start = timer->second % 2 == 1 ? step / 2 : 0;
    FanShot shot;
    shot.graphic = 28;
    shot.speed = 0.75f;
    // Below 2048 - start: the offset fan stops short of the far end.
    const int count = (2048 - 2 * start + step - 1) / step;
    sorine::cast::FireFanFrom(*pool, position, start, step, count, shot, PoolShortage::kSkip);
    if (++timer->second == kFans) {
        timer->first = 0;
        timer->second = 0;
        timer->countdown = 300;
        // Arming the rings while the fans pause is the condition on which the stand changes into
        // the drift.
        timers[1].countdown = 30;
    }
    return true;
}

bool CBossSefa::Attack1(ActionTimer* timer) {
    if (++timer->first % kRingEvery != 1) {
        return false;
    }
    const int level = Level();
    const int step = ByLevel(kRingStep, level);
    FanShot shot;
    shot.graphic = 22;
    shot.speed = ByLevel(kRingSpeed, level);
    // The count is rounded up so that no gap is wider than a step: step 112 gives 37 shots, the
    // last at 4032 and 64 steps from the first.
    sorine::cast::FireFanFrom(*pool, position, 0, step, (4096 + step - 1) / step, shot,
                              PoolShortage::kSkip);
    // Level 0 still gets one ring; above that there are as many rings as the level.
    if (++timer->second >= std::max(level, 1)) {
        timer->first = 0;
        timer->second = 0;
        timer->countdown = TIMER_STOPPED;
    }
    return true;
}

bool CBossSefa::ReleaseCarriers(int carrierGraphic, int childGraphic) {
    const int level = Level();
    const int step = ByLevel(kChildStep, level);
    // With their children the carriers need 2 * (1 + 4) = 10 bullets at level 0 and 8 * (1 + 64) =
    // 520 at level 6.
    for (int c = 0; c < ByLevel(kCarrierCount, level); ++c) {
        CBullet* carrier = pool->Take();
        if (carrier == nullptr) {
            return false;
        }
        const int angle = static_cast<int>(Random(4096));
        carrier->Fire(position, angle, 0);
        carrier->SetSpeed(2.0f);
        // Slows the carrier from 2.0 to 2.0 - 90 * 0.02 = 0.2 over its whole life.
        carrier->SetSpeedRamp(0.02f, kCarrierFrames);
        carrier->SetGraphic(carrierGraphic);
        carrier->SetLifetime(kCarrierFrames);
        int index = 0;
        for (int t = 0; t < 4096; t += step, ++index) {
            CBullet* child = pool->Take();
            if (child == nullptr) {
                // The index still advances, so a missing child does not shift the lanes of those
                // after it.
                continue;
            }
            const std::size_t k = static_cast<std::size_t>(index % 4);
            child->FireOrbit(position, kChildRadius[k], t, kChildSpin[k], kChildDelay);
            child->radiusGrowth = kChildGrowth[k];
            child->SetGraphic(childGraphic);
            // Wider-growing lanes brake sooner, at 40, 32, 26 and 22, when each has grown by about
            // 40 units. Lane 0 then loses one step of spin at 40, 50 and so on up to 170, from 16
            // down to 2, while lane 3 needs only two changes.
            const int first = static_cast<int>(40.0f / kChildGrowth[k]);
            for (int n = 0; n < kChildSpin[k] - kLowestSpin; ++n) {
                child->AddSpinChange(SpinChange{first + n * kSpinDownEvery, 1});
            }
            carrier->AddChild(child);
        }
    }
    return true;
}

bool CBossSefa::Attack2(ActionTimer* timer) {
    // The result is not needed: there is one release per arming, full or not, and state 14 arms
    // the next.
    ReleaseCarriers(13, 25);
    timer->countdown = TIMER_STOPPED;
    return true;
}

bool CBossSefa::Attack3(ActionTimer* timer) {
    const int level = Level();
    const int aim = sorine::cast::AimFrom(position);
    FanShot shot;
    shot.graphic = 43;
    shot.speed = 2.5f;
    shot.rampDelta = 1.0f / 48.0f;
    shot.rampFrames = 60;
    // The 3 L + 3 shots have 3 L + 2 gaps. Level 0 fires at aim - 896, aim and aim + 896; level 1
    // has six shots 358 apart, and the aim falls into the middle gap.
    sorine::cast::FireFanFrom(*pool, position, aim - 896, 1792 / (3 * level + 2), 3 * (level + 1),
                              shot, PoolShortage::kSkip);
    timer->countdown = 30;
    if (++timer->second == level + 1) {
        timer->second = 0;
        timer->countdown = TIMER_STOPPED;
    }
    return true;
}

bool CBossSefa::FireShell(int angle) {
    const int level = Level();
    // These draws come before the pool is asked, so the generator advances by the same amount even
    // when no shell can be fired.
    const int lifetime = 30 + static_cast<int>(Random(15));
    const float speed = 4.0f + static_cast<float>(Random(100)) * 0.02f;
    const int childGraphic = 20 + static_cast<int>(Random(4));
    CBullet* shell = pool->Take();
    if (shell == nullptr) {
        return false;
    }
    shell->Fire(position, angle, 0);
    shell->SetGraphic(43);
    shell->SetLifetime(lifetime);
    shell->SetSpeed(speed);
    // The shell comes to rest just as its lifetime ends.
    shell->SetSpeedRamp(speed / static_cast<float>(lifetime), lifetime);
    // n children over n - 1 steps of a ring one step wider: the last lies next to the first.
    const int count = 3 * level + 6;
    // At level 1 nine children stand 512 apart, and the ninth, at 8 * 512 = 4096, lands exactly on
    // the heading of the first.
    const int step = 4096 / (3 * level + 5);
    for (int k = 0; k < count; ++k) {
        CBullet* child = pool->Take();
        if (child == nullptr) {
            break;
        }
        child->Fire(position, (angle + k * step) & 4095, 999);
        child->SetSpeed(0.0f);
        // A negative ramp speeds up: the child goes from rest to 25 * 0.05 = 1.25.
        child->SetSpeedRamp(-0.05f, 25);
        child->SetGraphic(childGraphic);
        child->keepOwnHeading = 1;
        shell->AddChild(child);
    }
    return true;
}

bool CBossSefa::Attack4(ActionTimer* timer) {
    for (int k = 0; k < Level() + 2; ++k) {
        const int angle = static_cast<int>(Random(4096));
        // Only a missing shell ends the volley; one that got too few children counts as fired.
        if (!FireShell(angle)) {
            break;
        }
    }
    timer->countdown = 16;
    if (++timer->second == 6) {
        timer->second = 0;
        timer->countdown = TIMER_STOPPED;
    }
    return true;
}

bool CBossSefa::Attack5(ActionTimer* timer) {
    const int level = Level();
    const int aim = sorine::cast::AimFrom(position);
    const int spread = ByLevel(kBurstSpread, level);
    const int b = timer->second;
    // Later volleys start faster, from 1.5 up to 3.25 at the eighth, but brake to 1.0. The first
    // has b = 0, gets no ramp and stays at 1.5.
    const float speed = 1.5f + 0.25f * static_cast<float>(b);
    for (int k = 0; k < level + 8; ++k) {
        const int offset = static_cast<int>(Random(static_cast<std::uint32_t>(spread)));
        CBullet* bullet =
            sorine::cast::FireStraight(*pool, position, aim - spread / 2 + offset, 43, speed);
        if (bullet == nullptr) {
            // An empty pool ends the volley: no further draws from the generator.
            break;
        }
        SlowToOne(bullet, speed, b);
    }
    timer->countdown = 6;
    if (++timer->second == 8) {
        timer->first = 0;
        timer->second = 0;
        timer->countdown = TIMER_STOPPED;
    }
    return true;
}
