/*
 * Drives a three-phase boss through one state number, with numbered timers launching the attacks.
 * Phase one alternates between standing in state 7 and drifting in state 8; OnBarBreak stops the
 * timers and jumps to state 12 or 22, from which each later phase runs into a loop of its own.
 * Both later phases run the timers before their switch, so a timer armed in a state is first
 * served on the next update. The second fight reuses RunPhaseOne and ReturnHome.
 */
#include "game/cast/boss_sefa.h"

#include "game/engine/math_tables.h"

const sorine::cast::BossProfile CBossSefa::kProfile = [] {
    sorine::cast::BossProfile profile;
    profile.mainSheet = "sefa.bmp";
    profile.whiteSheet = "sefa_a.bmp";
    profile.poolSize = 2048;
    profile.burstCount = 5;
    profile.circleCount = 0;
    profile.voices = {"sefa_01.ogg", "sefa_02.ogg", "sefa_03.ogg", "sefa_04.ogg"};
    profile.cutInIndex = 8;
    profile.startY = 150.0f;
    profile.defeatScore = sorine::cast::BOSS_DEFEAT_SCORE_HIGH;
    profile.firstFightingState = 7;
    profile.stepAfterLoad = 4;
    return profile;
}();

namespace {

constexpr int kLegFrames = 60;
constexpr int kLegs = 4;
constexpr int kPauseFrames = 90;
constexpr int kSecondPatternAfter = 60;

} // namespace

CBossSefa::CBossSefa() : CBossSefa(kProfile) {}

CBossSefa::CBossSefa(const sorine::cast::BossProfile& profile) : CBossTemplate(profile) {
    // A countdown of zero makes the fan timer due, so the fans begin as soon as the stand runs the
    // timers.
    timers[0].countdown = 0;
}

void CBossSefa::Update() {
    if (!IsActive()) {
        return;
    }
    CountDownInvincibility();
    CollectBullets();
    cutIn.Update();
    UpdateWhiteFlash();
    UpdateGauges();
    UpdateFlickerAndAnimation(18, true);
    Think();
}

RECT CBossSefa::FrameRect() const {
    switch (animationMode) {
    case 1:
        return FrameRectMode1(animationCounter, facing);
    case 2:
        return FrameRectMode2Loop(animationCounter);
    case 3:
        return FrameRectMode3(animationCounter);
    case 4:
        return FrameRectMode4(animationCounter);
    default:
        return FrameRectMode0(animationCounter);
    }
}

void CBossSefa::OnBarBreak(int bar) {
    if (bar == 2) {
        PlayVoice(1);
        StopAllTimers();
        state = 12;
    } else if (bar == 1) {
        PlayVoice(2);
        StopAllTimers();
        state = 22;
    }
}

void CBossSefa::RunTimersSwitchingToCast() {
    // RunTimers has to come first in this test: behind the mode check it would be skipped, and the
    // attacks with it, for as long as the cast pose lasts. A pose already showing plays on instead
    // of restarting at each volley.
    if (RunTimers() && animationMode != 2) {
        animationMode = 2;
        animationCounter = 0;
    }
}

bool CBossSefa::RunPhaseOne() {
    if (state == 8) {
        state = Drift();
        return true;
    }
    if (state != 7) {
        return false;
    }
    TouchPlayer();
    RunTimersSwitchingToCast();
    // The stand ends when the fan run has just finished and armed the rings.
    if (timers[0].countdown > 0 && timers[1].countdown != TIMER_STOPPED) {
        if (AimPoint().x < position.x) {
            stepValue = 1;
            driftHeading = 2560;
            facing = 0;
        } else {
            stepValue = -1;
            driftHeading = 3584;
            facing = 1;
        }
        driftLegs = 0;
        frameCounter = 0;
        animationMode = 1;
        state = 8;
    }
    return true;
}

