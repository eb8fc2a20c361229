// The circle steps and the six attack patterns of boss aldwenby. Per-level tables are read at
// every call; random draws keep the order a replay depends on.
#include "game/cast/boss_aldwenby.h"
#include "game/cast/boss_patterns.h"
#include "game/cast/shot_pattern.h"
#include "game/engine/math_tables.h"
#include "game/engine/random.h"
#include "game/play/bullet.h"
#include "game/play/particle_pool.h"

namespace {

using sorine::cast::ByLevel;
using sorine::cast::FanShot;
using sorine::cast::LevelTable;
using sorine::cast::MaskAngle;
using sorine::cast::PoolShortage;

// At each level this count is at least the one in kRingCircles (4 against 3 in the sixth column),
// so each ring circle k that SetUpFirstPhase starts has a started inner circle k for Attack0 to
// fire from.
constexpr LevelTable<int> kInnerCircles = {2, 2, 2, 2, 4, 4, 4};
constexpr LevelTable<int> kRingCircles = {1, 1, 1, 2, 2, 3, 4};
constexpr std::array<int, 4> kFirstDrift = {0, 2048, 3584, 2560};
constexpr float kRingRadius = 128.0f;

// Drifting inner circles stop at the edge of this box (all bounds strict).
constexpr float kDriftLeft = 68.0f;
constexpr float kDriftRight = 511.0f;
constexpr float kDriftTop = 48.0f;
constexpr float kDriftBottom = 252.0f;

// Calls skipped between two volleys, so the period is one longer: a wait of 8 fires on calls 1,
// 10, 19 and so on.
constexpr LevelTable<int> kVolleyWait = {8, 7, 6, 5, 4, 3, 2};
// At 32 steps a call, 128 calls turn the volley by 4096 steps, one full circle.
constexpr int kVolleyCalls = 128;
constexpr LevelTable<int> kVolleyCount = {4, 4, 4, 6, 6, 8, 8};
constexpr std::array<int, 4> kVolleyStart = {0, 2048, 2048, 0};
constexpr std::array<int, 4> kVolleyGraphic = {20, 22, 23, 21};

constexpr LevelTable<int> kAimedLasers = {2, 2, 2, 2, 4, 4, 4};
constexpr DWORD kLaserColour = 0xFFFF80FFu;

constexpr LevelTable<int> kScissorStep = {24, 22, 20, 18, 16, 14, 12};
// Waves 0 and 1 use the same eight directions, waves 2 and 3 the ones halfway between. A twist of
// 0 starts each pair on one line and opens it; a twist of 256 starts it 512 steps apart and closes
// it.
constexpr std::array<int, 4> kScissorBase = {0, 0, 256, 256};
constexpr std::array<int, 4> kScissorTwist = {0, 256, 0, 256};
constexpr std::array<int, 8> kScissorGraphic = {8, 9, 11, 10, 8, 9, 11, 10};
// One entry fewer than there are waves: the last wave stops the timer and reads no gap.
constexpr std::array<int, 3> kScissorWaveGap = {10, 15, 10};
constexpr int kScissorWaves = 4;

constexpr float kTrapRadius = 96.0f;
constexpr int kTrapWaves = 2;

constexpr int kRandomShotCalls = 30;

// A draw of 40 gives 1.4 / 32 = 0.04375, which MoveCircles multiplies by the frame counter, so
// such a circle moves 1.4 pixels on frame 32.
float DriftRate() {
    const int spread = static_cast<int>(Random(50));
    return (1.0f + static_cast<float>(spread) * 0.01f) * 0.03125f;
}

bool InDriftBox(const Vector3& p) {
    return p.x > kDriftLeft && p.x < kDriftRight && p.y > kDriftTop && p.y < kDriftBottom;
}

// With no bullet left in the pool the laser is skipped and the caller carries on. The angle is
// masked here, so callers may pass one outside 0 to 4095.
void FireAtCircleLaser(CBulletPool& pool, const Vector3& from, int angle, int active, int delay) {
    CBullet* laser = pool.Take();
    if (laser == nullptr) {
        return;
    }
    laser->FireLaser(from, MaskAngle(angle), 32, 8, active, delay);
    laser->laserColour = kLaserColour;
}

} // namespace

