/*
 * Sends two magic circles across the field in opposite directions while each fires at random
 * intervals. State 12 places the circles, 13 holds the cast, 14 moves them with the timers
 * running, and 15 rests before the cycle starts again. Timers 0 and 1 belong to circles 0 and 1,
 * and Attack0 and Attack1 share SweepShot, which rearms its own timer. The circles must therefore
 * be placed before the timers start, and the timers stopped from outside when the sweep ends.
 */
#include "game/cast/knight_pirelle.h"

#include "game/cast/boss_patterns.h"
#include "game/engine/random.h"
#include "game/play/bullet.h"

const sorine::cast::BossProfile CKnightPirelle::kProfile = sorine::cast::KnightProfile(
    "pirell.bmp", "pirell_a.bmp", "pirelle_magic.bmp",
    {"pirelle_01.ogg", "pirelle_02.ogg", "pirelle_03.ogg", "pirelle_04.ogg"});

namespace {

constexpr float kPirelleLife = 100.0f;
constexpr int kPirelleBar = 1;
constexpr int kCastFrames = 90;
// At 2.5 a frame, 187 frames cover 467.5: the first circle goes from x 55 to about 522 and the
// second from 524 to about 56, so they nearly trade places.
constexpr int kSweepFrames = 187;
constexpr int kRestFrames = 120;
constexpr float kSweepStep = 2.5f;
constexpr int kSweepFadeIn = 16;
constexpr int kSweepFadeOut = 60;

} // namespace

CKnightPirelle::CKnightPirelle() : CBattleKnight(kProfile, kPirelleLife, kPirelleBar) {}

RECT CKnightPirelle::FrameRect() const {
    if (animationMode == 2) {
        return FrameRectMode2Short(animationCounter);
    }
    return IdleCell(animationCounter);
}

void CKnightPirelle::PlaceSweepCircles() {
    CMagicCircle* top = Circle(0);
    top->position = Vector3{55.0f, 0.0f, 40.0f};
    top->spin = 48;
    top->Start(0, kSweepFadeIn, kSweepFadeOut);
    CMagicCircle* bottom = Circle(1);
    bottom->position = Vector3{524.0f, 0.0f, 560.0f};
    bottom->spin = -48;
    bottom->Start(0, kSweepFadeIn, kSweepFadeOut);
}

void CKnightPirelle::MoveSweepCircles(float step) {
    Circle(0)->position.x += step;
    Circle(1)->position.x -= step;
}

bool CKnightPirelle::RunOwnStates() {
    if (state < 12 || state > 21) {
        return false;
    }
    TouchPlayer();
    RunTimers();
    Think();
    return true;
}

void CKnightPirelle::Think() {
    switch (state) {
    case 12:
        PlaceSweepCircles();
        animationMode = 2;
        animationCounter = 0;
        state = 13;
        break;
    case 13:
        CountAnimationTo(24);
        if (After(kCastFrames)) {
            // Each timer gets its own random start, so the two circles need not fire in step.
            timers[0].countdown = static_cast<int>(Random(8));
            timers[1].countdown = static_cast<int>(Random(8));
            animationMode = 0;
            animationCounter = 0;
            state = 14;
        }
        break;
    case 14:
        MoveSweepCircles(kSweepStep);
        if (After(kSweepFrames)) {
            // SweepShot always sets a new countdown, so without this stop the shots would go on
            // through the rest.
            timers[0].countdown = TIMER_STOPPED;
            timers[1].countdown = TIMER_STOPPED;
            Circle(0)->Stop();
            Circle(1)->Stop();
            state = 15;
        }
        break;
    case 15:
        if (After(kRestFrames)) {
            state = 12;
        }
        break;
    default:
        break;
    }
}

bool CKnightPirelle::SweepShot(ActionTimer* timer, int circle, int angle, float slowBy) {
    const int frames = 45 + static_cast<int>(Random(45));
    const int wait = static_cast<int>(Random(8));
    CBullet* bullet = sorine::cast::FireStraight(*pool, Circle(circle)->position, angle, 18, 3.0f);
    if (bullet != nullptr) {
        // Dividing by the length makes the total change the same for each bullet, and only its
        // pace varies: 0.75 over 50 frames is 0.015 a frame.
        bullet->SetSpeedRamp(slowBy / static_cast<float>(frames), frames);
    }
    // The timer is rearmed even if no bullet came back, so a failed shot leaves a gap and the
    // sweep goes on. Level 2 waits 12 frames plus the random part, and each level takes off 2.
    timer->countdown = wait + 2 * (8 - Level());
    return bullet != nullptr;
}

bool CKnightPirelle::Attack0(ActionTimer* timer) {
    // The first circle fires down at 1024 and the second up at 3072, with a stronger speed change
    // of 1.05.
    return SweepShot(timer, 0, 1024, 0.75f);
}

bool CKnightPirelle::Attack1(ActionTimer* timer) {
    return SweepShot(timer, 1, 3072, 1.05f);
}