int CBossSefa::Drift() {
    TouchPlayer();
    RunTimersSwitchingToCast();
    position.x += AngleCos(driftHeading);
    position.y += AngleSin(driftHeading);
    if (++frameCounter == kLegFrames) {
        // A quarter turn in a circle of 4096 steps. With stepValue 1 the legs head 2560, 3584, 512
        // and 1536; opposite legs cancel out, so after 4 * 60 = 240 frames the boss is back where
        // it began. The mask also brings the negative headings of the other direction into range.
        driftHeading = (driftHeading + stepValue * 1024) & 4095;
        frameCounter = 0;
        if (++driftLegs == kLegs) {
            // Part of the fans' pause of 300 frames is still left here. The rings are over by now,
            // even at level 6 with 30 + 5 * 32 + 1 = 191 frames, so the stand does not turn into
            // another drift before new fans have been fired.
            return 7;
        }
    }
    facing = driftHeading >= 1024 && driftHeading <= 3072 ? 0 : 1;
    return 8;
}

int CBossSefa::ReturnHome() {
    const Vector3 home = HomePoint();
    const float dx = home.x - position.x;
    const float dy = home.y - position.y;
    // Steps are one unit long and could keep passing over the exact point, so two units away
    // counts as home: offsets of 1.5 and 1 give 3.25 and end the walk, 2 and 1 give 5 and do not.
    if (dx * dx + dy * dy <= 4.0f) {
        animationMode = 0;
        animationCounter = 0;
        // Ends the invulnerability that state 12 set for the way home.
        invulnerable = 0;
        return 14;
    }
    const int heading = AngleOf(dx, dy);
    facing = heading >= 1024 && heading <= 3072 ? 0 : 1;
    animationMode = 1;
    position.x += AngleCos(heading);
    position.y += AngleSin(heading);
    return 13;
}

void CBossSefa::Think() {
    if (state >= 12 && state <= 21) {
        RunPhaseTwo();
    } else if (state >= 22 && state <= 31) {
        // The order of the calls decides: the special states get only what neither the entrance
        // nor phase one has claimed.
        RunPhaseThree();
    } else if (!RunDescentEntrance(kProfile.startY, false, true) && !RunPhaseOne()) {
        RunSpecialStates();
    }
}

void CBossSefa::RunPhaseTwo() {
    TouchPlayer();
    RunTimers();
    switch (state) {
    case 12:
        invulnerable = 1;
        state = 13;
        break;
    case 13:
        state = ReturnHome();
        break;
    case 14:
        animationMode = 2;
        animationCounter = 0;
        timers[2].second = 0;
        timers[2].countdown = 0;
        frameCounter = 0;
        state = 15;
        break;
    case 15:
        if (++frameCounter == kSecondPatternAfter) {
            animationMode = 2;
            animationCounter = 0;
            timers[3].second = 0;
            timers[3].countdown = 0;
            frameCounter = 0;
            state = 16;
        }
        break;
    case 16:
        // The aimed fans stop their own timer after the last volley, which is the signal to go on.
        // State 15 cleared frameCounter and nothing here touches it, so the pause counts its full
        // 90 frames.
        if (timers[3].countdown == TIMER_STOPPED) {
            state = 17;
        }
        break;
    case 17:
        if (++frameCounter == kPauseFrames) {
            frameCounter = 0;
            state = 14;
        }
        break;
    default:
        break;
    }
}

void CBossSefa::RunPhaseThree() {
    TouchPlayer();
    RunTimers();
    switch (state) {
    case 22:
        invulnerable = 1;
        cutIn.Start();
        state = 23;
        break;
    case 23:
        // The bar break stopped all timers, so nothing is fired until the cut-in ends and timer 4
        // is armed.
        if (!cutIn.IsActive()) {
            invulnerable = 0;
            timers[4].second = 0;
            timers[4].countdown = 0;
            state = 24;
        }
        break;
    case 24:
    case 26:
        // The loop has four states: 24 waits for timer 4 to stop, 25 pauses and arms timer 5, 26
        // waits for timer 5, and 27 pauses and arms timer 4 again.
        if (timers[state == 24 ? 4 : 5].countdown == TIMER_STOPPED) {
            frameCounter = 0;
            state += 1;
        }
        break;
    case 25:
    case 27:
        if (++frameCounter == kPauseFrames) {
            const int next = state == 25 ? 5 : 4;
            timers[next].second = 0;
            timers[next].countdown = 0;
            frameCounter = 0;
            state = state == 25 ? 26 : 24;
        }
        break;
    default:
        break;
    }
}
