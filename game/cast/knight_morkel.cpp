/*
 * Casts two mirrored fans in an endless cycle of five states. State 12 starts the first fan, 13
 * holds the cast pose, 14 pauses and starts the second, 15 holds the pose again and 16 rests
 * before returning to 12. StartFan only arms timer 0 with a side and a delay; the bullets come
 * later, when RunTimers leads to Attack0, which reads the side and stops the timer.
 */
#include "game/cast/knight_morkel.h"

#include "game/cast/boss_patterns.h"

const sorine::cast::BossProfile CKnightMorkel::kProfile = sorine::cast::KnightProfile(
    "morkel.bmp", "morkel_a.bmp", "morkel_magic.bmp",
    {"morkel_01.ogg", "morkel_02.ogg", "morkel_03.ogg", "morkel_04.ogg"});

namespace {

constexpr float kMorkelLife = 50.0f;
constexpr int kFanDelay = 15;
constexpr int kFanWidth = 1280;
constexpr int kCastFrames = 30;
constexpr int kRestFrames = 60;
constexpr int kCastCells = 24;

} // namespace

CKnightMorkel::CKnightMorkel() : CBattleKnight(kProfile, kMorkelLife, sorine::cast::kKnightNoBar) {}

RECT CKnightMorkel::FrameRect() const {
    if (animationMode == 2) {
        return FrameRectMode2(animationCounter);
    }
    return IdleCell(animationCounter);
}

bool CKnightMorkel::RunOwnStates() {
    // False tells the caller that the state is not one of this knight's own.
    if (state < 12 || state > 16) {
        return false;
    }
    TouchPlayer();
    RunTimers();
    Think();
    return true;
}

void CKnightMorkel::StartFan(int side) {
    timers[0].second = side;
    // The delay of 15 is shorter than the 30 frames of casting, so the fan goes off while the pose
    // is still shown.
    timers[0].countdown = kFanDelay;
    animationMode = 2;
    animationCounter = 0;
}

void CKnightMorkel::Think() {
    switch (state) {
    case 12:
        StartFan(0);
        frameCounter = 0;
        state = 13;
        break;
    case 13:
    case 15:
        CountAnimationTo(kCastCells);
        if (After(kCastFrames)) {
            animationMode = 0;
            animationCounter = 0;
            // Both cast states share this code: 13 goes on to the pause in 14, and 15 to the rest
            // in 16.
            ++state;
        }
        break;
    case 14:
        if (After(kCastFrames)) {
            StartFan(1);
            state = 15;
        }
        break;
    case 16:
        if (After(kRestFrames)) {
            state = 12;
        }
        break;
    default:
        break;
    }
}

bool CKnightMorkel::Attack0(ActionTimer* timer) {
    const int count = 4 * Level() + 12;
    // Whole-number division keeps the fan just within its width. Level 0 gives 12 bullets with a
    // step of 106, so 1272 of 1280.
    const int step = kFanWidth / count;
    const bool fromRight = timer->second == 0;
    sorine::cast::FanShot shot;
    shot.graphic = 29;
    shot.speed = 2.0f;
    // Over 90 frames this adds up to 1.0, half of the starting speed.
    shot.rampDelta = 0.011111111f;
    shot.rampFrames = 90;
    // One side counts up from 0 and the other down from 2048, so both fans turn towards 1024,
    // straight down.
    sorine::cast::FireFanFrom(*pool, position, fromRight ? 0 : 2048, fromRight ? step : -step,
                              count, shot, sorine::cast::PoolShortage::kSkip);
    timer->countdown = TIMER_STOPPED;
    return true;
}