// Inner circles start on the boss itself and move off along kFirstDrift; ring circles get only an
// angle, since MoveCircles turns them without a drift rate.
void CBossAldwenby::SetUpFirstPhase() {
    const int level = Level();
    const int inner = ByLevel(kInnerCircles, level);
    const int ring = ByLevel(kRingCircles, level);
    for (int i = 0; i < inner; ++i) {
        CMagicCircle& circle = circles[static_cast<std::size_t>(i)];
        circle.Start(-1, 16, 16);
        circle.spin = 64;
        circle.position = position;
        driftAngle[static_cast<std::size_t>(i)] = kFirstDrift[static_cast<std::size_t>(i)];
        driftRate[static_cast<std::size_t>(i)] = DriftRate();
    }
    // Two ring circles stand at 3072 and 1024 instead of 0 and 2048. Three stand at 0, 1365 and
    // 2730, the division dropping the remainder.
    const int first = ring == 2 ? 3072 : 0;
    for (int j = 0; j < ring; ++j) {
        const std::size_t index = static_cast<std::size_t>(kFirstRingCircle + j);
        CMagicCircle& circle = circles[index];
        circle.Start(-1, 16, 16);
        circle.spin = -64;
        const int angle = MaskAngle(first + j * (4096 / ring));
        circle.position = sorine::cast::PointAt(position, kRingRadius, angle);
        driftAngle[index] = angle;
    }
}

// Draws for all eight inner slots, active or not, angle before rate, so the number of draws is the
// same at each level. A new angle also overwrites kDriftStopped and sets a halted circle moving
// again; positions are left alone.
void CBossAldwenby::ScatterCircles() {
    for (std::size_t i = 0; i < kFirstRingCircle; ++i) {
        driftAngle[i] = static_cast<int>(Random(4096));
        driftRate[i] = DriftRate();
    }
}

void CBossAldwenby::MoveCircles(float radius) {
    for (std::size_t i = 0; i < kFirstRingCircle; ++i) {
        CMagicCircle& circle = circles[i];
        if (!circle.IsActive() || driftAngle[i] == kDriftStopped) {
            continue;
        }
        // The rate times the state's frame counter: the circles speed up through the state.
        const float distance = driftRate[i] * static_cast<float>(frameCounter);
        const Vector3 next = sorine::cast::PointAt(circle.position, distance, driftAngle[i]);
        if (InDriftBox(next)) {
            circle.position = next;
        } else {
            // The step that would leave the box is not taken, so the circle rests at its last
            // position inside.
            driftAngle[i] = kDriftStopped;
        }
    }
    // Ring slots turn whether or not their circle is active. Eight steps a call make a full turn
    // in 512 calls.
    for (std::size_t i = kFirstRingCircle; i < kCircles; ++i) {
        driftAngle[i] = MaskAngle(driftAngle[i] + 8);
        circles[i].position = sorine::cast::PointAt(position, radius, driftAngle[i]);
    }
}

// Fills slots from 0 without a gap, which Attack6 relies on, and stores each outward angle as its
// firing direction. Slots 8 and up are used too: at level 6 there are 14 circles, 292 steps apart,
// within the 16 available.
void CBossAldwenby::PlaceCircleRing() {
    const int n = Level() + 8;
    const int step = 4096 / n;
    for (int i = 0; i < n; ++i) {
        const int angle = MaskAngle((i + 1) * step);
        CMagicCircle& circle = circles[static_cast<std::size_t>(i)];
        circle.position = sorine::cast::PointAt(position, 64.0f, angle);
        circle.position.z = 0.0f;
        circle.spin = 0;
        circle.Start(-1, 16, 16);
        driftAngle[static_cast<std::size_t>(i)] = angle;
    }
}

void CBossAldwenby::VanishTo(float t) {
    xScale = 1.0f - t;
    yScale = 1.0f + 0.5f * t;
    whiteAlpha = static_cast<int>(255.0f * t);
    circles[kFlashCircle].spin = static_cast<int>(32.0f + 96.0f * t);
}

void CBossAldwenby::VanishStep() {
    VanishTo(static_cast<float>(frameCounter) * (1.0f / 30.0f));
}

