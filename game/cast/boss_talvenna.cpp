/*
 * Moves a three-phase boss through numbered states: 12 to 21 cast and drift, 22 to 31 dash to
 * random points, 32 to 51 dash between three fixed points and set a magic circle at two of them.
 * Update ages the afterimages, then Think runs the phase that owns the state, and OnBarBreak
 * starts a later phase by changing that state. A dash hides the boss, puts it near its target and
 * slides it in with SettlePoint while RecordTrail leaves images for Draw. Phase three must set
 * originIndex, targetIndex and nextState before entering state 33.
 */
#include "game/cast/boss_talvenna.h"

#include "game/cast/boss_patterns.h"
#include "game/engine/math_tables.h"
#include "game/engine/random.h"
#include "game/engine/saturate.h"
#include "game/engine/sprite.h"

#include <algorithm>

const sorine::cast::BossProfile CBossTalvenna::kProfile = [] {
    sorine::cast::BossProfile profile;
    profile.mainSheet = "talvenna.bmp";
    profile.whiteSheet = "talvenna_a.bmp";
    profile.magicSheet = "talvenna_magic.bmp";
    profile.poolSize = 2048;
    profile.burstCount = 5;
    profile.circleCount = 2;
    profile.voices = {"talvenna_01.ogg", "talvenna_02.ogg", "talvenna_03.ogg", "talvenna_04.ogg"};
    profile.cutInIndex = 4;
    profile.startY = -120.0f;
    profile.defeatScore = sorine::cast::BOSS_DEFEAT_SCORE;
    profile.firstFightingState = 12;
    profile.stepAfterLoad = 4;
    return profile;
}();

namespace {

constexpr float kTargetY = 200.0f;
// Distances from the target, one per frame, shrinking by 3.75, then 3.5 and so on down to 0.25, so
// the slide brakes evenly. The first entry equals kBlinkOvershoot; if only one of them changed,
// the boss would jump on the first frame of the slide.
constexpr std::array<float, 16> kSettle = {30.0f,  26.25f, 22.75f, 19.5f, 16.5f, 13.75f,
                                           11.25f, 9.0f,   7.0f,   5.25f, 3.75f, 2.5f,
                                           1.5f,   0.75f,  0.25f,  0.0f};
constexpr int kBlinkFrames = 24;
constexpr float kBlinkOvershoot = 30.0f;
// At 8 less per frame, an image is gone after 128 / 8 = 16 frames.
constexpr int kTrailStart = 128;
constexpr int kTrailFade = 8;
constexpr DWORD kTrailTint = 0xFFC0C0u;
constexpr int kCastFrames = 60;
// A countdown long enough that a pattern waits until the Think arms it again.
constexpr int kParked = 1000;
constexpr float kDriftSide = 1.5f;
constexpr float kDriftReach = 60.0f;
constexpr int kDriftFrames = 45;
constexpr int kDashesPerRound = 11;
constexpr int kPhaseThreeWait = 240;

} // namespace

CBossTalvenna::CBossTalvenna() : CBossTemplate(kProfile) {}

Vector3 CBossTalvenna::FixedPoint(int index) {
    switch (index) {
    case 1:
        return Vector3{170.0f, 0.0f, 150.0f};
    case 2:
        return Vector3{409.0f, 0.0f, 150.0f};
    default:
        return Vector3{289.0f, 0.0f, 300.0f};
    }
}

Vector3 CBossTalvenna::SettlePoint(const Vector3& target, int heading, int counter) {
    // Past the table the boss simply stays on the target, so callers can go on counting while it
    // stands. Counter 3 still puts it 19.5 units away.
    if (counter < 0 || counter >= static_cast<int>(kSettle.size())) {
        return target;
    }
    return sorine::cast::PointAt(target, kSettle[static_cast<std::size_t>(counter)], heading);
}

void CBossTalvenna::Update() {
    if (!IsActive()) {
        return;
    }
    CountDownInvincibility();
    CollectBullets();
    cutIn.Update();
    UpdateCircles();
    UpdateWhiteFlash();
    UpdateGauges();
    // Mode 2 is the Think's to end: it holds its last cell for a second.
    UpdateFlickerAndAnimation(18, false);
    // Runs before Think, so an image recorded in this update is first drawn at its full 128 and
    // fades from the next one on.
    ShiftTrail();
    Think();
}

