// The attack patterns of the dashing boss and its satellites. Per-level tables are read at
// every call.
#include "game/cast/boss_morkel.h"
#include "game/cast/boss_patterns.h"
#include "game/cast/shot_pattern.h"
#include "game/engine/random.h"
#include "game/play/bullet.h"

#include <algorithm>
#include <array>

namespace {

using sorine::cast::ByLevel;
using sorine::cast::LevelTable;
using sorine::cast::MaskAngle;

// StaggerSatellites divides this by four and Attack2 uses it whole, so the entries stay multiples
// of 4; at 4 the stagger is still 0, 1, 2, 3.
constexpr LevelTable<int> kSatelliteInterval = {16, 12, 12, 8, 8, 4, 4};

// At most 4, since each arm indexes kSpiralOffset and kSpiralSignOfFour.
constexpr LevelTable<int> kSpiralArms = {1, 1, 2, 2, 2, 4, 4};
constexpr LevelTable<int> kSpiralPeriod = {6, 5, 4, 3, 2, 1, 1};
// Angles count 4096 to the full turn. Two arms use the first two entries and so stand opposite
// each other; four arms stand a quarter turn apart.
constexpr std::array<int, 4> kSpiralOffset = {0, 2048, 1024, 3072};
constexpr std::array<int, 4> kSpiralSignOfFour = {1, 1, -1, -1};
// 4096 / 64 makes one spiral last 64 calls of Attack0.
constexpr int kSpiralPhaseStep = 64;
constexpr float kSpiralRadius = 16.0f;
constexpr float kSpiralGrowth = 1.5f;

// The step sets both the number of volleys and the pause in Attack6. 56 gives 1536 / 56 = 27
// volleys with countdown 3, and 32 gives 48 volleys with countdown 2.
constexpr LevelTable<int> kStreamStep = {56, 52, 48, 44, 40, 36, 32};
constexpr std::array<int, 4> kStreamBase = {1536, 512, 3584, 2560};
constexpr std::array<int, 4> kStreamTurn = {-1, 1, 1, -1};
constexpr int kStreamSweep = 1536;

// One row of Attack5's script. The turn is only a sign; FireFan multiplies it by the step worked
// out from the level.
struct FanVolley {
    int graphic;
    int first;
    bool jitter;
    int turn;
    // Countdown to the next volley; the last one stops the pattern.
    int countdown;
};
// Attack5 ends at the row whose countdown is TIMER_STOPPED, so a row added to the script has to go
// before that one.
constexpr std::array<FanVolley, 4> kFanVolleys = {{
    {29, 2303, false, -1, 8},
    {31, 2303, true, -1, 24},
    {29, 3841, false, 1, 8},
    {31, 3841, true, 1, TIMER_STOPPED},
}};
constexpr int kFanWidth = 1792;

constexpr int kBombVolleys = 8;

// Clearing first and second matters as much as stopping the countdown: the patterns read them as
// their progress, and a leftover 1 in first would make Attack1 begin with its second volley.
void Stop(ActionTimer* timer) {
    timer->first = 0;
    timer->second = 0;
    timer->countdown = TIMER_STOPPED;
}

} // namespace

// Spreads the satellites' first shots for Attack2, which counts down before it tests. Interval 16
// gives 0, 4, 8 and 12, so they fire on its calls 1, 4, 8 and 12.
void CBossMorkel::StaggerSatellites() {
    const int interval = ByLevel(kSatelliteInterval, Level());
    for (int i = 0; i < kSatellites; ++i) {
        Circle(i)->shotCountdown = i * (interval / 4);
    }
}

