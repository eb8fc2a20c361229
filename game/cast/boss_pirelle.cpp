/*
 * Runs the boss as a state machine that is stepped once per Update, after the hand, circles,
 * cut-in and animation have been brought up to date. Each phase loops through its own range of
 * state numbers: it places the circles, winds up an animation, arms an action timer, and then
 * waits for that timer to stop or for a number of frames to pass. The bar-break hook moves the
 * boss to the next phase by writing the state directly. The counters frameCounter and
 * animationCounter are shared by all phases, so a state that hands over to a counting state has to
 * leave them at the value that state expects.
 */
#include "game/cast/boss_pirelle.h"

#include "game/cast/boss_patterns.h"
#include "game/play/enemy_base.h"

#include <array>

// The constructor hands this profile to the base class. The circle count must stay at 8 or more,
// because the orbit loops use circles 0 to 7 without asking how many exist, and the first fighting
// state must match the state in which PhaseOne sets itself up.
const sorine::cast::BossProfile CBossPirelle::kProfile = [] {
    sorine::cast::BossProfile profile;
    profile.mainSheet = "pirell.bmp";
    profile.whiteSheet = "pirell_a.bmp";
    profile.magicSheet = "pirelle_magic.bmp";
    profile.poolSize = 2048;
    profile.burstCount = 5;
    profile.circleCount = 16;
    profile.voices = {"pirelle_01.ogg", "pirelle_02.ogg", "pirelle_03.ogg", "pirelle_04.ogg"};
    profile.cutInIndex = 3;
    profile.startY = -120.0f;
    profile.defeatScore = sorine::cast::BOSS_DEFEAT_SCORE;
    profile.firstFightingState = 12;
    profile.stepAfterLoad = 4;
    return profile;
}();

namespace {

constexpr int kSatellites = 4;
// Circles 4-7 follow the orbit too, though only 0-3 are ever started.
constexpr int kOrbitingCircles = 8;
constexpr float kOrbitRadius = 128.0f;
// 32 of 4096 units per frame, so a full orbit takes 128 frames.
constexpr int kOrbitStep = 32;
constexpr float kPatrolLeft = 180.0f;
constexpr float kPatrolRight = 399.0f;
constexpr float kSweepSpeed = 3.36f;
constexpr int kCentreFrames = 90;

const Vector3 kCentre{FIELD_CENTRE_X, 0.0f, 200.0f};

constexpr std::array<std::array<float, 2>, kSatellites> kFixedPoints = {
    {{84.0f, 250.0f}, {180.0f, 64.0f}, {399.0f, 64.0f}, {495.0f, 250.0f}}};

Vector3 At(float x, float y) {
    return Vector3{x, 0.0f, y};
}

} // namespace

CBossPirelle::CBossPirelle() : CBossTemplate(kProfile) {}

bool CBossPirelle::Load() {
    // The hand is loaded only once the base has succeeded; either failure makes the whole load
    // fail.
    return CBossTemplate::Load() && hand.Load();
}

void CBossPirelle::Update() {
    if (!IsActive()) {
        return;
    }
    CountDownInvincibility();
    CollectBullets();
    // The hand's bullets live in a pool of their own, which may not exist, so they are collected
    // apart from the boss's.
    if (CBulletPool* handPool = hand.Pool()) {
        handPool->Collect();
    }
    hand.Update();
    UpdateCircles();
    cutIn.Update();
    UpdateWhiteFlash();
    UpdateGauges();
    UpdateFlickerAndAnimation(16, false);
    // Runs last, so the states see this frame's circles and cut-in, and whatever they start gets
    // its first update in the next frame.
    Think();
}

void CBossPirelle::Draw() {
    // This test also hides the hand, not just the boss itself.
    if (!CanBeHit()) {
        return;
    }
    CBossTemplate::Draw();
    hand.Draw();
}

RECT CBossPirelle::FrameRect() const {
    switch (animationMode) {
    case 1:
        return FrameRectMode1PingPong(animationCounter, facing);
    case 2:
        return FrameRectMode2Short(animationCounter);
    case 3:
        return FrameRectMode3(animationCounter);
    case 4:
        return FrameRectMode4(animationCounter);
    default:
        return FrameRectMode0PingPong(animationCounter);
    }
}

void CBossPirelle::OnDefeatBegun() {
    // StopTimersAndCircles leaves the hand alone, so defeat has to turn it off separately.
    hand.TurnOff();
    StopTimersAndCircles();
}

void CBossPirelle::StopTimersAndCircles() {
    StopAllTimers();
    for (int i = 0; i < CircleCount(); ++i) {
        Circle(i)->Stop();
    }
}

// Bar 2 leads to the phase of fixed satellites and bar 1 to the entry of the last phase; another
// bar number leaves the state as it is. The new state resets its own counters, so none are cleared
// here.
void CBossPirelle::OnBarBreak(int bar) {
    if (bar == 2) {
        PlayVoice(1);
        state = 22;
    } else if (bar == 1) {
        PlayVoice(2);
        state = 42;
    }
}