// VanishStep's curve run backwards: counter 0 gives t = 1 and counter 30 gives t = 0, so the boss
// ends at its normal scale. A counter beyond 30 would make t negative.
void CBossAldwenby::EmergeStep() {
    VanishTo(static_cast<float>(30 - frameCounter) * (1.0f / 30.0f));
}

void CBossAldwenby::BurstParticles(int count, float minimumScale, float scaleRange, float radius) {
    for (int i = 0; i < count; ++i) {
        CMagicParticle* particle = CParticlePool::Alloc();
        if (particle == nullptr) {
            continue;
        }
        // Each draw has its own statement to fix the order: angle, distance, scale, delay, spin. A
        // particle the pool could not supply takes no draws, so later ones move up in the
        // sequence.
        const int a = static_cast<int>(Random(4096));
        const float r = static_cast<float>(Random(static_cast<unsigned>(static_cast<int>(radius))));
        const Vector3 at = sorine::cast::PointAt(position, r, a);
        const float scale = static_cast<float>(Random(1000)) * scaleRange * 0.001f + minimumScale;
        const int delay = static_cast<int>(Random(16));
        const int spinAngle = static_cast<int>(Random(4096));
        particle->Init(at, 0, spinAngle, scale, delay);
    }
}

// The two low bits of k choose the look and the starting angle, and n shots share the circle at
// 4096 / n steps, for example 682 for six.
void CBossAldwenby::FireCircleVolley(int k, const Vector3& from, int calls) {
    const int n = ByLevel(kVolleyCount, Level());
    FanShot shot;
    shot.graphic = kVolleyGraphic[static_cast<std::size_t>(k & 3)];
    shot.speed = 1.5f;
    const int first = MaskAngle(kVolleyStart[static_cast<std::size_t>(k & 3)] + calls * 32);
    sorine::cast::FireFanFrom(*pool, from, first, 4096 / n, n, shot, PoolShortage::kStop);
}

void CBossAldwenby::FireSpreadPair(int graphic, int angle1, int angle2) {
    for (const int angle : {angle1, angle2}) {
        CBullet* bullet = sorine::cast::FireStraight(*pool, position, angle, graphic, 2.5f);
        if (bullet == nullptr) {
            return;
        }
        bullet->SetSpeedRamp(0.75f, 1);
    }
}

// `first` counts every call, waiting ones included, so the volley angle advances evenly whatever
// the wait. `second` holds the calls still to skip. An active ring circle k only enables the
// volley; the shots leave from inner circle k.
bool CBossAldwenby::Attack0(ActionTimer* timer) {
    timer->first += 1;
    if (timer->second > 0) {
        timer->second -= 1;
        return false;
    }
    for (int k = 0; k < 4; ++k) {
        if (circles[static_cast<std::size_t>(kFirstRingCircle + k)].IsActive()) {
            FireCircleVolley(k, circles[static_cast<std::size_t>(k)].position, timer->first);
        }
    }
    timer->second = ByLevel(kVolleyWait, Level());
    // Tested only on a call that fires, so the pattern can overrun: with a wait of 8 call 127 is
    // still short and call 136 is the last.
    if (timer->first >= kVolleyCalls) {
        timer->countdown = TIMER_STOPPED;
    }
    return true;
}

// `second` is the index of the circle that fires next. It is not reset when the timer stops, so it
// has to be 0 again before the pattern is restarted.
bool CBossAldwenby::Attack1(ActionTimer* timer) {
    const int s = timer->second;
    if (s >= 0 && s < kFirstRingCircle) {
        const Vector3& from = circles[static_cast<std::size_t>(s)].position;
        FireAtCircleLaser(*pool, from, sorine::cast::AimFrom(from), 60, 90);
    }
    timer->second = s + 1;
    timer->countdown = timer->second >= ByLevel(kAimedLasers, Level()) ? TIMER_STOPPED : 4;
    return true;
}