void CBossTalvenna::ShiftTrail() {
    // Goes from the old end to the new one, since the other direction would copy the first record
    // into every slot. The last record drops out. Slot 0 keeps its faded record until RecordTrail
    // replaces it, so the trail dies away once recording stops.
    for (int i = kTrailLength - 2; i >= 0; --i) {
        TrailRecord& record = trail[static_cast<std::size_t>(i)];
        if (record.alpha > 0) {
            record.alpha -= kTrailFade;
        }
        trail[static_cast<std::size_t>(i + 1)] = record;
    }
}

void CBossTalvenna::RecordTrail() {
    trail[0].cell = FrameRect();
    trail[0].position = position;
    trail[0].alpha = kTrailStart;
}

void CBossTalvenna::Draw() {
    if (!CanBeHit()) {
        return;
    }
    const RECT cell = FrameRect();
    for (int i = 0; i < CircleCount(); ++i) {
        Circle(i)->Draw();
    }
    const int x = SaturatingInt(position.x);
    const int y = SaturatingInt(position.y);
    if (!blinking) {
        if (state >= 3 && mainSheet != nullptr) {
            const DWORD colour = (static_cast<DWORD>(alpha & 0xFF) << 24) | 0xFFFFFFu;
            mainSheet->DrawScaledCentered(x, y, &cell, 1.0f, 1.0f, colour);
        }
        if (whiteSheet != nullptr) {
            const DWORD colour = (static_cast<DWORD>(whiteAlpha & 0xFF) << 24) | 0xFFFFFFu;
            whiteSheet->DrawScaledCentered(x, y, &cell, 1.0f, 1.0f, colour);
        }
    }
    if (mainSheet == nullptr) {
        return;
    }
    // Oldest first, so newer images lie on top. This loop does not look at blinking: the images of
    // the last dash may go on fading while the boss itself is hidden.
    for (int i = kTrailLength - 1; i >= 0; --i) {
        const TrailRecord& record = trail[static_cast<std::size_t>(i)];
        if (record.alpha <= 0) {
            continue;
        }
        // The alpha fills the top byte above the tint: a fresh image is drawn with 0x80FFC0C0.
        const DWORD colour = (static_cast<DWORD>(record.alpha & 0xFF) << 24) | kTrailTint;
        mainSheet->DrawScaledCentered(SaturatingInt(record.position.x),
                                      SaturatingInt(record.position.y), &record.cell, 1.0f, 1.0f,
                                      colour);
    }
}

RECT CBossTalvenna::FrameRect() const {
    switch (animationMode) {
    case 1:
        return FrameRectMode1(animationCounter, facing);
    case 2:
        return FrameRectMode2(animationCounter);
    case 3:
        return FrameRectMode3(animationCounter);
    case 4:
        return FrameRectMode4(animationCounter);
    default:
        return FrameRectMode0(animationCounter);
    }
}

void CBossTalvenna::OnDefeatBegun() {
    // A defeat or a break during a blink would otherwise keep the boss unseen: its defeat
    // flash, or its walk to the next phase, must show.
    blinking = false;
    StopAllTimers();
    for (int i = 0; i < CircleCount(); ++i) {
        Circle(i)->Stop();
    }
}

void CBossTalvenna::OnBarBreak(int bar) {
    blinking = false;
    if (bar == 2) {
        PlayVoice(1);
        state = 22;
    } else if (bar == 1) {
        PlayVoice(2);
        state = 42;
    }
}

void CBossTalvenna::ChooseDrift() {
    driftVelocity = Vector3();
    const float dx = AimPoint().x - position.x;
    // Within 60 units to either side there is no sideways drift. At a distance of 80 the boss
    // covers 45 * 1.5 = 67.5 units and does not overshoot the aim point's old place.
    if (dx < -kDriftReach) {
        driftVelocity.x = -kDriftSide;
        facing = 0;
    } else if (dx > kDriftReach) {
        driftVelocity.x = kDriftSide;
        facing = 1;
    }
    if (Random(256) >= 128) {
        const float v = static_cast<float>(Random(100)) * 0.01f + 0.5f;
        // Above 100 the drift can only go down and below 300 only up, which keeps the boss in its
        // band over many rounds. A single drift may still leave it, as one lasts 45 frames.
        if (position.y < 100.0f) {
            driftVelocity.y = v;
        } else if (position.y > 300.0f) {
            driftVelocity.y = -v;
        } else {
            driftVelocity.y = Random(256) / 128 == 0 ? v : -v;
        }
    }
    if (driftVelocity.x != 0.0f || driftVelocity.y != 0.0f) {
        animationMode = 1;
    }
}