// A countdown of 0 puts the timer back to work after TIMER_STOPPED. Clearing the counts makes the
// attack begin at its first call and volley; keepVolleys preserves only the volley count.
void CBossPirelle::ArmTimer(int index, bool keepVolleys) {
    ActionTimer& timer = timers[static_cast<std::size_t>(index)];
    timer.countdown = 0;
    timer.first = 0;
    if (!keepVolleys) {
        timer.second = 0;
    }
}

// The phases use this as the signal that an attack has finished: the attack writes TIMER_STOPPED
// after its last volley or call.
bool CBossPirelle::TimerStopped(int index) const {
    return timers[static_cast<std::size_t>(index)].countdown == TIMER_STOPPED;
}

void CBossPirelle::SetCircleSpins(int spin) {
    for (int i = 0; i < kOrbitingCircles; ++i) {
        Circle(i)->spin = spin;
    }
}

void CBossPirelle::StartOrbitSatellites() {
    for (int i = 0; i < kSatellites; ++i) {
        CMagicCircle* circle = Circle(i);
        // Gives 512, 1536, 2560 and 3584: a quarter turn apart and starting on the diagonals.
        circle->orbitAngle = 512 + 1024 * i;
        circle->Start(999, 16, 16);
        circle->spin = 0;
        circle->position = sorine::cast::PointAt(position, kOrbitRadius, circle->orbitAngle);
    }
}

void CBossPirelle::PlaceFixedSatellites() {
    for (int i = 0; i < kSatellites; ++i) {
        CMagicCircle* circle = Circle(i);
        const auto& point = kFixedPoints[static_cast<std::size_t>(i)];
        circle->position = At(point[0], point[1]);
        circle->spin = 0;
        circle->Start(999, 16, 16);
    }
}

void CBossPirelle::StartSweepSatellites() {
    // Circles 2 and 3 are reused here and start at opposite corners of the sweep; state 36 moves
    // them by these same indices.
    CMagicCircle* down = Circle(2);
    down->Start(999, 32, 16);
    down->spin = -128;
    down->position = At(68.0f, 48.0f);
    CMagicCircle* up = Circle(3);
    up->Start(999, 32, 16);
    up->spin = 128;
    up->position = At(511.0f, 552.0f);
}

void CBossPirelle::OrbitSatellites() {
    for (int i = 0; i < kOrbitingCircles; ++i) {
        CMagicCircle* circle = Circle(i);
        circle->orbitAngle = (circle->orbitAngle + kOrbitStep) & 4095;
        // The position is rebuilt from the boss's current place each frame, so the caller moves
        // the boss first and the circles follow without lagging behind.
        circle->position = sorine::cast::PointAt(position, kOrbitRadius, circle->orbitAngle);
    }
}

void CBossPirelle::Patrol() {
    if (patrolDirection == 0) {
        facing = 0;
        position.x -= 1.0f;
        // The turn is made once the edge is reached or passed, so the boss goes back and forth
        // over 219 pixels, one per frame.
        if (position.x <= kPatrolLeft) {
            patrolDirection = 1;
        }
    } else {
        facing = 1;
        position.x += 1.0f;
        if (position.x >= kPatrolRight) {
            patrolDirection = 0;
        }
    }
}

bool CBossPirelle::CountModeTwo(int frames) {
    // The flicker of the invincible frames forces mode 0 and a zero counter, and modes 0 and 1
    // wrap their counter themselves, so a count begun while invincible could never reach its
    // end: the mode is taken back and the count starts again once the flicker is over.
    if (animationMode != 2) {
        animationMode = 2;
        animationCounter = 0;
    }
    // The test is for equality, so it is true for a single frame and the caller must change state
    // then. A counter that already stood at `frames` on entry would step past it and not match.
    return ++animationCounter == frames;
}

void CBossPirelle::Think() {
    // States 42 and up are left out, so neither contact with the player nor the timers run while
    // the boss enters the last phase. Timers run before the phase step, so one armed in a phase
    // waits for the next frame.
    if (state >= 12 && state <= 41) {
        TouchPlayer();
        RunTimers();
    }
    if (state >= 12 && state <= 21) {
        PhaseOne();
    } else if (state >= 22 && state <= 31) {
        PhaseTwo();
    } else if (state >= 32 && state <= 41) {
        PhaseThree();
    } else if (state >= 42 && state <= 51) {
        // The entrance is tried first, and the special states get the frame only when it reports
        // that it did nothing.
        PhaseThreeEntry();
    } else if (!RunScaleInEntrance(true)) {
        RunSpecialStates();
    }
}

