/*
 * Fires the small enemies' volleys, one step per call. A pattern reads its progress from the
 * timer's first or second counter, fires into the sink, then sets countdown to the wait before its
 * next call or to kTimerStopped when it is done. Only the retried rings can return false, which
 * leaves their timer unchanged. Angles count 4096 to the full turn, and the level goes through
 * ClampLevel or ByLevel before it sizes anything. Patterns that count volleys rely on their
 * counter starting at 0.
 */
#include "game/cast/small_enemy_patterns.h"

#include "game/cast/pattern_level.h"
#include "game/engine/math_tables.h"
#include "game/engine/random.h"

namespace sorine::cast {

namespace {

ShotParams Shot(int graphic, float speed) {
    ShotParams shot;
    shot.graphic = graphic;
    shot.speed = speed;
    return shot;
}

ShotParams RampedShot(int graphic, float speed, float rampDelta, int rampFrames) {
    ShotParams shot = Shot(graphic, speed);
    shot.rampDelta = rampDelta;
    shot.rampFrames = rampFrames;
    return shot;
}

// Without a free bullet the shot is dropped silently, and the calling pattern still counts it as
// fired.
void FireOne(ShotSink& sink, ShotParams shot, int angle) {
    if (sink.Take()) {
        shot.angle = MaskAngle(angle);
        sink.Fire(shot);
    }
}

// Directions of the zako01C fans and columns: a half turn centred on the heading.
int ZakoDirections(int level) { return ClampLevel(level) / 2 + 3; }

constexpr LevelTable<int> kEnemy01AFanShots = {3, 3, 3, 5, 5, 5, 7};
constexpr LevelTable<int> kEnemy01AFanStep = {512, 512, 512, 256, 256, 256, 128};
constexpr LevelTable<int> kEnemy01AVolleys = {1, 1, 2, 3, 3, 3, 3};
constexpr LevelTable<int> kEnemy01BRingStep = {256, 224, 192, 160, 128, 96, 64};
constexpr LevelTable<int> kZako01BSpread = {128, 128, 192, 192, 256, 256, 312};
constexpr LevelTable<int> kKnight01AMiddleStep = {256, 128, 128, 128, 64, 64, 32};

// A ring that is tried again whole in the next frame when the pool runs dry.
bool RetriedRing(PatternTimer& timer, ShotSink& sink, ShotParams shot, int step) {
    // The count is rounded up so that the ring closes: a step of 224 needs 19 shots, the last at
    // 4032. The step must be positive.
    if (!FireFan(sink, shot, 0, step, 4096 / step + (4096 % step != 0 ? 1 : 0),
                 MissingBullet::kEndVolley)) {
        // Bullets fired before the pool ran dry stay in flight, and the next try starts again at
        // angle 0.
        return false;
    }
    timer.countdown = kTimerStopped;
    return true;
}

bool AimedSingle(PatternTimer& timer, ShotSink& sink, int level, int aim, float speed,
                 int pauseBase, unsigned pauseRange) {
    FireOne(sink, Shot(24, speed), aim);
    timer.first += 1;
    // The count is raised before the test, so a run has one shot more than the level: at level 2
    // the first two shots set a pause and the third stops the timer.
    if (timer.first <= ClampLevel(level)) {
        const int pause = static_cast<int>(Random(pauseRange));
        timer.countdown = pauseBase + pause;
    } else {
        timer.countdown = kTimerStopped;
    }
    return true;
}

// First call only sets the wait before the volleys so that they start around the stop.
int LeadInCountdown(int run, int pause, int lead) {
    // Both sums clamp, so huge run or pause values from a script cannot overflow. With run 60,
    // pause 30 and lead 12 the wait is 78.
    return SaturatingAdd(SaturatingAdd(run, pause), -static_cast<long long>(lead));
}

}  // namespace

bool Enemy01AAimedFan(PatternTimer& timer, ShotSink& sink, int level, int aim) {
    // At level 3 five shots 256 apart reach from aim - 512 to aim + 512, with the middle one on
    // the aim.
    FireFan(sink, Shot(30, 0.75f), aim - 512, ByLevel(kEnemy01AFanStep, level),
            ByLevel(kEnemy01AFanShots, level), MissingBullet::kSkipShot);
    timer.countdown = kTimerStopped;
    return true;
}

bool Enemy01ASinglesAndPairs(PatternTimer& timer, ShotSink& sink, int level, int aim) {
    const ShotParams shot = Shot(8, 1.0f);
    // Even volleys are singles and odd ones pairs: level 3 fires single, pair, single, eight
    // counts apart.
    if (timer.first % 2 == 0) {
        FireOne(sink, shot, aim);
    } else {
        FireOne(sink, shot, aim - 64);
        FireOne(sink, shot, aim + 64);
    }
    timer.first += 1;
    timer.countdown = timer.first >= ByLevel(kEnemy01AVolleys, level) ? kTimerStopped : 8;
    return true;
}

bool Enemy01BRing(PatternTimer& timer, ShotSink& sink, int level) {
    return RetriedRing(timer, sink, Shot(5, 1.25f), ByLevel(kEnemy01BRingStep, level));
}

bool Enemy01CRing(PatternTimer& timer, ShotSink& sink) {
    // A step of 64 makes 64 shots, so the ring completes only when that many bullets can be taken
    // in one call.
    return RetriedRing(timer, sink, Shot(5, 2.5f), 64);
}

bool AttackNone(PatternTimer& timer) {
    timer.countdown = kTimerStopped;
    return true;
}

bool Enemy02AAimed(PatternTimer& timer, ShotSink& sink, int level, int aim) {
    return AimedSingle(timer, sink, level, aim, 1.0f, 15, 5);
}

bool Enemy02BAimed(PatternTimer& timer, ShotSink& sink, int level, int aim) {
    return AimedSingle(timer, sink, level, aim, 1.25f, 30, 10);
}

bool Zako01ATwin(PatternTimer& timer, ShotSink& sink, int level, int heading) {
    const ShotParams shot = Shot(25, 1.5f);
    // An offset of 1500 is about 132 degrees, so both shots leave behind the heading, one on each
    // side. Level 1 fires two such pairs.
    FireOne(sink, shot, heading + 1500);
    FireOne(sink, shot, heading - 1500);
    timer.first += 1;
    timer.countdown = timer.first > ClampLevel(level) ? kTimerStopped : 10;
    return true;
}

bool Zako01BSpread(PatternTimer& timer, ShotSink& sink, int level, int aim) {
    const int spread = ByLevel(kZako01BSpread, level);
    const int shots = 3 + ClampLevel(level);
    // Half the spread is taken off first, so the random offsets scatter around the aim: at level 2
    // the range starts at aim - 96.
    const int start = aim - spread / 2;
    // Each volley is faster than the one before: 2.5, 2.75, 3.0, then 3.25.
    ShotParams shot = Shot(27, 2.5f + 0.25f * static_cast<float>(timer.second));
    for (int k = 0; k < shots; ++k) {
        if (!sink.Take()) {
            // An empty pool ends this volley only; it still counts as one of the four.
            break;
        }
        const int offset = static_cast<int>(Random(static_cast<unsigned>(spread)));
        shot.angle = MaskAngle(start + offset);
        sink.Fire(shot);
    }
    timer.second += 1;
    timer.countdown = 4;
    if (timer.second >= 4) {
        // Both counters go back to 0, so a restarted timer begins again with the slowest volley.
        timer.second = 0;
        timer.first = 0;
        timer.countdown = kTimerStopped;
    }
    return true;
}

bool Zako01CFans(PatternTimer& timer, ShotSink& sink, int level, int heading, int run,
                 int pause) {
    const int lv = ClampLevel(level);
    if (timer.second == 0) {
        timer.second = 1;
        // The lead equals the gaps between the volleys: level 2 fires four volleys with three gaps
        // of 4, so the first is brought forward by 12 and the last falls around run + pause.
        timer.countdown = LeadInCountdown(run, pause, 4LL * (lv + 1));
        return true;
    }
    const int directions = ZakoDirections(lv);
    // There are at least three directions, so the divisor is never 0. Level 2 has four, 512 apart:
    // heading - 768, - 256, + 256 and + 768.
    FireFan(sink, RampedShot(17, 2.0f, kRampPer240, 120), MaskAngle(heading - 768),
            1536 / (directions - 1), directions, MissingBullet::kEndVolley);
    timer.second += 1;
    timer.countdown = timer.second > lv + 2 ? kTimerStopped : 4;
    return true;
}

bool Zako01CColumns(PatternTimer& timer, ShotSink& sink, int level, int heading) {
    const int lv = ClampLevel(level);
    if (timer.second == 0) {
        // The first call only waits. second stays at 1 after the volley, so a restart that does
        // not clear it fires without this wait.
        timer.countdown = 120;
        timer.second = 1;
        return true;
    }
    const int directions = ZakoDirections(lv);
    const int first = MaskAngle(heading - 768);
    const int step = 1536 / (directions - 1);
    for (int d = 0; d < directions; ++d) {
        const int angle = MaskAngle(first + d * step);
        for (int j = 0; j <= lv; ++j) {
            if (!sink.Take()) {
                // Leaves this column only; the next direction asks the pool again.
                break;
            }
            // Shots in one direction differ only in speed, which draws them apart into a column:
            // 2.0, 1.9 and 1.8 at level 2.
            ShotParams shot = RampedShot(21, 2.0f - 0.1f * static_cast<float>(j), kRampPer240, 120);
            shot.angle = angle;
            sink.Fire(shot);
        }
    }
    timer.countdown = kTimerStopped;
    return true;
}

bool Zako02Aimed(PatternTimer& timer, ShotSink& sink, int level, int aim, int run, int pause) {
    const int lv = ClampLevel(level);
    if (timer.second == 0) {
        timer.second = 1;
        // The lead grows with the lv + 2 shots that follow: level 1 fires three, ten counts apart,
        // and starts 30 early.
        timer.countdown = LeadInCountdown(run, pause, 10LL * (lv + 2));
        return true;
    }
    FireOne(sink, RampedShot(43, 2.5f, kRampPer240, 120), aim);
    timer.countdown = 10;
    timer.second += 1;
    if (timer.second > lv + 2) {
        timer.countdown = kTimerStopped;
    }
    return true;
}

bool Knight01AHalfRings(PatternTimer& timer, ShotSink& sink, int level) {
    // Five volleys thicken towards the middle one and thin out again: three shots, five, a number
    // set by the level, five, three.
    const int volley = timer.second;
    int step = 1024;
    if (volley == 1 || volley == 3) {
        step = 512;
    } else if (volley == 2) {
        step = ByLevel(kKnight01AMiddleStep, level);
    }
    const ShotParams shot = RampedShot(volley == 2 ? 20 : 0, 1.0f, kRampPer300, 60);
    // The extra shot puts one on both ends of the half turn, 0 and 2048: a step of 256 gives nine.
    FireFan(sink, shot, 0, step, 2048 / step + 1, MissingBullet::kEndVolley);
    timer.countdown = 4;
    timer.second += 1;
    if (timer.second >= 5) {
        timer.countdown = kTimerStopped;
    }
    return true;
}

bool Knight01BStreams(PatternTimer& timer, ShotSink& sink, int level, int aim) {
    static constexpr int kOffsets[4] = {64, 32, -32, -64};
    const int rows = 4 + ClampLevel(level);
    ShotParams shot = Shot(10, 3.0f);
    shot.angle = MaskAngle(aim);
    for (int row = 0; row < rows; ++row) {
        // Later rows are slower, so rows fired in the same call separate in flight: level 0 has
        // four, from 3.0 down to 2.55.
        shot.speed = 3.0f - 0.15f * static_cast<float>(row);
        for (int offset : kOffsets) {
            if (!sink.Take()) {
                break;
            }
            // Only the starting point uses this angle, 8 units out from the enemy; every shot
            // flies along the aim, which keeps the four streams parallel.
            const int side = MaskAngle(aim + offset);
            shot.offsetX = 8.0f * AngleCos(side);
            shot.offsetY = 8.0f * AngleSin(side);
            sink.Fire(shot);
        }
    }
    timer.countdown = kTimerStopped;
    timer.second += 1;
    return true;
}

bool Knight01BWideFan(PatternTimer& timer, ShotSink& sink, int level, int aim) {
    const int shots = 16 + 4 * ClampLevel(level);
    // The whole-number step falls slightly short of the full width: level 0 has 16 shots 204
    // apart, ending at aim + 1524 instead of aim + 1536.
    FireFan(sink, Shot(30, 1.0f), MaskAngle(aim - 1536), 3072 / (shots - 1), shots,
            MissingBullet::kEndVolley);
    timer.countdown = kTimerStopped;
    return true;
}

bool Knight02RandomHalf(PatternTimer& timer, ShotSink& sink, int level) {
    const int shots = 8 + 2 * ClampLevel(level);
    ShotParams shot = Shot(23, 1.25f);
    for (int k = 0; k < shots; ++k) {
        if (!sink.Take()) {
            // Each remaining shot still asks the pool, and no random number is drawn for a shot
            // without a bullet.
            continue;
        }
        shot.angle = static_cast<int>(Random(2048));
        sink.Fire(shot);
    }
    timer.countdown = 8;
    timer.second += 1;
    if (timer.second >= 6) {
        timer.countdown = kTimerStopped;
    }
    return true;
}

bool Knight02Rings(PatternTimer& timer, ShotSink& sink, int level) {
    const int lv = ClampLevel(level);
    const int shots = 24 + 4 * lv;
    const int step = 4096 / (shots - 1);
    // Odd rings turn by half a step to fill the gaps of the even ones: at level 2 the step is 132,
    // so the second ring starts at 66.
    const int start = timer.second % 2 == 0 ? 0 : step / 2;
    FireFan(sink, RampedShot(43, 2.25f, 0.01125f, 60), start, step, shots,
            MissingBullet::kSkipShot);
    timer.countdown = 16;
    timer.second += 1;
    // The number of rings grows with every second level: one at levels 0 and 1, two at 2 and 3.
    if (timer.second >= lv / 2 + 1) {
        timer.countdown = kTimerStopped;
    }
    return true;
}

}  // namespace sorine::cast