void CBossTalvenna::Think() {
    // States 42 and 43 lie outside this range, so no attack runs during the walk and the cut-in
    // before phase three.
    if (state >= 12 && state <= 39) {
        TouchPlayer();
        RunTimers();
        // The cast pose ends here after 60 frames, whichever state set it.
        if (animationMode == 2 && ++animationCounter >= kCastFrames) {
            animationMode = 0;
            animationCounter = 0;
        }
    }
    if (state >= 12 && state <= 21) {
        RunPhaseOne();
    } else if (state >= 22 && state <= 31) {
        RunPhaseTwo();
    } else if (state >= 32 && state <= 51) {
        RunPhaseThree();
    } else if (!RunDescentEntrance(kTargetY, true, false)) {
        RunSpecialStates();
    }
}

void CBossTalvenna::RunPhaseOne() {
    switch (state) {
    case 12:
        animationMode = 2;
        timers[0].countdown = 0;
        // The 1 is a marker: state 13 stays until first reads something else, and only then is the
        // second pattern armed.
        timers[0].first = 1;
        frameCounter = 0;
        state = 13;
        break;
    case 13:
        if (timers[0].first != 1) {
            // State 14 counts the same 30 frames before it sets the cast pose and the marker for
            // this timer.
            timers[1].countdown = 30;
            timers[0].countdown = kParked;
            frameCounter = 0;
            state = 14;
        }
        break;
    case 14:
        if (++frameCounter == 30) {
            animationMode = 2;
            timers[1].first = 1;
            state = 15;
        }
        break;
    case 15:
        if (timers[1].first != 1) {
            frameCounter = 0;
            // Parks both patterns so that neither starts again during the drift; state 12 makes
            // the first one due afterwards.
            timers[0].countdown = kParked;
            timers[1].countdown = kParked;
            state = 16;
        }
        break;
    case 16:
        ChooseDrift();
        state = 17;
        break;
    case 17:
        position.x += driftVelocity.x;
        position.z += driftVelocity.z;
        position.y += driftVelocity.y;
        if (++frameCounter == kDriftFrames) {
            state = 12;
        }
        break;
    default:
        break;
    }
}

void CBossTalvenna::RunPhaseTwo() {
    switch (state) {
    case 22:
        invulnerable = 1;
        if (MoveTowardPoint(FixedPoint(0))) {
            // Timers left over from phase one still run on the way here and are cleared before the
            // first dash.
            StopAllTimers();
            originIndex = 0;
            targetIndex = 1;
            state = 23;
        }
        break;
    case 23: {
        animationMode = 1;
        animationCounter = 0;
        const float targetX = 40.0f + static_cast<float>(Random(459));
        const float targetY = 50.0f + static_cast<float>(Random(50));
        dashTarget = Vector3{targetX, 0.0f, targetY};
        // The boss reappears beyond the target and slides back, so it faces against the dash: one
        // to the left ends with a slide to the right and takes facing 1.
        facing = dashTarget.x <= position.x ? 1 : 0;
        dashHeading = AngleOf(dashTarget.x - position.x, dashTarget.y - position.y);
        frameCounter = 0;
        blinking = true;
        state = 24;
        break;
    }
    case 24:
        if (++frameCounter == kBlinkFrames) {
            frameCounter = 0;
            // Only state 22 sets this flag in the phase, so the invulnerability lasts until the
            // end of the first blink.
            invulnerable = 0;
            // The heading leads from the old place to the target, which puts the boss 30 units
            // past it.
            position = sorine::cast::PointAt(dashTarget, kBlinkOvershoot, dashHeading);
            blinking = false;
            state = 25;
        }
        break;
    case 25: {
        if (frameCounter < static_cast<int>(kSettle.size())) {
            // Recorded before the move, so each image shows where the boss stood one frame
            // earlier.
            RecordTrail();
        }
        position = SettlePoint(dashTarget, dashHeading, frameCounter);
        ++frameCounter;
        // The eleventh dash of a round ends with the half rings, the others with the fans.
        const bool fan = targetIndex != 0;
        if (frameCounter > (fan ? 60 : 120)) {
            timers[fan ? 2 : 3].countdown = 8;
            animationMode = 2;
            animationCounter = 0;
            frameCounter = 0;
            state = 26;
        }
        break;
    }
    case 26:
        if (timers[2].countdown == TIMER_STOPPED) {
            // In this phase the two indices only count dashes. They start at 0 and 1; the tenth
            // dash leaves 10 and 0, and that 0 marks the eleventh. After it originIndex reaches 11
            // and both go back to their start.
            ++originIndex;
            if (++targetIndex == kDashesPerRound) {
                targetIndex = 0;
            }
            if (originIndex == kDashesPerRound) {
                originIndex = 0;
                targetIndex = 1;
                state = 27;
            } else {
                state = 23;
            }
        }
        break;
    case 27:
        state = 23;
        break;
    default:
        break;
    }
}