bool CBossAldwenby::Attack2(ActionTimer* timer) {
    const int step = ByLevel(kScissorStep, Level());
    // Clamped to 0 to 3 because the wave indexes the tables below.
    const int wave = timer->first < 0 ? 0 : (timer->first >= kScissorWaves ? 3 : timer->first);
    const int shot = timer->second;
    const std::size_t w = static_cast<std::size_t>(wave);
    for (int k = 0; k < 8; ++k) {
        const int around = kScissorBase[w] + 512 * k;
        FireSpreadPair(kScissorGraphic[static_cast<std::size_t>(k)],
                       MaskAngle(around + kScissorTwist[w] - shot * step),
                       MaskAngle(around - kScissorTwist[w] + shot * step));
    }
    // A wave ends once the next shot would have swung 128 steps or more. A step of 24 gives six
    // shots (6 * 24 = 144), a step of 12 gives eleven (132).
    if ((shot + 1) * step >= 128) {
        timer->second = 0;
        if (wave + 1 >= kScissorWaves) {
            timer->first = 0;
            timer->countdown = TIMER_STOPPED;
        } else {
            timer->first = wave + 1;
            timer->countdown = kScissorWaveGap[w];
        }
    } else {
        timer->second = shot + 1;
        // A third of the step, so smaller steps come faster and the swing keeps about the same
        // pace: 24 waits 8, 12 waits 4.
        timer->countdown = static_cast<int>(static_cast<float>(step) * 0.33333334f);
    }
    return true;
}

// `first` is the shot within the ring and `second` the rings finished. The player is sampled only
// at shot 0, so the whole ring closes on one point even if the player moves away.
bool CBossAldwenby::Attack5(ActionTimer* timer) {
    const int n = 2 * Level() + 6;
    const int shot = timer->first;
    if (shot == 0) {
        aimPoint = CEnemyBase::AimPoint();
    }
    const int around = MaskAngle(shot * (4096 / n) - 1024);
    const Vector3 at = sorine::cast::PointAt(aimPoint, kTrapRadius, around);
    const int inward = MaskAngle(around - 2048);
    // The marker stands where the shot will start; when its lifetime ends it releases the
    // shot, which keeps its heading toward the remembered point.
    CBullet* marker = pool->Take();
    CBullet* released = pool->Take();
    if (marker != nullptr && released != nullptr) {
        marker->SetGraphic(42);
        marker->Fire(at, inward, 0);
        marker->SetSpeed(0.0f);
        // The random part keeps a ring's shots from all being released at the same interval. It is
        // drawn only when both bullets were obtained.
        const int lifetime = 90 + static_cast<int>(Random(32));
        marker->SetLifetime(lifetime);
        released->SetGraphic(42);
        released->Fire(at, inward, 999);
        released->SetSpeed(0.0f);
        released->SetSpeedRamp(-0.075f, 60);
        released->keepOwnHeading = 1;
        marker->AddChild(released);
    }
    if (shot + 1 >= n) {
        timer->first = 0;
        timer->second += 1;
        timer->countdown = timer->second >= kTrapWaves ? TIMER_STOPPED : 90;
    } else {
        timer->first = shot + 1;
        // Spreads a ring over about 60 frames at any level: 6 shots wait 10 each, 18 shots wait 3.
        timer->countdown = 60 / n;
    }
    return true;
}

// Fires once along the angles PlaceCircleRing stored, then stops. The first inactive slot ends the
// loop, so the circles must fill the slots from 0 on.
bool CBossAldwenby::Attack6(ActionTimer* timer) {
    for (std::size_t i = 0; i < kCircles; ++i) {
        if (!circles[i].IsActive()) {
            break;
        }
        FireAtCircleLaser(*pool, circles[i].position, driftAngle[i], 150, 30);
    }
    timer->countdown = TIMER_STOPPED;
    return true;
}

bool CBossAldwenby::Attack7(ActionTimer* timer) {
    const int n = 4 * Level() + 8;
    for (int k = 0; k < n; ++k) {
        CBullet* bullet = pool->Take();
        // Leaving before the draw means a full pool also cuts short the random numbers used by
        // this call.
        if (bullet == nullptr) {
            break;
        }
        bullet->SetGraphic(21);
        const int angle = static_cast<int>(Random(4096));
        bullet->Fire(position, angle, 0);
        bullet->SetSpeed(1.5f);
    }
    timer->first += 1;
    timer->countdown = timer->first >= kRandomShotCalls ? TIMER_STOPPED : 4;
    return true;
}