void CBossPirelle::PhaseOne() {
    switch (state) {
    case 12:
        patrolDirection = 0;
        animationMode = 2;
        animationCounter = 0;
        StartOrbitSatellites();
        state = 13;
        break;
    case 13:
        // The counter is not cleared on the way to state 14, so the first wind-up goes on from 11
        // to 16, while later loops, coming from state 16, count the full 16 from 0.
        if (CountModeTwo(11)) {
            frameCounter = 0;
            state = 14;
        }
        break;
    case 14:
        if (CountModeTwo(16)) {
            animationMode = 0;
            animationCounter = 0;
            frameCounter = 0;
            SetCircleSpins(32);
            ArmTimer(0);
            state = 15;
        }
        break;
    case 15:
        animationMode = 1;
        Patrol();
        OrbitSatellites();
        // The boss keeps patrolling until timer 0 stops. Timer 1 is then armed for the standing
        // pause that follows.
        if (TimerStopped(0)) {
            SetCircleSpins(0);
            frameCounter = 0;
            ArmTimer(1);
            animationMode = 0;
            state = 16;
        }
        break;
    case 16:
        // The pause lasts 120 frames whatever timer 1 is doing, and goes back to 14 rather than
        // 12, so the satellites are not started again.
        if (++frameCounter == 120) {
            frameCounter = 0;
            animationCounter = 0;
            animationMode = 2;
            state = 14;
        }
        break;
    default:
        break;
    }
}

void CBossPirelle::PhaseTwo() {
    switch (state) {
    case 22:
        animationMode = 1;
        animationCounter = 0;
        frameCounter = 0;
        invulnerable = 1;
        state = 23;
        break;
    case 23:
        ++frameCounter;
        // The move comes first in the condition so that it is made every frame; swapped, the boss
        // would stand still for the first 90 frames. Both must hold, so an early arrival still
        // waits for frame 90.
        if (MoveTowardPoint(kCentre) && frameCounter >= kCentreFrames) {
            invulnerable = 0;
            animationMode = 2;
            animationCounter = 0;
            frameCounter = 0;
            PlaceFixedSatellites();
            state = 24;
        }
        break;
    case 24:
        ++frameCounter;
        if (CountModeTwo(16)) {
            animationMode = 0;
            animationCounter = 0;
            frameCounter = 0;
            ArmTimer(2);
            state = 25;
        }
        break;
    case 25:
        // The satellites' timer has to stop before timer 5 is armed, so the two attacks start one
        // after the other.
        if (TimerStopped(2)) {
            frameCounter = 0;
            ArmTimer(5);
            state = 26;
        }
        break;
    case 26:
        // This pause is measured in frames and not by timer 5. The loop returns to 24 because the
        // satellites already stand in place.
        if (++frameCounter == 90) {
            frameCounter = 0;
            animationMode = 2;
            animationCounter = 0;
            state = 24;
        }
        break;
    default:
        break;
    }
}

void CBossPirelle::PhaseThreeEntry() {
    switch (state) {
    case 42:
        animationMode = 1;
        animationCounter = 0;
        frameCounter = 0;
        invulnerable = 1;
        state = 43;
        break;
    case 43:
        ++frameCounter;
        // The same wait as in state 23, but the boss stays invulnerable here until the cut-in is
        // over.
        if (MoveTowardPoint(kCentre) && frameCounter >= kCentreFrames) {
            animationMode = 0;
            frameCounter = 0;
            cutIn.Start();
            state = 44;
        }
        break;
    case 44:
        // The cut-in is updated earlier in the frame, so its end is noticed at once and the last
        // phase begins with state 34 in the next frame.
        if (!cutIn.IsActive()) {
            invulnerable = 0;
            state = 34;
        }
        break;
    default:
        break;
    }
}

void CBossPirelle::PhaseThree() {
    switch (state) {
    case 34:
        animationMode = 2;
        animationCounter = 0;
        frameCounter = 0;
        // The aim point is taken once, here, so the hand starts where the player stands at this
        // moment.
        hand.Start(CEnemyBase::AimPoint());
        state = 39;
        break;
    case 39:
        ++animationCounter;
        // The frame counter alone ends this state. The animation counter is cleared with it
        // because state 35 needs to count its 16 frames from 0.
        if (++frameCounter == 90) {
            frameCounter = 0;
            animationCounter = 0;
            StartSweepSatellites();
            state = 35;
        }
        break;
    case 35:
        ++frameCounter;
        if (CountModeTwo(16)) {
            animationMode = 0;
            animationCounter = 0;
            frameCounter = 0;
            // The star volleys go on counting across loops: the stop at the end of the sweep
            // leaves six of eight, so the next loop fires two and the one after six again.
            ArmTimer(3, true);
            state = 36;
        }
        break;
    case 36:
        Circle(2)->position.y += kSweepSpeed;
        Circle(3)->position.y -= kSweepSpeed;
        // 150 frames at 3.36 pixels make 504, the distance between the starting heights 48 and
        // 552, so each circle ends at the height where the other began.
        if (++frameCounter == 150) {
            // The sweep's length ends the attack, not its volley count, so the timer is stopped by
            // hand and its count stays for the next loop.
            timers[3].countdown = TIMER_STOPPED;
            frameCounter = 0;
            Circle(2)->Stop();
            Circle(3)->Stop();
            state = 37;
        }
        break;
    case 37:
        if (++frameCounter == 120) {
            frameCounter = 0;
            // Going back to 34 starts the hand again and, after it, a new pair of sweeping
            // circles.
            state = 34;
        }
        break;
    default:
        break;
    }
}