void CBossTalvenna::RunPhaseThree() {
    switch (state) {
    case 33: {
        animationMode = 1;
        animationCounter = 0;
        // Here the slide runs on in the direction of the dash, so the boss faces the way it
        // travels.
        facing = FixedPoint(originIndex).x <= FixedPoint(targetIndex).x ? 1 : 0;
        frameCounter = 0;
        blinking = true;
        state = 34;
        break;
    }
    case 34:
        if (++frameCounter == kBlinkFrames) {
            const Vector3 from = FixedPoint(originIndex);
            const Vector3 to = FixedPoint(targetIndex);
            frameCounter = 0;
            invulnerable = 0;
            // Unlike in phase two, this heading points from the target back to the origin. The
            // boss therefore appears 30 units short of the target and slides forward onto it.
            dashHeading = AngleOf(from.x - to.x, from.y - to.y);
            position = sorine::cast::PointAt(to, kBlinkOvershoot, dashHeading);
            blinking = false;
            state = 35;
        }
        break;
    case 35:
        if (frameCounter < static_cast<int>(kSettle.size())) {
            RecordTrail();
        }
        position = SettlePoint(FixedPoint(targetIndex), dashHeading, frameCounter);
        // Sixteen frames of sliding and a short stand make 33 updates before the dash hands over
        // to the state its starter chose.
        if (++frameCounter > 32) {
            frameCounter = 0;
            state = nextState;
        }
        break;
    case 36:
    case 37: {
        // State 36 sets circle 0 at point 1 and dashes on to point 2; state 37 sets circle 1 there
        // and dashes home to point 0, which leads to state 38. The profile's circleCount of 2
        // covers both indices.
        const int index = state - 36;
        CMagicCircle* circle = Circle(index);
        circle->position = FixedPoint(index + 1);
        circle->Start(999, 16, 16);
        circle->spin = 0;
        originIndex = index + 1;
        targetIndex = index == 0 ? 2 : 0;
        nextState = state + 1;
        state = 33;
        break;
    }
    case 38:
        // Timers 10 and 11 are due at once, while timer 9 follows 8 frames later.
        timers[9].countdown = 8;
        timers[10].countdown = 0;
        timers[11].countdown = 0;
        animationMode = 2;
        animationCounter = 0;
        frameCounter = 0;
        state = 39;
        break;
    case 39:
        // After 240 frames the tour of points 1, 2 and 0 begins again, whether or not the patterns
        // are finished.
        if (++frameCounter == kPhaseThreeWait) {
            originIndex = 0;
            targetIndex = 1;
            nextState = 36;
            state = 33;
        }
        break;
    case 42:
        invulnerable = 1;
        if (MoveTowardPoint(FixedPoint(0))) {
            cutIn.Start();
            state = 43;
        }
        break;
    case 43:
        if (!cutIn.IsActive()) {
            invulnerable = 0;
            // The timers have stood still since the bar broke and would resume where they were,
            // because state 33 is back in the range where Think runs them.
            StopAllTimers();
            originIndex = 0;
            targetIndex = 1;
            nextState = 36;
            state = 33;
        }
        break;
    default:
        break;
    }
}