// Turns the firing angle by 64 on each call and fires only when second runs out, so the period
// sets how far apart the volleys lie. Period 6 puts 6 * 64 = 384 between them, which makes 11
// volleys in the 64 calls. The countdown stays untouched until the turn is complete.
bool CBossMorkel::Attack0(ActionTimer* timer) {
    const int level = Level();
    bool fired = false;
    // With second at 0 after a stop, the first call already fires.
    if (--timer->second <= 0) {
        timer->second = ByLevel(kSpiralPeriod, level);
        const int arms = ByLevel(kSpiralArms, level);
        for (int i = 0; i < arms; ++i) {
            CBullet* bullet = pool->Take();
            if (bullet == nullptr) {
                // The period is already set again, so arms lost to an empty pool are not made up
                // later.
                break;
            }
            const int spin = arms == 4 ? kSpiralSignOfFour[static_cast<std::size_t>(i)] : 1;
            bullet->SetGraphic(23);
            bullet->FireOrbit(position, kSpiralRadius,
                              MaskAngle(timer->first + kSpiralOffset[static_cast<std::size_t>(i)]),
                              spin, 0);
            bullet->radiusGrowth = kSpiralGrowth;
            fired = true;
        }
    }
    timer->first += kSpiralPhaseStep;
    if (timer->first >= 4096) {
        Stop(timer);
    }
    return fired;
}

bool CBossMorkel::FireRelayPair(int angle) {
    // Both halves or neither: a lone first half would fly its minute and vanish for nothing.
    if (pool->FreeCount() < 2) {
        return false;
    }
    // The count above is why neither Take is tested for null; another bullet taken in this method
    // would have to raise that count.
    CBullet* relay = pool->Take();
    relay->SetGraphic(5);
    relay->Fire(position, angle, 0);
    relay->SetSpeed(1.5f);
    relay->SetLifetime(60);
    CBullet* onward = pool->Take();
    onward->SetGraphic(5);
    onward->Fire(position, angle, 120);
    onward->SetSpeed(1.5f);
    onward->SetSpeedRamp(-0.1f, 15);
    // Links the pair, so the second bullet belongs to the first one, whose lifetime is 60 frames.
    relay->AddChild(onward);
    return true;
}

// Fires two sweeps, with first as the flag for which one is due. At level 0 there are 16 pairs
// 1796 / 16 = 112 apart: the first sweep runs from 2304 + 56 = 2360 down to 680, and 8 counts
// later the second runs up from 3896 and wraps past 4096.
bool CBossMorkel::Attack1(ActionTimer* timer) {
    const int shots = 2 * Level() + 16;
    const int step = 1796 / shots;
    const bool second = timer->first != 0;
    const int first = (second ? 3840 : 2304) + step / 2;
    const int turn = second ? step : -step;
    for (int k = 0; k < shots; ++k) {
        // The result is ignored, so a short pool thins the sweep but does not hold up the timer.
        FireRelayPair(MaskAngle(first + k * turn));
    }
    if (second) {
        Stop(timer);
    } else {
        timer->first = 1;
        timer->countdown = 8;
    }
    return true;
}

// Fires from the circle's present position and not the boss's, so the muzzle moves with the
// satellite.
bool CBossMorkel::FireSatelliteShot(int satellite, int angle, float speed, int graphic) {
    return sorine::cast::FireStraight(*pool, Circle(satellite)->position, angle, graphic, speed) !=
           nullptr;
}

// The timer goes unused: each satellite carries its own shotCountdown, first set by
// StaggerSatellites, and the pattern does not stop itself.
bool CBossMorkel::Attack2(ActionTimer*) {
    const int interval = ByLevel(kSatelliteInterval, Level());
    bool fired = false;
    for (int i = 0; i < kSatellites; ++i) {
        CMagicCircle& satellite = *Circle(i);
        if (--satellite.shotCountdown > 0) {
            continue;
        }
        const int extra = static_cast<int>(Random(static_cast<std::uint32_t>(interval)));
        // Set before the shot is tried, so a satellite that finds no bullet waits out a whole new
        // interval. The random extra lets the four drift out of their even stagger.
        satellite.shotCountdown = interval + extra;
        fired |= FireSatelliteShot(i, satellite.orbitAngle, 1.25f, 8 + i);
    }
    return fired;
}

int CBossMorkel::FireFan(int first, int turn, int count, int step, int graphic) {
    sorine::cast::FanShot shot;
    shot.graphic = graphic;
    shot.speed = 2.25f;
    shot.rampDelta = 0.0225f;
    shot.rampFrames = 30;
    return sorine::cast::FireFanFrom(*pool, position, first, turn * step, count, shot,
                                     sorine::cast::PoolShortage::kStop);
}

