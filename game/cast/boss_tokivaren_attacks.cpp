// The book's three patterns: half rings, fireworks and full rings whose bullets wait hidden as
// children of a parent and burst backward from where it ends. Per-level counts are read at
// every call.
#include "game/cast/boss_tokivaren.h"

#include "game/cast/shot_pattern.h"
#include "game/engine/random.h"
#include "game/play/bullet.h"

namespace {

using sorine::cast::MaskAngle;

// Longer than the waits for release in these patterns. A grandchild in Attack0 waits longest, 120
// + 30 = 150 frames, so a child's own delay does not run out first.
constexpr int kHeldUntilReleased = 999;
constexpr float kParentSpeed = 1.5f;
constexpr int kHalfRingLifetime = 120;
constexpr int kFullRingLifetime = 60;
constexpr float kChildSpeed = 1.25f;
constexpr int kChildLifetime = 30;
constexpr float kGrandchildSpeed = 1.0f;
constexpr int kFireworkCalls = 6;
constexpr int kFireworkPause = 16;
// A negative ramp speeds the spark up, just as the shell's positive one slows it down: from 0, 25
// frames of 0.05 reach 1.25.
constexpr float kSparkRamp = -0.05f;
constexpr int kSparkRampFrames = 25;

// One bullet of the boss's pool fired from `from`, or null when the pool is dry.
CBullet* Shoot(CBulletPool& pool, const Vector3& from, int angle, int delay, int graphic,
               float speed) {
    CBullet* bullet = pool.Take();
    if (bullet == nullptr) {
        return nullptr;
    }
    bullet->SetGraphic(graphic);
    bullet->Fire(from, MaskAngle(angle), delay);
    bullet->SetSpeed(speed);
    return bullet;
}

// A hidden child that keeps its own heading when its parent lets it go.
CBullet* ShootChild(CBulletPool& pool, CBullet* parent, const Vector3& from, int angle, int graphic,
                    float speed) {
    CBullet* child = Shoot(pool, from, angle, kHeldUntilReleased, graphic, speed);
    if (child != nullptr) {
        child->keepOwnHeading = 1;
        parent->AddChild(child);
    }
    return child;
}

} // namespace

// With Level() at 3 there are 7 bullets at steps of 341, from 0 to 2046, or from 2048 to 4094 when
// second is set. Each carries its tree of hidden children, 21 bullets counting itself, so one call
// takes 147 from the pool.
bool CBossTokivaren::Attack0(ActionTimer* timer) {
    const int upper = timer->second != 0 ? 1 : 0;
    const int count = Level() + 4;
    const int step = 2048 / (count - 1);
    for (int k = 0; k < count; ++k) {
        const int angle = MaskAngle(upper * 2048 + k * step);
        CBullet* bullet = Shoot(*pool, position, angle, 0, upper ? 5 : 7, kParentSpeed);
        if (bullet == nullptr) {
            break;
        }
        bullet->SetLifetime(kHalfRingLifetime);
        if (!FireChildFan(bullet, angle, upper ? 9 : 11)) {
            break;
        }
    }
    // Also reached when the pool runs dry: the bullets already fired stay, and the timer waits for
    // Think to arm it again.
    timer->countdown = TIMER_STOPPED;
    return true;
}

bool CBossTokivaren::Attack1(ActionTimer* timer) {
    const int fireworks = Level() + 2;
    for (int i = 0; i < fireworks; ++i) {
        const int angle = static_cast<int>(Random(4096));
        if (!FireFirework(angle)) {
            break;
        }
    }
    // Here second counts the calls of a salvo: six, with a countdown of 16 between them, then the
    // timer stops. A call cut short by an empty pool still counts.
    if (++timer->second >= kFireworkCalls) {
        timer->second = 0;
        timer->countdown = TIMER_STOPPED;
    } else {
        timer->countdown = kFireworkPause;
    }
    return true;
}

bool CBossTokivaren::Attack2(ActionTimer* timer) {
    const int offset = timer->second != 0 ? 1 : 0;
    const int count = 2 * Level() + 8;
    const int step = 4096 / (count - 1);
    for (int j = 0; j < count; ++j) {
        // A set second turns the whole ring by half a step. With Level() at 3 there are 14
        // bullets, the step is 315 and the turn is 157.
        const int angle = MaskAngle(step / 2 * offset + j * step);
        const int colour = static_cast<int>(Random(4));
        CBullet* bullet = Shoot(*pool, position, angle, 0, 8 + colour, kParentSpeed);
        if (bullet == nullptr) {
            break;
        }
        bullet->SetLifetime(kFullRingLifetime);
        if (!FireChildFan(bullet, angle, colour)) {
            break;
        }
    }
    timer->countdown = TIMER_STOPPED;
    return true;
}

bool CBossTokivaren::FireChildFan(CBullet* parent, int angle, int graphic) {
    const int level = Level();
    const int count = level + 2;
    const int step = 2048 / (level + 1);
    // The fan spans half a turn around the direction opposite to angle. With Level() at 3 the five
    // children sit 1024, 1536, 2048, 2560 and 3072 past it.
    const int first = MaskAngle(angle + 1024);
    for (int j = 0; j < count; ++j) {
        const int heading = MaskAngle(first + j * step);
        CBullet* child = ShootChild(*pool, parent, position, heading, graphic, kChildSpeed);
        if (child == nullptr) {
            return false;
        }
        child->SetLifetime(kChildLifetime);
        if (!FireGrandchildFan(child, heading, graphic == 11 ? 23 : 21)) {
            return false;
        }
    }
    return true;
}

bool CBossTokivaren::FireGrandchildFan(CBullet* parent, int angle, int graphic) {
    const int count = Level() / 3 + 2;
    const int step = 1024 / (count - 1);
    // A quarter turn around the reverse heading: Level() at 3 gives offsets of 1536, 2048 and
    // 2560. Shoot masks the angle, so the sums below may pass 4096.
    const int first = MaskAngle(angle + 1536);
    for (int j = 0; j < count; ++j) {
        if (ShootChild(*pool, parent, position, first + j * step, graphic, kGrandchildSpeed) ==
            nullptr) {
            return false;
        }
    }
    return true;
}

// A false return can come after the shell has already been fired with only part of its sparks;
// nothing is taken back.
bool CBossTokivaren::FireFirework(int angle) {
    // This local hides the boss's own life for the rest of the method.
    const int life = 30 + static_cast<int>(Random(15));
    const float speed = 4.0f + static_cast<float>(Random(100)) * 0.02f;
    const int colour = static_cast<int>(Random(4));
    CBullet* shell = Shoot(*pool, position, angle, 0, 4 + colour, speed);
    if (shell == nullptr) {
        return false;
    }
    shell->SetLifetime(life);
    // It comes to rest exactly when it bursts.
    shell->SetSpeedRamp(speed / static_cast<float>(life), life);
    const int count = 3 * Level() + 6;
    const int step = 4096 / (count - 1);
    for (int j = 0; j < count; ++j) {
        CBullet* spark = ShootChild(*pool, shell, position, angle + j * step, 20 + colour, 0.0f);
        if (spark == nullptr) {
            return false;
        }
        spark->SetSpeedRamp(kSparkRamp, kSparkRampFrames);
    }
    return true;
}