// Plays one row of kFanVolleys per call, with first as the row index. At level 0 a fan has 16
// shots 1792 / 16 = 112 apart, so row 0 covers 2303 down to 623.
bool CBossMorkel::Attack5(ActionTimer* timer) {
    // Keeps the index inside the table whatever first holds.
    const int volley = std::clamp(timer->first, 0, static_cast<int>(kFanVolleys.size()) - 1);
    const FanVolley& fan = kFanVolleys[static_cast<std::size_t>(volley)];
    const int shots = 7 * Level() + 16;
    int first = fan.first;
    if (fan.jitter) {
        // One draw for the whole fan, which shifts it without changing its spacing.
        first += static_cast<int>(Random(128));
    }
    FireFan(first, fan.turn, shots, kFanWidth / shots, fan.graphic);
    if (fan.countdown == TIMER_STOPPED) {
        Stop(timer);
    } else {
        timer->first = volley + 1;
        timer->countdown = fan.countdown;
    }
    return true;
}

// Every satellite fires once per volley, its angle swinging away from its own base. At step 56 the
// last volley has index 26, so satellite 0 goes from 1536 down to 1536 - 26 * 56 = 80.
bool CBossMorkel::Attack6(ActionTimer* timer) {
    const int step = ByLevel(kStreamStep, Level());
    const int volley = timer->first;
    for (int i = 0; i < kSatellites; ++i) {
        const std::size_t s = static_cast<std::size_t>(i);
        if (!FireSatelliteShot(i, MaskAngle(kStreamBase[s] + kStreamTurn[s] * volley * step), 1.75f,
                               0)) {
            break;
        }
    }
    if (volley + 1 >= kStreamSweep / step) {
        Stop(timer);
    } else {
        timer->first = volley + 1;
        timer->countdown = step / 16;
    }
    return true;
}

// Builds a bomb that carries a ring of shards as its children. Both random draws come before the
// pool is asked, so an empty pool does not change how many numbers are used up.
void CBossMorkel::FireBomb(int angle) {
    const int level = Level();
    // One draw per statement: the order is part of a replay.
    const int frames = 30 + static_cast<int>(Random(15));
    const float speed = 4.0f + static_cast<float>(Random(100)) * 0.02f;
    CBullet* bomb = pool->Take();
    if (bomb == nullptr) {
        return;
    }
    bomb->SetGraphic(47);
    bomb->Fire(position, angle, 0);
    bomb->SetSpeed(speed);
    // Delta times frames equals the starting speed: speed 4.0 over 40 frames gives 0.1 a frame.
    // The lifetime then leaves 30 frames after the ramp.
    bomb->SetSpeedRamp(speed / static_cast<float>(frames), frames);
    bomb->SetLifetime(frames + 30);
    const int ring = 2 * level + 6;
    const int step = 4096 / (ring - 1);
    for (int k = 0; k < ring; ++k) {
        CBullet* shard = pool->Take();
        if (shard == nullptr) {
            // The bomb still flies with the shards it has got so far.
            break;
        }
        shard->SetGraphic(21);
        shard->Fire(position, MaskAngle(angle + k * step), 999);
        shard->SetSpeed(0.0f);
        shard->SetSpeedRamp(-0.05f, 25);
        shard->keepOwnHeading = 1;
        bomb->AddChild(shard);
    }
}

// Eight volleys of level + 2 bombs. The angle is drawn before FireBomb makes its own two draws, an
// order that belongs to the random sequence too. At level 0 a volley asks the pool for 2 * (1 + 6)
// = 14 bullets.
bool CBossMorkel::Attack7(ActionTimer* timer) {
    const int bombs = Level() + 2;
    for (int k = 0; k < bombs; ++k) {
        FireBomb(static_cast<int>(Random(4096)));
    }
    if (++timer->first >= kBombVolleys) {
        Stop(timer);
    } else {
        timer->countdown = 16;
    }
    return true;
}
